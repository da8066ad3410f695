/*
 * Fills the sensor page from the tables under the data module's Master and writes name, unit and
 * alarm edits back. Opening a sensor type rebuilds the tree, and the chosen node sets the data
 * module's selected sensor, on which the refreshes and edit handlers then work. RefreshSensorPage
 * turns to the level or analog page and fills it under an UpdatingGuard, with FillProgramTabs
 * listing the ProgrammiUscite rows of that sensor. sensorProgramRow_ and sensorOutputRow_ hold
 * table rows, not tab or line positions, so a refresh after an edit can find the same program and
 * link again.
 */
#include "forms/devices/TSensorPage.h"

#include <QComboBox>
#include <QMenu>
#include <QTimeEdit>
#include <QTreeWidget>
#include <algorithm>

#include "codepage/CodePage.h"
#include "data/TMsBaseData.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/DefinitionTables.h"
#include "datamodule/layouts/SensorTables.h"
#include "forms/common/RowTabs.h"
#include "forms/common/TimePicker.h"
#include "tag/Tag.h"
#include "translator/TTranslator.h"
#include "ui_TSensorPage.h"

using namespace qyl::forms;

namespace {

// These values are compared with the kType field of DefinizioneSensori and with
// SelectedSensorType, so they are table values and must not be renumbered.
enum SensorType { stTemperature = 0, stConductivity = 4, stLevel = 5, stDensity = 6, stFlood = 7 };
constexpr int kTextAlarm = 144;
// The numbers here and in the other unit constants are text ids for Text(). In the temperature and
// density lists the position of an id is the unit value stored for the sensor, so the order
// matters.
constexpr int kTemperatureUnits[] = {140, 141};
constexpr int kConductivityUnit = 142;
constexpr int kDensityUnits[] = {865, 866, 867, 868};
// The alarm kind keeps two bits per state, so four states fill its eight bits; the page also has
// exactly four alarm boxes.
constexpr int kMaxLevelStates = 4;

}  // namespace

TSensorPage::TSensorPage(TPageHost& host, TNauriDataModule& dataModule, QWidget* place)
    : TDevicePage(host, dataModule, place), ui_(std::make_unique<Ui::TSensorPage>()) {
  // Creates the controls and actions, so it has to run before the menu and the connect methods,
  // which use them through ui_.
  ui_->setupUi(this);
  // The user does not pick between the analog and the level page; RefreshSensorPage does so from
  // the selected sensor.
  ui_->PageControlSensori->SetTabsVisible(false);
  PopupMenuSensorA = new QMenu(this);
  PopupMenuSensorA->setObjectName(QStringLiteral("PopupMenuSensorA"));
  // The menu holds the same four action objects as the buttons of both pages, so enabling or
  // disabling one action updates all of them.
  PopupMenuSensorA->addActions(
      {ui_->ActionSensorInsert, ui_->ActionSensorDuplicate, ui_->ActionSensorModify, ui_->ActionSensorDelete});
  ConnectControls();
  ConnectProgramControls();
  ConnectOutputControls();
  ConnectCalibrationControls();
}

// Defined here because the header only forward-declares Ui::TSensorPage, while the unique_ptr
// needs the complete type to delete it.
TSensorPage::~TSensorPage() = default;

