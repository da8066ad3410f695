// The logging period of a sensor type, chosen on the settings page: a tab per sensor type (its
// tab data the type) and a combo of one day, one week and one month. The settings page owns the
// two controls and calls these handlers with them.
#pragma once

#include <functional>

class QComboBox;
class QTabBar;
class TNauriDataModule;

// A tab was selected: the combo shows the period the type's probes log with, after an error box
// for each probe whose period differs from the main unit's period of the type.
void TabPeriodoSensoriChange(TNauriDataModule& dataModule, QTabBar& tabs, QComboBox& combo);
// The user chose a period: after a Yes it is written to the main unit and to every probe of the
// current tab's type; after a No refillSettings refills the settings page and the tab stays.
void ComboPeriodoGraficoChange(TNauriDataModule& dataModule, QTabBar& tabs, QComboBox& combo,
                               const std::function<void()>& refillSettings);
