/*
 * Defines the logging category that the header only declares.
 */
#include "forms/main/StartupLog.h"

Q_LOGGING_CATEGORY(lcStartup, "quorin.startup")