void TSensorPage::ConnectControls() {
  connect(ui_->TreeViewSensori, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* node) { TreeViewSensoriChange(node); });
  // Only Enter renames a sensor; text typed and then left without Enter is not written.
  for (QLineEdit* edit : {ui_->EditNomeSensoreA, ui_->EditNomeSensoreD})
    connect(edit, &QLineEdit::returnPressed, this, [this, edit] { EditNomeSensoreAKeyPress(edit); });
  // The activated signal comes only from a choice by the user, so the setCurrentIndex calls of a
  // refresh do not write back into the tables.
  connect(ui_->ComboBoxAllarme, &QComboBox::activated, this, &TSensorPage::ComboBoxAllarmeChange);
  connect(ui_->ComboBoxUM, &QComboBox::activated, this, &TSensorPage::ComboBoxUMChange);
  connect(ui_->ComboBoxUMLiv, &QComboBox::activated, this, &TSensorPage::ComboBoxUMLivChange);
  // The tag of each threshold edit is the AllarmeSensore field it writes, which lets one handler
  // serve both edits.
  qyl::forms::SetTag(ui_->EditSogliaUp, SensorAlarm::kMaximum);
  qyl::forms::SetTag(ui_->EditSogliaDown, SensorAlarm::kMinimum);
  for (TNumericEditEx* edit : {ui_->EditSogliaUp, ui_->EditSogliaDown})
    edit->OnDataChange = [this](TNumericEditEx* sender, double& value, double old, bool& abort) {
      EditSogliaUpDataChange(sender, value, old, abort);
    };
  QComboBox* alarms[] = {ui_->ComboAlarmD1, ui_->ComboAlarmD2, ui_->ComboAlarmD3, ui_->ComboAlarmD4};
  for (int k = 0; k < kMaxLevelStates; ++k) {
    // The tag is the zero-based state number, from which ComboAlarmD1Change works out the bits to
    // replace.
    qyl::forms::SetTag(alarms[k], k);
    connect(alarms[k], &QComboBox::activated, this, [this, combo = alarms[k]] { ComboAlarmD1Change(combo); });
  }
}

QString TSensorPage::CodePageText(const QByteArray& text) const {
  return qyl::DecodeCodePage(text, DataModule().Translator->CodePage());
}

// A row of -1, meaning no program, fails the first test, so callers need not check for it
// separately.
bool TSensorPage::IsProgramRow(int row) const {
  return row >= 0 && row < Item(DataModule().Master, "ProgrammiUscite")->GetDetectedDimensionX();
}

int TSensorPage::ProgramField(int row, int field) const {
  return ItemInt(Item(DataModule().Master, "ProgrammiUscite")->GetVectorField(row, field));
}

bool TSensorPage::IsOffered(int sensorType) const { return DataModule().HasSensorType(sensorType); }

void TSensorPage::ActionTemperaturaExecute(int sensorType) {
  TNauriDataModule& module = DataModule();
  QTreeWidget& tree = *ui_->TreeViewSensori;
  // The remembered rows belong to the sensor shown before; they are dropped so that nothing of it
  // is carried over to the new type.
  sensorProgramRow_ = -1;
  sensorOutputRow_ = -1;
  levelProgramRow_ = -1;
  {
    const UpdatingGuard guard(*this);
    tree.clear();
    TMsBaseData* sensors = Item(DataModule().Master, "DefinizioneSensori");
    // Without the main unit's data (not connected, nothing loaded) no sensor is listed.
    const int rows = sensors->GetDefined() && sensors->GetLoaded() ? sensors->GetDetectedDimensionX() : 0;
    for (int row = 0; row < rows; ++row) {
      const int address = ItemInt(sensors->GetVectorField(row, SensorDefinition::kAddress));
      // Rows without a valid slave address are skipped even when their type matches. The node
      // keeps the table row, not its place in the tree, because skipped rows make the two differ.
      if (!module.IsValidSlaveAddress(address) ||
          ItemInt(sensors->GetVectorField(row, SensorDefinition::kType)) != sensorType)
        continue;
      const int probe = ItemInt(sensors->GetVectorField(row, SensorDefinition::kProbe));
      qyl::forms::AddTreeNode(tree, nullptr, module.MakeSensorLabel(module.GetElementName(address, probe), row), row);
    }
    // A refilled tree may make its first node current by itself, quietly: the top node is shown
    // here whichever way it became current.
    if (tree.topLevelItemCount() > 0) tree.setCurrentItem(tree.topLevelItem(0));
  }
  // The guard has ended, but the selection made under it was not reported, so the handler is
  // called once by hand. With an empty tree the current item is null and the handler returns at
  // once.
  TreeViewSensoriChange(tree.currentItem());
  Host().SelectPageButton(sensorType);
}

