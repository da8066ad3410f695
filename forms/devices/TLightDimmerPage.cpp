/*
 * Shows the light dimmers as a tree of dimmers, lights and moons and writes the user's changes
 * straight into the data items. Picking a node selects the dimmer, and for a light its channel, in
 * the shared data module; the refresh methods and handlers then work on what is selected there,
 * while the shown moon is kept in moon_. The refresh methods hold an UpdatingGuard so that
 * handlers they set off store nothing. Channel values are read through ChannelValue, whose -1 for
 * a missing element keeps the writers from touching it.
 */
#include "forms/devices/TLightDimmerPage.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QTimeEdit>
#include <QTreeWidget>
#include <algorithm>

#include "data/TMsBaseData.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/DefinitionTables.h"
#include "datamodule/layouts/DimmerTables.h"
#include "forms/common/Hint.h"
#include "forms/devices/LightDimmerFields.h"
#include "ui_TLightDimmerPage.h"

using namespace qyl::devices;

namespace {

enum LightText { txOn = 119, txOff = 120, txDemoRunning = 834, txDemoIdle = 835, txManualHint = 837,
                 txDemoHint = 838, txMoon = 847 };
constexpr int kPageId = 1013;
// The moon's noon is counted in steps of two seconds: 12:30 is 12 * 1800 + 30 * 30 = 22500, and a
// day has 43200 steps.
constexpr int kTwoSecondsPerHour = 1800;
constexpr int kTwoSecondsPerMinute = 30;
constexpr int kTwoSecondsPerDay = 43200;
// The speed buttons' group indexes: each toggles on its own.
constexpr int kManualLightGroup = 2;
constexpr int kManualMoonGroup = 3;
constexpr int kDemoGroup = 4;

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

TLightDimmerPage::TLightDimmerPage(TPageHost& host, TNauriDataModule& dataModule, QWidget* place)
    : TDevicePage(host, dataModule, place), ui_(std::make_unique<Ui::TLightDimmerPage>()) {
  ui_->setupUi(this);
  ui_->PageControlDimmerLuce->SetTabsVisible(false);
  // Two buttons share ActionDimmerLuceManual, so its text, check mark and enabled state show on
  // both.
  const std::pair<QToolButton*, QAction*> buttons[] = {
      {ui_->SpeedButtonManualeLuce, ui_->ActionDimmerLuceManual},
      {ui_->SpeedButtonManualeDimmerLuce, ui_->ActionDimmerLuceManual},
      {ui_->SpeedButtonManualeLuna, ui_->ActionDimmerLunaManual},
      {ui_->SpeedButtonDemoLuce, ui_->ActionDimmerLuceDemo},
      {ui_->ButtonInserisciProgrLuce, ui_->ActionProgLuceInsert},
      {ui_->ButtonEliminaProgLuce, ui_->ActionProgLuceDelete},
      {ui_->ButtonDuplicaLuce, ui_->ActionProgLuceModify}};
  for (const auto& [button, action] : buttons) button->setDefaultAction(action);
  for (QAction* action : {ui_->ActionDimmerLuceManual, ui_->ActionDimmerLunaManual, ui_->ActionDimmerLuceDemo})
    action->setCheckable(true);
  ui_->SpeedButtonManualeLuce->setProperty("GroupIndex", kManualLightGroup);
  ui_->SpeedButtonManualeLuna->setProperty("GroupIndex", kManualMoonGroup);
  ui_->SpeedButtonDemoLuce->setProperty("GroupIndex", kDemoGroup);
  ConnectControls();
}

TLightDimmerPage::~TLightDimmerPage() = default;

void TLightDimmerPage::ConnectControls() {
  // Clearing the tree can pass a null node here; TreeViewDimmerLuceChange ignores it.
  connect(ui_->TreeViewDimmerLuce, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* node) { TreeViewDimmerLuceChange(node); });
  connect(ui_->EditNomeDimmerLuce, &QLineEdit::returnPressed, this, &TLightDimmerPage::EditNomeDimmerLuceKeyPress);
  connect(ui_->EditNomeLuce, &QLineEdit::returnPressed, this, &TLightDimmerPage::EditNomeLuceKeyPress);
  connect(ui_->PageControlLuce, &TPageControl::pageShown, this, [this](QWidget* sheet) {
    if (sheet == ui_->TabImpostazioniLuce) RefreshLightPage();
    if (sheet == ui_->TabProgrammiLuce) TabProgrammiLuceShow();
  });
  connect(ui_->PageControlDimmerLuce, &TPageControl::pageShown, this, [this](QWidget* sheet) {
    if (sheet == ui_->TabLuna) RefreshMoonPage();
  });
  // clicked and activated come from the user alone, not from setChecked or setCurrentIndex, so
  // code that sets these controls calls the handlers itself where it needs them.
  connect(ui_->CheckBoxPresaLuce, &QCheckBox::clicked, this, &TLightDimmerPage::CheckBoxPresaLuceClick);
  connect(ui_->ComboUP, &QComboBox::activated, this, &TLightDimmerPage::ComboUPChange);
  connect(ui_->ComboUscita, &QComboBox::activated, this, &TLightDimmerPage::ComboUscitaChange);
  connect(ui_->ActionDimmerLuceManual, &QAction::triggered, this, &TLightDimmerPage::ActionDimmerLuceManualExecute);
  connect(ui_->ActionDimmerLunaManual, &QAction::triggered, this, &TLightDimmerPage::ActionDimmerLunaManualExecute);
  connect(ui_->ActionDimmerLuceDemo, &QAction::triggered, this, &TLightDimmerPage::ActionDimmerLuceDemoExecute);
  connect(ui_->ActionDimmerLunaEnable, &QAction::triggered, this, &TLightDimmerPage::ActionDimmerLunaEnableExecute);
  connect(ui_->ComboAbilitaLuna, &QComboBox::activated, this, &TLightDimmerPage::ComboAbilitaLunaChange);
  // Unlike activated, timeChanged is also emitted when code sets the time, so the handler depends
  // on its Updating() test.
  connect(ui_->DateTimePickerLunaMezzogiorno, &QTimeEdit::timeChanged, this,
          &TLightDimmerPage::DateTimePickerLunaMezzogiornoChange);
  connect(ui_->TabProgLuce, &QTabBar::currentChanged, this, &TLightDimmerPage::TabProgLuceChange);
  for (TNumericEditEx* edit : {ui_->EditNumeroLuci, ui_->EditNumeroLune})
    edit->OnDataChange = [this](TNumericEditEx*, double&, double, bool&) { EditNumeroLuciDataChange(); };
  for (TNumericEditEx* edit : {ui_->EditManualeLuce, ui_->EditManualeLuna}) edit->installEventFilter(this);
}

