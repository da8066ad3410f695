// The light demonstration on every light dimmer, and the light's program tabs.
#include <QTabBar>
#include <QtCharts/QChartView>
#include <array>

#include "connection/TQylMsConnection.h"
#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/DefinitionTables.h"
#include "datamodule/layouts/DimmerTables.h"
#include "forms/common/HourGlass.h"
#include "forms/common/RowTabs.h"
#include "forms/devices/LightDimmerFields.h"
#include "forms/devices/TLightDimmerPage.h"
#include "ui_TLightDimmerPage.h"

using namespace qyl::devices;

namespace {

enum DemoText { txDemoRunning = 834, txDemoIdle = 835 };
constexpr uint8_t kDemonstrationCommand = 139;
constexpr int kDemonstrationAnswerRoom = 2;
constexpr int kMinProgramPoints = 2;
constexpr int kMaxProgramPoints = 6;

// The connection sends to every device while it lives.
class BroadcastMode {
 public:
  // The destructor sets the mode to off, not to what it was before, and copying is barred because
  // a copy's end would switch it off early.
  explicit BroadcastMode(TQylMsConnection& connection) : connection_(connection) { connection_.SetBroadCastMode(true); }
  ~BroadcastMode() { connection_.SetBroadCastMode(false); }
  BroadcastMode(const BroadcastMode&) = delete;
  BroadcastMode& operator=(const BroadcastMode&) = delete;

 private:
  TQylMsConnection& connection_;
};

}  // namespace

void TLightDimmerPage::Clear() { demoSavedLevels_.clear(); }

// Starting saves the manual level of every light and moon of every listed dimmer and hands them
// to their programs; stopping writes the saved levels back, 255 where none was saved here. Whether
// a demonstration runs is read from the dimmer at the press: the refresh may not have polled it
// since the last one.
void TLightDimmerPage::ActionDimmerLuceDemoExecute() {
  if (Updating()) return;
  const qyl::forms::HourGlass hourGlass;
  TNauriDataModule& module = DataModule();
  module.PollSelectedLightDimmer();
  const int flags = ChannelValue("StatoLuce", module.SelectedLight, DimmerChannelState::kFlags);
  // Without the test for flags >= 0, a missing element's -1, with every bit set, would pass for a
  // running demonstration.
  const bool stopping = flags >= 0 && (flags & kDemonstrationRunning);
  // The loop below moves the module's selection from dimmer to dimmer, so the user's choice is
  // kept for later.
  const int rememberedDimmer = module.SelectedLightDimmer;
  const int rememberedLight = module.SelectedLight;
  std::vector<std::vector<uint8_t>>& saved = demoSavedLevels_;
  if (!stopping) saved.clear();

  TMsBaseData* definitions = Item(DataModule().Master, "DefinizioneDimmerLuce");
  // Counts the dimmers actually visited, which is their index in saved: with rows 0 and 2 valid,
  // row 2 uses saved[1].
  size_t listed = 0;
  for (int row = 0; row < definitions->GetDetectedDimensionX(); ++row) {
    if (!module.IsValidSlaveAddress(ItemInt(definitions->GetVectorField(row, ModuleDefinition::kAddress))))
      continue;
    module.SelectLightDimmer(row);
    const std::pair<const char*, int> kinds[] = {{"LuceManuale", ListedLights(row)}, {"LunaManuale", ListedMoons(row)}};
    if (!stopping) saved.emplace_back();
    // Taken after emplace_back, which may move the vector's elements. It is null only when
    // stopping with nothing saved for this dimmer.
    std::vector<uint8_t>* levels = listed < saved.size() ? &saved[listed] : nullptr;
    size_t position = 0;
    for (const auto& [item, count] : kinds) {
      // position runs on through both kinds and also past skipped channels, so with 4 lights the
      // first moon is at 4 both when saving and when restoring.
      for (int channel = 0; channel < count; ++channel, ++position) {
        const int level = ChannelValue(item, channel);
        if (level < 0) continue;  // beyond what the dimmer holds
        if (stopping) {
          WriteLevel(item, channel, levels && position < levels->size() ? (*levels)[position] : kAutomatic);
        } else {
          // resize fills skipped places with kAutomatic: if channels 0 and 1 are missing and
          // channel 2 holds 40, the list is 255, 255, 40.
          levels->resize(position + 1, kAutomatic);
          (*levels)[position] = static_cast<uint8_t>(level);
          WriteLevel(item, channel, kAutomatic);
        }
      }
    }
    ++listed;
  }
  if (stopping) saved.clear();

  ui_->ActionDimmerLuceManual->setEnabled(stopping);
  emit DemonstrationNoteShown(!stopping);
  ui_->ActionDimmerLuceDemo->setChecked(!stopping);
  ui_->ActionDimmerLuceDemo->setText(Text(stopping ? txDemoIdle : txDemoRunning));
  // The dimmer is restored first, then the light on it.
  module.SelectLightDimmer(rememberedDimmer);
  module.SelectLight(rememberedLight);

  std::array<uint8_t, 5> payload{0xFF, 0xFF, static_cast<uint8_t>(stopping ? 0 : 1), 0xFF, 0xFF};
  int length = static_cast<int>(payload.size());
  // A named object, so broadcast mode lasts through SendCommand; it starts only after the level
  // writes above, which go dimmer by dimmer.
  const BroadcastMode broadcast(*module.QylMsConnection);
  module.DimmerLuce->SendCommand(kDemonstrationCommand, payload.data(), length, kDemonstrationAnswerRoom);
}

void TLightDimmerPage::RefreshLightProgramTabs(int program) {
  TNauriDataModule& module = DataModule();
  QTabBar& tabs = *ui_->TabProgLuce;
  // Clearing, adding and selecting tabs can emit currentChanged; the guard keeps TabProgLuceChange
  // from starting another rebuild.
  const UpdatingGuard guard(*this);
  qyl::forms::ClearTabs(tabs);
  TMsBaseData* programs = Item(DataModule().DimmerLuce, "ProgrammiLuce");
  const bool defined = module.LightDimmerSelected && programs->GetDefined();
  const int count = defined ? programs->GetDetectedDimensionX() : 0;
  for (int row = 0; row < count; ++row) {
    const int points = module.CountLightProgramPoints(static_cast<int8_t>(module.SelectedLight), static_cast<int8_t>(row));
    if (points < kMinProgramPoints || points > kMaxProgramPoints) continue;
    // Tabs are numbered without gaps while each keeps its program row: rows 0 and 3 appear as 1
    // and 2.
    qyl::forms::AddRowTab(tabs, Members().FTextProgramTab + QLatin1Char(' ') + QString::number(tabs.count() + 1), row);
  }
  const bool any = tabs.count() > 0;
  tabs.setVisible(any);
  if (!any) return;
  // A program without a tab falls back to the first tab.
  tabs.setCurrentIndex(std::max(qyl::forms::FindRowTab(tabs, program), 0));
  ui_->ChartProgLuce->update();
}

QChartView& TLightDimmerPage::ProgramChart() { return *ui_->ChartProgLuce; }

void TLightDimmerPage::TabProgrammiLuceShow() {
  RefreshLightProgramTabs(0);
  ShowLightProgram();
}

void TLightDimmerPage::TabProgLuceChange() {
  if (Updating()) return;
  // The row is taken from the tab before the call, since the rebuild clears the tabs.
  RefreshLightProgramTabs(qyl::forms::TabRow(*ui_->TabProgLuce, ui_->TabProgLuce->currentIndex()));
}