void TSensorPage::TreeViewSensoriChange(QTreeWidgetItem* node) {
  if (!node) return;
  // The selection must come first: the refresh reads the sensor's type, unit, limits and names
  // through the data module's selection.
  DataModule().SelectSensor(qyl::forms::NodeData(node));
  // No table row is -1, so no tab is chosen by row and the page starts with the first program.
  RefreshSensorPage(-1);
}

void TSensorPage::RefreshSensorPage(int programRow) {
  // Taken from the new selection, this flag decides both the page to turn to and the fill to run,
  // so the two cannot disagree.
  const bool level = DataModule().IsDigitalSensorSelected();
  // The page control turns its pages on its tab row's signal, which the guard would block.
  ui_->PageControlSensori->setCurrentWidget(level ? ui_->TabSensoreLivello : ui_->TabSensoreAnalogico);
  const UpdatingGuard guard(*this);
  if (level)
    RefreshLevelPage(programRow);
  else
    RefreshAnalogPage(programRow);
}

// The program tabs of the current sensor, the tab of programRow current; true when there are any.
bool TSensorPage::FillProgramTabs(QTabBar& tabs, const QString& prefix, int programRow, bool level) {
  qyl::forms::ClearTabs(tabs);
  const int sensor = DataModule().SelectedSensor;
  const int rows = Item(DataModule().Master, "ProgrammiUscite")->GetDetectedDimensionX();
  for (int row = 0; row < rows; ++row) {
    // The control field carries other bits beside the sensor number, so it is masked before the
    // comparison.
    if ((ProgramField(row, SensorProgram::kControl) & SensorProgram::kSensorMask) != sensor) continue;
    // levelProgramRow_ names the row whose tab is being added only while this loop runs; it goes
    // back to -1 afterwards.
    if (level) levelProgramRow_ = row;
    // Tabs are numbered by their count, not by row: if rows 2 and 7 belong to the sensor, they
    // become programs 1 and 2, while each tab keeps its own row for later lookups.
    const int index = qyl::forms::AddRowTab(tabs, prefix + QString::number(tabs.count() + 1), row);
    if (row == programRow) tabs.setCurrentIndex(index);
  }
  if (level) levelProgramRow_ = -1;
  const bool any = tabs.count() > 0;
  tabs.setVisible(any);
  ui_->ActionProgDelete->setEnabled(any);
  // A sensor without programs shows none: the program actions then have nothing to act on.
  if (!any) {
    // Cleared before the outputs are filled, because that fill ends by setting the output actions
    // from sensorProgramRow_.
    sensorProgramRow_ = -1;
    FillProgramOutputs(level ? *ui_->StringGridUsciteSensoreD : *ui_->StringGridUsciteSensoreA, -1);
  }
  // On false the callers stop before the tab-change handler, which is there to show the current
  // tab's program.
  return any;
}