// Enter in a manual edit: the typed value is taken first, then written.
bool TLightDimmerPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && IsEnter(static_cast<QKeyEvent*>(event)->key())) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == ui_->EditManualeLuce) {
      ui_->EditManualeLuce->AcquireValue();
      EditManualeLuceKeyDown(key);
    } else if (watched == ui_->EditManualeLuna) {
      ui_->EditManualeLuna->AcquireValue();
      EditManualeLunaKeyDown(key);
    }
  }
  return TDevicePage::eventFilter(watched, event);
}

// Reads from a DimmerLuce item a whole element when field is negative, else one field of it. It
// gives -1 when no dimmer is selected, the item is undefined or the channel is out of range.
// Callers must rule out -1 before testing flag bits, because in -1 every bit is set.
int TLightDimmerPage::ChannelValue(const char* name, int channel, int field) const {
  TMsBaseData* item = Item(DataModule().DimmerLuce, name);
  if (!DataModule().LightDimmerSelected || !item->GetDefined() || channel < 0 || channel >= item->GetDetectedDimensionX())
    return -1;
  return ItemInt(field < 0 ? item->GetVectorElement(channel) : item->GetVectorField(channel, field));
}

int TLightDimmerPage::ListedLights(int dimmer) const {
  TMsBaseData* definitions = Item(DataModule().Master, "DefinizioneDimmerLuce");
  if (dimmer < 0 || dimmer >= definitions->GetDetectedDimensionX()) return 0;
  // The clamp keeps an odd stored count from listing a negative number of lights or more than
  // kMaxChannels.
  return std::clamp(ItemInt(definitions->GetVectorField(dimmer, ModuleDefinition::kCount)), 0, kMaxChannels);
}

