// The start-up milestones: splash shown, usable, connected.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcStartup)