void TSensorPage::RefreshLevelPage(int programRow) {
  TNauriDataModule& module = DataModule();
  levelProgramRow_ = -1;
  ui_->EditNomeSensoreD->setText(module.GetElementName(module.SelectedSensorAddress, module.SelectedSensorProbe));
  const bool level = module.SelectedSensorType == stLevel;
  // These controls apply to level sensors alone; another digital sensor shares the page but has
  // them hidden.
  for (QWidget* control : std::initializer_list<QWidget*>{ui_->LabelNumeroLivelli, ui_->LabelNumeroLiv, ui_->PanelUMLiv,
                                                          ui_->NumericMinProg, ui_->LabelRifTMin, ui_->LabelTempoMin,
                                                          ui_->TimeMaxProg, ui_->LabelTempoMax})
    control->setVisible(level);
  if (level)
    ui_->ComboBoxUMLiv->setCurrentIndex(module.SelectedSensorUnit);
  else
    SetPickerSeconds(*ui_->TimeMaxProg, 0);

  const int states = LevelStateCount();
  ui_->LabelNumeroLiv->setText(QString::number(states));
  const int alarmType =
      ItemInt(Item(DataModule().Master, "AllarmeSensore")->GetVectorField(module.SelectedSensor, SensorAlarm::kKind));
  QComboBox* combos[] = {ui_->ComboAlarmD1, ui_->ComboAlarmD2, ui_->ComboAlarmD3, ui_->ComboAlarmD4};
  QLabel* labels[] = {ui_->LabelAlarmD1, ui_->LabelAlarmD2, ui_->LabelAlarmD3, ui_->LabelAlarmD4};
  for (int k = 0; k < kMaxLevelStates; ++k) {
    // Each state has two bits, the first state the lowest. An alarm kind of 27, binary 00011011,
    // gives the four boxes the entries 3, 2, 1 and 0.
    combos[k]->setCurrentIndex(alarmType >> (2 * k) & 3);
    // Boxes and labels beyond the sensor's state count are hidden, though their bits are still
    // loaded.
    combos[k]->setVisible(k < states);
    labels[k]->setVisible(k < states);
    // The state texts are numbered from 1 while the boxes count from 0, hence k + 1.
    labels[k]->setText(Text(kTextAlarm) + QLatin1Char(' ') + CodePageText(module.GetDigitalStateText(k + 1)));
  }

  QTabBar& tabs = *ui_->TabControlProgSensoriD;
  if (!FillProgramTabs(tabs, QStringLiteral("     ") + Members().FTextProgramTab + QLatin1Char(' '), programRow, true)) {
    ui_->ActionSensorCalibration->setEnabled(false);
    return;
  }
  // The guard in RefreshSensorPage keeps the tab row's own signal back, so the program's controls
  // are filled by this direct call.
  TabControlProgSensoriDChange();
  ui_->ActionProgUnlock->setEnabled(module.HasLockedSensorProgram(module.SelectedSensor));
  PopupMenuSensorAPopup();
  // Calibration is offered for analog sensors only; RefreshAnalogPage turns the action on again.
  ui_->ActionSensorCalibration->setEnabled(false);
}

void TSensorPage::RefreshAnalogPage(int programRow) {
  TNauriDataModule& module = DataModule();
  ui_->ActionSensorCalibration->setEnabled(true);
  // Each analog refresh starts the saved reference at the sensor's default limit, so a value kept
  // for another sensor does not stay.
  savedReference_ = module.GetSensorLimit(qyl::datamodule::slDefault);
  const QString unit = CodePageText(module.SelectedSensorUnitText);
  for (QLabel* label : {ui_->LabelUMUp, ui_->LabelUMDown, ui_->LabelUMRif, ui_->LabelUMMin, ui_->LabelUMMax})
    label->setText(unit);

  const double resolution = module.GetSensorLimit(qyl::datamodule::slResolution);
  const double minimum = module.GetSensorLimit(qyl::datamodule::slMinimum);
  const double maximum = module.GetSensorLimit(qyl::datamodule::slMaximum);
  // Differences run from none to the largest one-byte difference, both as differences.
  for (TNumericEditEx* edit : {ui_->EditDeltaMin, ui_->EditDeltaMax}) {
    edit->SetPrecision(resolution);
    // Limit 1 is the upper and limit 2 the lower bound. The largest delta comes as a reading that
    // includes the sensor's zero, so the zero is taken off: a reading of 30 with a zero of 5
    // allows differences up to 25.
    edit->SetLimit(1, module.GetSensorLimit(qyl::datamodule::slMaxDelta) - module.SelectedSensorZero);
    edit->SetLimit(2, 0);
  }
  for (TNumericEditEx* edit : {ui_->EditRif, ui_->EditSogliaUp, ui_->EditSogliaDown}) {
    // Reference and thresholds are readings, not differences, so they take the sensor's own
    // minimum and maximum without any correction. Precision and limits are set before
    // ShowThresholds puts values into the edits.
    edit->SetPrecision(resolution);
    edit->SetLimit(1, maximum);
    edit->SetLimit(2, minimum);
  }
  ui_->EditNomeSensoreA->setText(module.GetElementName(module.SelectedSensorAddress, module.SelectedSensorProbe));
  FillUnitBox();

  const int alarmType =
      ItemInt(Item(DataModule().Master, "AllarmeSensore")->GetVectorField(module.SelectedSensor, SensorAlarm::kKind));
  ui_->ComboBoxAllarme->setCurrentIndex(alarmType);
  // Kind 0 means no alarm, which leaves no thresholds to show.
  ShowThresholds(alarmType > 0);

  if (!FillProgramTabs(*ui_->TabControlProgSensoriA, Members().FTextProgramTab + QLatin1Char(' '), programRow, false))
    return;
  TabControlProgSensoriAChange();
  PopupMenuSensorAPopup();
}