int TLightDimmerPage::ListedMoons(int dimmer) const {
  TMsBaseData* moons = Item(DataModule().Master, "LuneLuceAbilitate");
  if (!moons->GetDefined() || dimmer < 0 || dimmer >= moons->GetDetectedDimensionX()) return 0;
  return std::clamp(ItemInt(moons->GetVectorElement(dimmer)), 0, kMaxChannels);
}

// Name 0 belongs to the dimmer itself, so channel 2 gets the letter C and name 3.
QString TLightDimmerPage::LightLabel(int channel) const {
  TNauriDataModule& module = DataModule();
  return qyl::forms::ElementLabel(QString(QChar('A' + channel)),
                                  module.GetElementName(module.SelectedLightDimmerAddress, channel + 1));
}

bool TLightDimmerPage::IsOffered(int) const { return DataModule().HasLightDimmers(); }

void TLightDimmerPage::ActionDimmerLuceExecute() {
  TNauriDataModule& module = DataModule();
  QTreeWidget& tree = *ui_->TreeViewDimmerLuce;
  {
    const UpdatingGuard guard(*this);
    tree.clear();
    TMsBaseData* definitions = Item(DataModule().Master, "DefinizioneDimmerLuce");
    const int rows = definitions->GetDefined() && definitions->GetLoaded() ? definitions->GetDetectedDimensionX() : 0;
    for (int row = 0; row < rows; ++row) {
      const int address = ItemInt(definitions->GetVectorField(row, ModuleDefinition::kAddress));
      // Skipped rows leave no gap in the tree, yet each node keeps its row number: if only rows 0
      // and 2 are valid, the second dimmer node holds 2.
      if (!module.IsValidSlaveAddress(address)) continue;
      // LightLabel reads names at the selected dimmer's address, so the selection must move with
      // the loop.
      module.SelectLightDimmer(row);
      QTreeWidgetItem* dimmer =
          qyl::forms::AddTreeNode(tree, nullptr, module.MakeLightDimmerLabel(module.GetElementName(address, 0), row), row);
      for (int light = 0; light < ListedLights(row); ++light)
        qyl::forms::AddTreeNode(tree, dimmer, LightLabel(light), light);
      // Lights come from the definition table and are listed even without live data; moons are
      // left out then.
      if (!module.HasLightDimmerLiveData(row)) continue;
      const int moons = ListedMoons(row);
      for (int moon = 0; moon < moons; ++moon) {
        // A single moon has no number, two are numbered 1 and 2. kMoonNode is added to tell moon
        // nodes from light nodes, which hold the plain channel.
        const QString number = moons > 1 ? QString::number(moon + 1) : QString();
        qyl::forms::AddTreeNode(tree, dimmer, Text(txMoon) + number, kMoonNode + moon);
      }
    }
    if (tree.topLevelItemCount() > 0) tree.setCurrentItem(tree.topLevelItem(0));
  }
  // Called directly so the first dimmer is shown whether or not setCurrentItem reported a change;
  // with an empty tree the node is null and the handler returns.
  TreeViewDimmerLuceChange(tree.currentItem());
  ui_->PageControlDimmerLuce->setCurrentWidget(ui_->TabDispositiviDimmerLuce);
  Host().SelectPageButton(kPageId);
}

void TLightDimmerPage::TreeViewDimmerLuceChange(QTreeWidgetItem* node) {
  if (!node) return;
  TNauriDataModule& module = DataModule();
  const int data = qyl::forms::NodeData(node);
  if (qyl::forms::NodeLevel(node) == 0) {
    ui_->PageControlDimmerLuce->setCurrentWidget(ui_->TabDispositiviDimmerLuce);
    module.SelectLightDimmer(data);
    ui_->EditNomeDimmerLuce->setText(module.GetElementName(module.SelectedLightDimmerAddress, 0));
    // The dimmer's sheet has the demonstration button too, and its state is read from light 0.
    module.SelectLight(0);
    ShowLightActionStates();
    ui_->PanelNumeroLuci->hide();
    return;
  }
  // The parent dimmer is selected before the channel, since the values read next belong to the
  // selected dimmer.
  module.SelectLightDimmer(qyl::forms::NodeData(node->parent()));
  if (data < kMoonNode) {
    module.SelectLight(data);
    ui_->PageControlDimmerLuce->setCurrentWidget(ui_->TabLuce);
    RefreshLightPage();
    ui_->PageControlLuce->setCurrentWidget(ui_->TabImpostazioniLuce);
  } else {
    // The channel selection takes lights only: the page keeps which moon it shows.
    moon_ = data - kMoonNode;
    RefreshMoonPage();
    ui_->PageControlDimmerLuce->setCurrentWidget(ui_->TabLuna);
  }
}

