/*
 * Shows and changes how often the probes of one sensor type log. Both handlers take the type from
 * the current tab's data and visit its probes through ForEachLoggedProbe, one to read their
 * periods, the other to write them. The main unit holds its own period for each type in a vector
 * indexed by the type. Signals are blocked wherever a handler sets a control itself.
 */
#include "forms/main/SensorPeriod.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QTabBar>
#include <algorithm>

#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/TNauriDataModule.h"
#include "prompt/PromptService.h"
#include "texts/TextSource.h"
#include "translator/TTranslator.h"

namespace {

// The position is the combo index, so the order must match the combo: 168 hours is item 1.
constexpr int kPeriodHours[] = {24, 168, 720};  // the combo's items
constexpr int kTextMismatchCaption = 139;
// Paired by position with the address, type, probe period and main period in the error text.
constexpr int kTextMismatch[] = {763, 764, 765, 766};
constexpr int kTextConfirm = 377;
constexpr int kTextConfirmCaption = 378;
enum { sfType, sfAddress, sfProbe };

// With no current tab the data is an invalid variant, which reads as type 0.
int TabType(const QTabBar& tabs) { return tabs.tabData(tabs.currentIndex()).toInt(); }

// Calls probe(address, probe number, TempoCampionamento) for each DefinizioneSensori row of the
// type whose module is present and selected and whose probe has a logging period.
void ForEachLoggedProbe(TNauriDataModule& dm, int type, const std::function<void(int, int, TMsBaseData&)>& probe) {
  TMsBaseData* sensors = FindItem(*dm.Master, "DefinizioneSensori");
  TMsBaseData* slaves = FindItem(*dm.Master, "IdentificativiSlave");
  TMsBaseData* periods = FindItem(*dm.Sensore, "TempoCampionamento");
  if (!sensors || !slaves || !periods) return;
  for (int row = 0; row < sensors->GetDetectedDimensionX(); ++row) {
    if (static_cast<int>(sensors->GetVectorField(row, sfType)) != type) continue;
    const int address = static_cast<int>(sensors->GetVectorField(row, sfAddress));
    const int number = static_cast<int>(sensors->GetVectorField(row, sfProbe));
    // The address is checked before it is used to select a module. The selection must precede the
    // callback, which reads or writes the period in the selected module.
    if (address >= slaves->GetDetectedDimensionX() || !dm.Sensore->SelectIfValidAddress(address) ||
        number >= periods->GetDetectedDimensionX())
      continue;
    probe(address, number, *periods);
  }
}

}  // namespace

void TabPeriodoSensoriChange(TNauriDataModule& dm, QTabBar& tabs, QComboBox& combo) {
  // Setting the index here must not look like a choice by the user to a slot connected to the
  // combo.
  const QSignalBlocker quiet(combo);
  combo.setCurrentIndex(-1);
  const int type = TabType(tabs);
  TMsBaseData* mainPeriods = FindItem(*dm.Master, "OreCampionamento");
  // A type outside the vector, or a missing item, counts as 0 hours, so a probe logging every 24
  // hours is then reported as different.
  const int hours = mainPeriods && type >= 0 && type < mainPeriods->GetDetectedDimensionX()
                        ? static_cast<int>(mainPeriods->GetVectorElement(type))
                        : 0;
  ForEachLoggedProbe(dm, type, [&](int address, int probe, TMsBaseData& periods) {
    const int logged = static_cast<int>(periods.GetVectorElement(probe));
    if (logged != hours) {
      const int values[] = {address, type, logged, hours};
      QString text;
      for (size_t i = 0; i < std::size(values); ++i)
        text += dm.Translator->GetComposedString(kTextMismatch[i], QString::number(values[i]));
      qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, text, qyl::Text(kTextMismatchCaption));
    }
    // The last probe with a listed period decides the item. A period such as 48 leaves the combo
    // as it was, and with no match at all it stays empty.
    const auto item = std::find(std::begin(kPeriodHours), std::end(kPeriodHours), logged);
    if (item != std::end(kPeriodHours)) combo.setCurrentIndex(static_cast<int>(item - std::begin(kPeriodHours)));
  });
}

void ComboPeriodoGraficoChange(TNauriDataModule& dm, QTabBar& tabs, QComboBox& combo,
                               const std::function<void()>& refillSettings) {
  const QString question = dm.Translator->GetComposedString(kTextConfirm, tabs.tabText(tabs.currentIndex()));
  if (qyl::Prompt().AskWithDefault(qyl::PromptIcon::Question, question, qyl::Text(kTextConfirmCaption),
                                   qyl::pbYes | qyl::pbNo, qyl::pbNo) != qyl::pbYes) {
    // The tab is remembered first because the refill may change it; it is put back with signals
    // blocked so that no tab change is announced.
    const int tab = tabs.currentIndex();
    refillSettings();
    const QSignalBlocker quiet(tabs);
    tabs.setCurrentIndex(tab);
    return;
  }
  const int item = combo.currentIndex();
  // Items other than 1 and 2, including -1 for no selection, give 24 hours.
  const int hours = item == 1 || item == 2 ? kPeriodHours[item] : kPeriodHours[0];
  const int type = TabType(tabs);
  TMsBaseData* mainPeriods = FindItem(*dm.Master, "OreCampionamento");
  if (mainPeriods && type >= 0 && type < mainPeriods->GetDetectedDimensionX()) mainPeriods->SetVectorElement(type, hours);
  ForEachLoggedProbe(dm, type, [hours](int, int probe, TMsBaseData& periods) { periods.SetVectorElement(probe, hours); });
}