void TSensorPage::FillUnitBox() {
  const TNauriDataModule& module = DataModule();
  QComboBox& box = *ui_->ComboBoxUM;
  box.clear();
  // Shown first because the previous sensor may have hidden the panel; the cases without a choice
  // of unit hide it again.
  ui_->PanelUM->setVisible(true);
  const auto fill = [this, &box](std::initializer_list<int> ids) {
    for (int id : ids) box.addItem(Text(id));
  };
  const int unit = module.SelectedSensorUnit;
  switch (module.SelectedSensorType) {
    case stTemperature:
      fill({kTemperatureUnits[0], kTemperatureUnits[1]});
      // An unknown temperature unit leaves the box without a choice, whereas an unknown density
      // unit falls back to the first entry below.
      box.setCurrentIndex(unit == 0 || unit == 1 ? unit : -1);
      break;
    case stDensity:
      fill({kDensityUnits[0], kDensityUnits[1], kDensityUnits[2], kDensityUnits[3]});
      box.setCurrentIndex(unit >= 1 && unit <= 3 ? unit : 0);
      break;
    case stConductivity:
      fill({kConductivityUnit});
      box.setCurrentIndex(0);
      ui_->PanelUM->setVisible(false);
      break;
    default: ui_->PanelUM->setVisible(false); break;
  }
}

void TSensorPage::ShowThresholds(bool shown) {
  for (QWidget* control : std::initializer_list<QWidget*>{ui_->LabelSogliaUp, ui_->EditSogliaUp, ui_->LabelUMUp,
                                                          ui_->LabelSogliaDown, ui_->EditSogliaDown, ui_->LabelUMDown})
    control->setVisible(shown);
  // Hidden edits keep their old values; they are loaded again when an alarm kind is chosen.
  if (!shown) return;
  TMsBaseData* alarms = Item(DataModule().Master, "AllarmeSensore");
  const int sensor = DataModule().SelectedSensor;
  ui_->EditSogliaUp->SetDouble(alarms->GetVectorField(sensor, SensorAlarm::kMaximum));
  ui_->EditSogliaDown->SetDouble(alarms->GetVectorField(sensor, SensorAlarm::kMinimum));
}

// The states of the current level sensor, 1 to 4.
int TSensorPage::LevelStateCount() {
  // For a level sensor the maximum field holds the number of the last state, counted from 0.
  const int last =
      ItemInt(Item(DataModule().Master, "AllarmeSensore")->GetVectorField(DataModule().SelectedSensor, SensorAlarm::kMaximum));
  // The clamp keeps the count within the four boxes: a stored 2 gives 3 states, a stored 9 gives 4
  // and a negative value gives 1.
  return std::clamp(last, 0, kMaxLevelStates - 1) + 1;
}