void TLightDimmerPage::EditNomeDimmerLuceKeyPress() {
  TNauriDataModule& module = DataModule();
  QTreeWidgetItem* node = ui_->TreeViewDimmerLuce->currentItem();
  if (!node) return;
  module.SetElementName(module.SelectedLightDimmerAddress, 0, ui_->EditNomeDimmerLuce->text());
  // The name is read back from the module, so the node shows what was kept rather than what was
  // typed.
  node->setText(0, module.MakeLightDimmerLabel(module.GetElementName(module.SelectedLightDimmerAddress, 0),
                                               module.SelectedLightDimmer));
  ui_->EditNomeDimmerLuce->selectAll();
}

void TLightDimmerPage::EditNomeLuceKeyPress() {
  TNauriDataModule& module = DataModule();
  QTreeWidgetItem* node = ui_->TreeViewDimmerLuce->currentItem();
  if (!node) return;
  module.SetElementName(module.SelectedLightDimmerAddress, module.SelectedLight + 1, ui_->EditNomeLuce->text());
  const QString name = module.GetElementName(module.SelectedLightDimmerAddress, module.SelectedLight + 1);
  node->setText(0, name.isEmpty() ? QString(QChar('A' + module.SelectedLight)) : LightLabel(module.SelectedLight));
  ui_->EditNomeLuce->selectAll();
}

// The edit shows a manual level with its two labels; without one it is empty and hidden.
void TLightDimmerPage::ShowManualLevel(TNumericEditEx& edit, QLabel& percent, QLabel& unit, int level, bool manual) {
  edit.SetMinValue(0);
  edit.SetMaxValue(kHighestLevel);
  edit.SetInt(manual ? level : 0);
  if (!manual) edit.clear();
  for (QWidget* control : std::initializer_list<QWidget*>{&edit, &percent, &unit}) control->setVisible(manual);
}

// Reads the selected light first and then fills its sheet under the guard, which turns
// CheckBoxPresaLuceClick from a user's click into a display of the stored socket. Offline, the
// manual controls and the demonstration action are hidden and no action state is worked out.
void TLightDimmerPage::RefreshLightPage() {
  TNauriDataModule& module = DataModule();
  const int channel = module.SelectedLight;
  const int level = ChannelValue("LuceManuale", channel);
  const int flags = ChannelValue("StatoLuce", channel, DimmerChannelState::kFlags);
  const UpdatingGuard guard(*this);
  ui_->EditNomeLuce->setText(module.GetElementName(module.SelectedLightDimmerAddress, channel + 1));
  CheckBoxPresaLuceClick();
  const bool online = module.IsSelectedLightDimmerOnline();
  ui_->LabelManualeLuce->setVisible(online);
  ui_->PanelManualLuce->setVisible(online);
  ui_->ActionDimmerLuceDemo->setVisible(online);
  if (online) {
    // A channel without a manual level in force shows as following its programs; nothing is written.
    ShowManualLevel(*ui_->EditManualeLuce, *ui_->LabelDimmerLucePercentuale, *ui_->LabelManualePercentualeLuce, level,
                    flags >= 0 && (flags & kManualInForce));
    // Must follow ShowManualLevel: when the channel reports no state, ShowActionStates goes by
    // whether the edit is hidden.
    ShowLightActionStates();
  } else {
    ui_->LabelDimmerLucePercentuale->hide();
    ui_->LabelManualePercentualeLuce->hide();
  }
}

void TLightDimmerPage::RefreshMoonPage() {
  TNauriDataModule& module = DataModule();
  const int level = ChannelValue("LunaManuale", moon_);
  const int flags = ChannelValue("StatoLuna", moon_, DimmerChannelState::kFlags);
  const UpdatingGuard guard(*this);
  // Under the guard ActionDimmerLunaEnableExecute refuses to write, so this only sets the combo to
  // the stored state.
  ComboAbilitaLunaChange();
  const bool online = module.IsSelectedLightDimmerOnline();
  ui_->ActionDimmerLuceDemo->setVisible(online);
  if (online) {
    ShowManualLevel(*ui_->EditManualeLuna, *ui_->LabelDimmerLunaPercentuale, *ui_->LabelManualePercentualeLuna, level,
                    flags >= 0 && (flags & kManualInForce));
    // A noon of a day or more shows within the day; it is written only when the user changes it.
    const int noon = ItemInt(Item(DataModule().DimmerLuce, "LunaOffset")->GetValue()) % kTwoSecondsPerDay;
    ui_->DateTimePickerLunaMezzogiorno->setTime(
        QTime(noon / kTwoSecondsPerHour, noon / kTwoSecondsPerMinute % 60));
    ShowMoonActionStates();
  } else {
    ui_->LabelDimmerLunaPercentuale->hide();
    ui_->LabelManualePercentualeLuna->hide();
  }
}

// A channel that reports none of the three states keeps the manual level the sheet shows, and the
// demonstration button then starts a demonstration: each button reads what pressing it does.
void TLightDimmerPage::ShowActionStates(int flags, QAction& manual, TNumericEditEx& edit) {
  QAction& demo = *ui_->ActionDimmerLuceDemo;
  // Both 0 and the -1 of a missing element count as not reported, hence the test for more than 0.
  const bool reported = flags > 0 && (flags & (kManualInForce | kProgramInForce | kDemonstrationRunning));
  // isHidden tells whether the edit itself was hidden, even while its sheet is not on screen;
  // isVisible would then be false in either case.
  const bool manualLevel = reported ? (flags & kManualInForce) != 0 : !edit.isHidden();
  // Manual or program in force outranks the demonstration bit, so only that bit without the other
  // two shows it as running.
  const bool demoRunning = reported && !(flags & (kManualInForce | kProgramInForce));
  demo.setChecked(demoRunning);
  demo.setText(Text(demoRunning ? txDemoRunning : txDemoIdle));
  manual.setChecked(manualLevel);
  manual.setText(Text(manualLevel ? txOn : txOff));
  if (reported) edit.setVisible(manualLevel);
  qyl::forms::SetHint(&manual, manual.text() + QLatin1Char('|') + Text(txManualHint));
  qyl::forms::SetHint(&demo, demo.text() + QLatin1Char('|') + Text(txDemoHint));
}

void TLightDimmerPage::ShowLightActionStates() {
  ShowActionStates(ChannelValue("StatoLuce", DataModule().SelectedLight, DimmerChannelState::kFlags),
                   *ui_->ActionDimmerLuceManual, *ui_->EditManualeLuce);
}

void TLightDimmerPage::ShowMoonActionStates() {
  ShowActionStates(ChannelValue("StatoLuna", moon_, DimmerChannelState::kFlags), *ui_->ActionDimmerLunaManual,
                   *ui_->EditManualeLuna);
}

// Socket.

int TLightDimmerPage::Socket(int field) const {
  // Reads one field of the selected light's socket in the PresaLuce matrix, dimmers along Y and
  // channels along X. A missing matrix or an index out of range gives -1, which HasSocket takes as
  // no socket and WriteSocket as nothing to write to.
  TNauriDataModule& module = DataModule();
  TMsBaseData* sockets = Item(DataModule().Master, "PresaLuce");
  const int dimmer = module.SelectedLightDimmer;
  const int channel = module.SelectedLight;
  if (!sockets->GetDefined() || sockets->DataKind != dkMatrix || dimmer < 0 ||
      dimmer >= sockets->GetDetectedDimensionY() || channel < 0 || channel >= sockets->GetDetectedDimensionX()) {
    return -1;
  }
  return ItemInt(sockets->GetMatrixField(dimmer, channel, field));
}

bool TLightDimmerPage::HasSocket() const {
  const int powerUnit = Socket(LightSocket::kPowerUnit);
  return powerUnit >= 0 && powerUnit < Item(DataModule().Master, "DefinizioneCiabatte")->GetDetectedDimensionX();
}