void TSensorPage::EditNomeSensoreAKeyPress(QLineEdit* edit) {
  TNauriDataModule& module = DataModule();
  const int address = module.SelectedSensorAddress;
  const int probe = module.SelectedSensorProbe;
  module.SetElementName(address, probe, edit->text());
  // The label is built from the name read back from the data module, so the tree shows what was
  // stored rather than what was typed.
  if (QTreeWidgetItem* node = ui_->TreeViewSensori->currentItem())
    node->setText(0, module.MakeSensorLabel(module.GetElementName(address, probe), module.SelectedSensor));
  edit->selectAll();
}

void TSensorPage::ComboBoxAllarmeChange() {
  TMsBaseData* alarms = Item(DataModule().Master, "AllarmeSensore");
  const int sensor = DataModule().SelectedSensor;
  const int entry = ui_->ComboBoxAllarme->currentIndex();
  if (entry < 0) return;
  // The signal also comes when the same entry is picked again; the test then keeps the thresholds
  // the user has set.
  if (entry != ItemInt(alarms->GetVectorField(sensor, SensorAlarm::kKind))) {
    const double standard = DataModule().GetSensorLimit(qyl::datamodule::slDefault);
    alarms->SetVectorField(sensor, SensorAlarm::kKind, entry);
    // Both thresholds restart at the sensor's default with a new kind. They are written before
    // ShowThresholds, which reads them from the table.
    alarms->SetVectorField(sensor, SensorAlarm::kMinimum, standard);
    alarms->SetVectorField(sensor, SensorAlarm::kMaximum, standard);
  }
  ShowThresholds(entry > 0);
}

void TSensorPage::EditSogliaUpDataChange(TNumericEditEx* sender, double& value, double, bool&) {
  Item(DataModule().Master, "AllarmeSensore")
      ->SetVectorField(DataModule().SelectedSensor, qyl::forms::Tag(sender), value);
}

void TSensorPage::ComboBoxUMChange() {
  TNauriDataModule& module = DataModule();
  const int entry = ui_->ComboBoxUM->currentIndex();
  switch (module.SelectedSensorType) {
    case stTemperature:
      if (entry < 0) break;
      module.SetSensorUnit(entry);
      break;
    case stConductivity:
    // Anything outside 1 to 3, including no choice (-1), is stored as unit 0. A temperature
    // without a choice is not written at all.
    case stDensity: module.SetSensorUnit(entry >= 1 && entry <= 3 ? entry : 0); break;
    default: break;
  }
  // Unit texts, limits and precision are read anew for the changed unit, and passing the program
  // row keeps the same tab current.
  RefreshSensorPage(sensorProgramRow_);
}

void TSensorPage::ComboBoxUMLivChange() {
  TNauriDataModule& module = DataModule();
  if (module.SelectedSensorType == stLevel) module.SetSensorUnit(ui_->ComboBoxUMLiv->currentIndex());
  RefreshSensorPage(sensorProgramRow_);
}

void TSensorPage::ComboAlarmD1Change(QComboBox* sender) {
  TMsBaseData* alarms = Item(DataModule().Master, "AllarmeSensore");
  const int sensor = DataModule().SelectedSensor;
  const int shift = 2 * qyl::forms::Tag(sender);
  // An empty box counts as entry 0, so no negative number reaches the bit arithmetic.
  const int entry = std::max(sender->currentIndex(), 0);
  const int type = ItemInt(alarms->GetVectorField(sensor, SensorAlarm::kKind));
  // Only the two bits of this state are replaced. With kind 27, the second box (shift 2) and entry
  // 1, the mask leaves 19 and the new bits add 4, so 23 is stored and the other three states keep
  // their alarms.
  alarms->SetVectorField(sensor, SensorAlarm::kKind, (type & ~(3 << shift) & 0xFF) | (entry & 3) << shift);
}