// The output first, the power unit that marks the socket assigned last.
void TLightDimmerPage::WriteSocket(int powerUnit, int output) {
  if (Socket(LightSocket::kPowerUnit) < 0) return;
  TNauriDataModule& module = DataModule();
  TMsBaseData* sockets = Item(DataModule().Master, "PresaLuce");
  const int dimmer = module.SelectedLightDimmer;
  const int channel = module.SelectedLight;
  // When clearing, the unit goes first, so the socket never stands as assigned with its output
  // already wiped.
  if (powerUnit == LightSocket::kNone) sockets->SetMatrixField(dimmer, channel, LightSocket::kPowerUnit, LightSocket::kNone);
  sockets->SetMatrixField(dimmer, channel, LightSocket::kOutput, output);
  if (powerUnit != LightSocket::kNone) sockets->SetMatrixField(dimmer, channel, LightSocket::kPowerUnit, powerUnit);
}

void TLightDimmerPage::CheckBoxPresaLuceClick() {
  TNauriDataModule& module = DataModule();
  const bool filling = Updating();
  const bool assigned = HasSocket();
  QCheckBox& box = *ui_->CheckBoxPresaLuce;
  // One test settles two cases: while filling, an unassigned socket is shown empty; on a click, an
  // assigned socket is cleared. The other two go on below: filling shows the assigned socket, and
  // a click on an unassigned one assigns the first unit and output.
  if (filling != assigned) {
    box.setChecked(false);
    ui_->PanelUPLuce->hide();
    if (!filling) WriteSocket(LightSocket::kNone, LightSocket::kNone);
    return;
  }
  QComboBox& units = *ui_->ComboUP;
  units.clear();
  TMsBaseData* powerUnits = Item(DataModule().Master, "DefinizioneCiabatte");
  for (int row = 0; row < powerUnits->GetDetectedDimensionX(); ++row) {
    const int address = ItemInt(module.GetPowerUnitDefinition(row, 0));
    // Each entry carries its row as data, because units without a valid address or live data are
    // left out and positions may differ from rows.
    if (module.IsValidSlaveAddress(address) && module.HasPowerUnitLiveData(row))
      units.addItem(module.MakePowerUnitLabel(module.GetElementName(address, 0), row), row);
  }
  // With no unit to offer the box goes back to unchecked; a stored assignment is left as it is.
  if (units.count() == 0) {
    box.setChecked(false);
    ui_->PanelUPLuce->hide();
    return;
  }
  // The box must be checked before ComboUPChange, because ComboUscitaChange writes only while it
  // is.
  box.setChecked(true);
  ui_->PanelUPLuce->show();
  // The stored socket's unit and output when they are listed, else the first of each.
  const int unit = filling ? units.findData(Socket(LightSocket::kPowerUnit)) : -1;
  units.setCurrentIndex(std::max(unit, 0));
  ComboUPChange();
  const int output = Socket(LightSocket::kOutput);
  // The stored output is selected only under its own unit; if that unit is not listed, the first
  // unit and output are shown and the guard keeps the stored pair unchanged.
  if (filling && unit >= 0 && output < ui_->ComboUscita->count()) ui_->ComboUscita->setCurrentIndex(output);
}

// Refills the outputs from fields 0 and 1 of the chosen unit's definition, its address and output
// count, then stores the first output through ComboUscitaChange unless the sheet is being filled.
// Picking a unit therefore resets the output to the first, even when it is the same unit.
void TLightDimmerPage::ComboUPChange() {
  TNauriDataModule& module = DataModule();
  QComboBox& outputs = *ui_->ComboUscita;
  outputs.clear();
  const QVariant unit = ui_->ComboUP->currentData();
  if (!unit.isValid()) return;
  const int address = ItemInt(module.GetPowerUnitDefinition(unit.toInt(), 0));
  const int count = ItemInt(module.GetPowerUnitDefinition(unit.toInt(), 1));
  for (int output = 0; output < count; ++output)
    outputs.addItem(qyl::forms::ElementLabel(QString(QChar('A' + output)), module.GetElementName(address, output + 1)));
  outputs.setCurrentIndex(0);
  ComboUscitaChange();
}

void TLightDimmerPage::ComboUscitaChange() {
  if (Updating() || !ui_->CheckBoxPresaLuce->isChecked()) return;
  const QVariant unit = ui_->ComboUP->currentData();
  const int output = ui_->ComboUscita->currentIndex();
  if (unit.isValid() && output >= 0) WriteSocket(unit.toInt(), output);
}

// Manual levels.

void TLightDimmerPage::WriteLevel(const char* item, int channel, int level) {
  // ChannelValue serves as the existence test: an element that cannot be read is not written
  // either.
  if (ChannelValue(item, channel) >= 0) Item(DataModule().DimmerLuce, item)->SetVectorElement(channel, level);
}

// The toggle goes by what the sheet shows: a shown level switches to the programs, else the
// channel switches to a manual level of 0.
void TLightDimmerPage::ToggleManual(const char* item, int channel, TNumericEditEx& edit, QLabel& percent, QLabel& unit,
                                    QAction& action) {
  if (Updating()) return;
  const bool manual = edit.isHidden();
  edit.SetInt(0);
  for (QWidget* control : std::initializer_list<QWidget*>{&edit, &percent, &unit}) control->setVisible(manual);
  // Switching to manual writes the 0 just set in the edit, so an earlier level is not brought
  // back; switching off writes kAutomatic.
  WriteLevel(item, channel, manual ? edit.GetInt() : kAutomatic);
  // The press has already flipped the checkable action, so it is set to match what the sheet now
  // shows.
  action.setChecked(manual);
  action.setText(Text(manual ? txOn : txOff));
}

void TLightDimmerPage::ActionDimmerLuceManualExecute() {
  ToggleManual("LuceManuale", DataModule().SelectedLight, *ui_->EditManualeLuce, *ui_->LabelDimmerLucePercentuale,
               *ui_->LabelManualePercentualeLuce, *ui_->ActionDimmerLuceManual);
}

void TLightDimmerPage::ActionDimmerLunaManualExecute() {
  ToggleManual("LunaManuale", moon_, *ui_->EditManualeLuna, *ui_->LabelDimmerLunaPercentuale,
               *ui_->LabelManualePercentualeLuna, *ui_->ActionDimmerLunaManual);
}

void TLightDimmerPage::EditManualeLuceKeyDown(int key) {
  const int channel = DataModule().SelectedLight;
  const int stored = ChannelValue("LuceManuale", channel);
  // Enter replaces a stored manual level only. A stored value above kHighestLevel or a missing
  // element makes the key do nothing.
  if (IsEnter(key) && stored >= 0 && stored <= kHighestLevel) WriteLevel("LuceManuale", channel, ui_->EditManualeLuce->GetInt());
}

void TLightDimmerPage::EditManualeLunaKeyDown(int key) {
  const int stored = ChannelValue("LunaManuale", moon_);
  if (IsEnter(key) && stored >= 0 && stored <= kHighestLevel) WriteLevel("LunaManuale", moon_, ui_->EditManualeLuna->GetInt());
}

void TLightDimmerPage::ActionDimmerLunaDemoExecute() {
  const int stored = ChannelValue("LunaManuale", moon_);
  WriteLevel("LunaManuale", moon_, stored > kHighestLevel ? ui_->EditManualeLuna->GetInt() : kAutomatic);
  ShowMoonActionStates();
}

// Moon enable and noon.

void TLightDimmerPage::ActionDimmerLunaEnableExecute() {
  const int enabled = ChannelValue("LunaAbilita", moon_);
  if (!Updating() && enabled >= 0)
    Item(DataModule().DimmerLuce, "LunaAbilita")->SetVectorElement(moon_, enabled == 0 ? 1 : 0);
}

// The user's pick toggles the stored state only when it differs from it: picking the entry shown
// again writes nothing.
void TLightDimmerPage::ComboAbilitaLunaChange() {
  const auto storedEntry = [this] { return ChannelValue("LunaAbilita", moon_) == 0 ? 0 : 1; };
  // With 0 stored, picking entry 1 differs and toggles the item to 1; picking entry 0 matches and
  // skips the write.
  if (ui_->ComboAbilitaLuna->currentIndex() != storedEntry()) ActionDimmerLunaEnableExecute();
  // The stored state is read again, so a write that was refused puts the combo back.
  ui_->ComboAbilitaLuna->setCurrentIndex(storedEntry());
}

void TLightDimmerPage::DateTimePickerLunaMezzogiornoChange() {
  if (Updating() || !DataModule().LightDimmerSelected) return;
  const QTime noon = ui_->DateTimePickerLunaMezzogiorno->time();
  // Only hours and minutes count, so the highest value is 23 * 1800 + 59 * 30 = 43170, which stays
  // within the day.
  Item(DataModule().DimmerLuce, "LunaOffset")
      ->SetValue(noon.minute() * kTwoSecondsPerMinute + noon.hour() * kTwoSecondsPerHour);
}
