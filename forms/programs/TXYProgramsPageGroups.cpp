// The XY program editor's conditions and actions: the device lists, showing a program's rows,
// the user's changes, the reference curve of a condition and the rows a stored program writes.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <algorithm>
#include <cmath>

#include "codepage/CodePage.h"
#include "data/TMsBaseData.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/DefinitionTables.h"
#include "datamodule/layouts/SensorTables.h"
#include "datamodule/layouts/XYTables.h"
#include "forms/common/TFormCurvaRif.h"
#include "forms/common/TimePicker.h"
#include "tag/Tag.h"
#include "forms/common/TransformationOff.h"
#include "forms/programs/EditorMarks.h"
#include "forms/programs/TXYProgramsPage.h"
#include "prompt/PromptService.h"
#include "translator/TTranslator.h"
#include "ui_TXYProgramsPage.h"

using namespace qyl::programs;
using qyl::datamodule::slDefault;
using qyl::datamodule::slMaxDelta;
using qyl::datamodule::slMaximum;
using qyl::datamodule::slMinimum;
using qyl::datamodule::slResolution;
using qyl::forms::clWindow;
using qyl::forms::clYellow;
using qyl::forms::SetTag;
using qyl::forms::Tag;

namespace {

constexpr int kTextNone = 627;
constexpr int kTextCurveOfDigitalSensor = 628;
constexpr int kCaptionCurveOfDigitalSensor = 629;
constexpr int kTextMinimumTime = 630;
constexpr int kTextHysteresis = 631;
constexpr int kCaptionNoFreeCurve = 267;
constexpr int kTextNoFreeCurve = 268;
// Item data of the action devices: a pump module beside its row.
constexpr int kPumpModuleRole = Qt::UserRole + 1;
// Bounds of what the user can type: a minimum time in seconds and a dose in the unit of the dosing
// table's kMillilitres column. Stored minimum times are also capped at
// XYCondition::kMaxMinimumTime, which is applied when the field is left and again on storing.
constexpr int kMaxMinimumTimeEntry = 999;
constexpr int kMaxDose = 999;
// Caps the list of a digital sensor's states, whatever range the sensor's limits span.
constexpr int kMaxStates = 256;
constexpr qyl::forms::TColor kFillingCaption = qyl::forms::RGB(0, 255, 255);

// Without the main unit's data (not connected, nothing loaded) a table lists nothing.
int LoadedRows(TMsBaseData& table) { return table.GetDefined() && table.GetLoaded() ? table.GetDetectedDimensionX() : 0; }

// Whole minutes of a picker or of a number of seconds.
int WholeMinutes(int seconds) { return seconds - seconds % 60; }

}  // namespace

// Gathers the form's controls into conditions_ and actions_, so that one handler serves V1 and V2
// and another A1 to A3 by group index. The initializers are positional: their order must follow
// the fields of ConditionGroup and ActionGroup. Most of the connected signals fire on user input
// alone, so code that fills the editor has to call the change handlers itself.
void TXYProgramsPage::ConnectGroups() {
  Ui::TXYProgramsPage& f = *ui_;
  conditions_ = {{{f.GroupBoxV1, f.ComboBoxV1, f.ComboBoxC1, f.CheckRifV1, f.CheckCurvaV1, f.EditRifV1, f.LabelUMRifV1,
                   f.ButtonCurvaV1, f.LabelUgualeV1, f.ComboLevelsV1, f.LabelIsteresiV1, f.EditIsteresiV1,
                   f.LabelUMIsteresiV1},
                  {f.GroupBoxV2, f.ComboBoxV2, f.ComboBoxC2, f.CheckRifV2, f.CheckCurvaV2, f.EditRifV2, f.LabelUMRifV2,
                   f.ButtonCurvaV2, f.LabelUgualeV2, f.ComboLevelsV2, f.LabelIsteresiV2, f.EditIsteresiV2,
                   f.LabelUMIsteresiV2}}};
  actions_ = {{{f.GroupBoxA1, f.ComboBoxA1, f.ComboUscitaA1, f.ComboLivelloA1, f.EditDosaturaA1, f.LabelOgniA1,
                f.TimeIntervalloA1},
               {f.GroupBoxA2, f.ComboBoxA2, f.ComboUscitaA2, f.ComboLivelloA2, f.EditDosaturaA2, f.LabelOgniA2,
                f.TimeIntervalloA2},
               {f.GroupBoxA3, f.ComboBoxA3, f.ComboUscitaA3, f.ComboLivelloA3, f.EditDosaturaA3, f.LabelOgniA3,
                f.TimeIntervalloA3}}};
  for (int group = 0; group < 2; ++group) {
    const ConditionGroup& g = conditions_[group];
    // The sensor box's tag holds the condition's table row and the curve button's tag the row of
    // its reference curve; -1 means none.
    SetTag(g.sensor, -1);
    SetTag(g.curveButton, -1);
    connect(g.sensor, &QComboBox::activated, this, [this, group] { ComboBoxV1Change(group); });
    for (QRadioButton* radio : {g.reference, g.curve})
      connect(radio, &QRadioButton::clicked, this, [this, radio] { CheckRifV1Click(radio); });
    connect(g.curveButton, &QPushButton::clicked, this, [this, group] { ButtonCurvaV1Click(group); });
    connect(g.hysteresis, &QLineEdit::editingFinished, this, [this, group] { EditIsteresiV1Exit(group); });
    for (TNumericEditEx* edit : {g.referenceEdit, g.hysteresis})
      connect(edit, &QLineEdit::textEdited, this, [this, edit] { MarkChanged(edit); });
    for (QComboBox* combo : {g.comparison, g.levels})
      connect(combo, &QComboBox::activated, this, [this, combo] { MarkChanged(combo); });
  }
  for (int group = 0; group < 3; ++group) {
    const ActionGroup& g = actions_[group];
    // The device box's tag is a row of the outputs table or of the dosing table, depending on the
    // kind of device the stored action uses.
    SetTag(g.device, -1);
    // In SetLimit, index 2 is the lower bound and index 1 the upper one, as the sensor limits set
    // in ComboBoxV1Change show.
    g.dose->SetLimit(2, 1);
    g.dose->SetLimit(1, kMaxDose);
    g.dose->SetPrecision(1);
    g.interval->setDisplayFormat(QStringLiteral("HH'h'.mm'm'"));
    connect(g.device, &QComboBox::activated, this, [this, group] { ComboBoxA1Change(group); });
    connect(g.dose, &QLineEdit::textEdited, this, [this, edit = g.dose] { MarkChanged(edit); });
    for (QComboBox* combo : {g.output, g.level})
      connect(combo, &QComboBox::activated, this, [this, combo] { MarkChanged(combo); });
    // Unlike activated and textEdited, timeChanged also fires when code sets the time, so filling
    // the picker runs through MarkChanged too.
    connect(g.interval, &QTimeEdit::timeChanged, this, [this, picker = g.interval] { MarkChanged(picker); });
  }
}

// Builds the lists for V1 and A1 from the definition tables and copies them to the other groups,
// so an index means the same device in all boxes of a kind. Rows without a valid slave address are
// left out, so the list index is not the table row, which is kept as item data: if only rows 1 and
// 3 are valid, they stand at index 1 and 2.
void TXYProgramsPage::FillDeviceLists() {
  TNauriDataModule& module = DataModule();
  const QString none = Text(kTextNone);
  QComboBox& sensors = *conditions_[0].sensor;
  sensors.clear();
  // This entry must stay first: HasSensor and ActionDevice take any index above 0 as a choice.
  sensors.addItem(none, -1);
  TMsBaseData* definitions = Item(DataModule().Master, "DefinizioneSensori");
  for (int row = 0; row < LoadedRows(*definitions); ++row) {
    const int address = ItemInt(definitions->GetVectorField(row, SensorDefinition::kAddress));
    if (!module.IsValidSlaveAddress(address)) continue;
    const int probe = ItemInt(definitions->GetVectorField(row, SensorDefinition::kProbe));
    sensors.addItem(module.MakeSensorLabel(module.GetElementName(address, probe), row), row);
  }
  conditions_[1].sensor->clear();
  for (int i = 0; i < sensors.count(); ++i) conditions_[1].sensor->addItem(sensors.itemText(i), sensors.itemData(i));

  QComboBox& devices = *actions_[0].device;
  devices.clear();
  devices.addItem(none, -1);
  TMsBaseData* units = Item(DataModule().Master, "DefinizioneCiabatte");
  for (int row = 0; row < LoadedRows(*units); ++row) {
    const int address = ItemInt(module.GetPowerUnitDefinition(row, 0));
    if (module.IsValidSlaveAddress(address))
      devices.addItem(module.MakePowerUnitLabel(module.GetElementName(address, 0), row), row);
  }
  TMsBaseData* modules = Item(DataModule().Master, "DefinizionePompe");
  for (int row = 0; row < LoadedRows(*modules); ++row) {
    const int address = ItemInt(modules->GetVectorField(row, ModuleDefinition::kAddress));
    if (!module.IsValidSlaveAddress(address)) continue;
    devices.addItem(module.MakePumpModuleLabel(module.GetElementName(address, 0), row), row);
    // Power units and pump modules share one list, and both number their rows from 0, so the row
    // alone is ambiguous. Power units leave this role unset, which reads as false.
    devices.setItemData(devices.count() - 1, true, kPumpModuleRole);
  }
  for (int group = 1; group < 3; ++group) {
    QComboBox& copy = *actions_[group].device;
    copy.clear();
    for (int i = 0; i < devices.count(); ++i) {
      copy.addItem(devices.itemText(i), devices.itemData(i));
      copy.setItemData(i, devices.itemData(i, kPumpModuleRole), kPumpModuleRole);
    }
  }
}

// Index -1, left when a stored sensor is not in the list, counts as no sensor, just like the
// "none" entry at 0.
bool TXYProgramsPage::HasSensor(int group) const { return conditions_[group].sensor->currentIndex() > 0; }

// The curve button of a digital sensor is hidden but may still be checked from an earlier analog
// one, so its check counts only while it is shown. isHidden() tells the button's own state, even
// when the whole page is off screen.
bool TXYProgramsPage::UsesCurve(int group) const {
  const ConditionGroup& g = conditions_[group];
  return HasSensor(group) && !g.curve->isHidden() && g.curve->isChecked();
}

int TXYProgramsPage::ActionDevice(int group) const {
  const QComboBox& device = *actions_[group].device;
  return device.currentIndex() > 0 ? device.currentData().toInt() : -1;
}

bool TXYProgramsPage::IsPumpModuleAction(int group) const {
  return actions_[group].device->currentData(kPumpModuleRole).toBool();
}

// Counts the chosen actions by the table they go to. With a power unit in A1, nothing in A2 and a
// pump module in A3, both counts are 1.
void TXYProgramsPage::CountActions(int& outputs, int& dosings) const {
  outputs = 0;
  dosings = 0;
  for (int group = 0; group < 3; ++group)
    if (ActionDevice(group) >= 0) ++(IsPumpModuleAction(group) ? dosings : outputs);
}

// Converts by the transformation of the sensor selected in the data module, so SelectSensor must
// have run for the right condition first. Without a transformation, or when it returns anything
// but 0, the value passes unchanged. ToDevice is the way back under the same rules.
double TXYProgramsPage::ToUser(double device) const {
  TBaseTransformation* transformation = DataModule().SelectedSensorTransformation;
  double user = device;
  return transformation && transformation->Transform(device, &user) == 0 ? user : device;
}

double TXYProgramsPage::ToDevice(double user) const {
  TBaseTransformation* transformation = DataModule().SelectedSensorTransformation;
  double device = user;
  return transformation && transformation->AntiTransform(user, &device) == 0 ? device : user;
}

// The points are kept in user units. When the number of curve points has changed, the buffer is
// sized anew and its former contents are replaced by zeros; a negative count gives an empty
// buffer.
std::vector<double>& TXYProgramsPage::CurveBuffer(int group) {
  std::vector<double>& buffer = Members().FCurveBuffer[group];
  const auto points = static_cast<size_t>(std::max(Members().FCurvePoints, 0));
  if (buffer.size() != points) buffer.assign(points, 0.0);
  return buffer;
}

// Works in two passes for conditions and for actions: first the table rows set tags and selected
// devices, then the change handlers fill the dependent controls from the tagged rows. The handlers
// read stored values only while Updating() is true, so the caller must have that state on, or the
// editor would show defaults and turn yellow.
void TXYProgramsPage::ShowConditionsAndActions(int slot) {
  for (ConditionGroup& g : conditions_) {
    SetTag(g.sensor, -1);
    g.sensor->setCurrentIndex(0);
  }
  TMsBaseData* conditionTable = Item(DataModule().Master, "RelazioniProgrammiComplessi");
  int shown = 0;
  for (int row = 0; row < conditionTable->GetDetectedDimensionX(); ++row) {
    if (ItemInt(conditionTable->GetVectorField(row, XYCondition::kProgram)) != slot) continue;
    // The first row is V1, every later one V2: a third row replaces the second.
    QComboBox& sensor = *conditions_[std::min(shown++, 1)].sensor;
    // The tag must be set before ComboBoxV1Change runs, as ShowCondition reads its row from it. A
    // sensor missing from the list gives index -1, and the condition then shows as having none.
    SetTag(&sensor, row);
    sensor.setCurrentIndex(sensor.findData(ItemInt(conditionTable->GetVectorField(row, XYCondition::kSensor))));
  }
  for (int group = 0; group < 2; ++group) ComboBoxV1Change(group);

  for (ActionGroup& g : actions_) {
    SetTag(g.device, -1);
    g.device->setCurrentIndex(0);
  }
  // The counter runs on across both tables, outputs first: two output rows and one dosing row fill
  // A1, A2 and A3 in that order. Rows beyond the third replace what A3 shows.
  shown = 0;
  const std::pair<const char*, bool> tables[] = {{"UsciteProgrammiComplessi", false}, {"PompeProgrammiComplessi", true}};
  for (const auto& [name, pumps] : tables) {
    TMsBaseData* table = Item(DataModule().Master, name);
    if (!table->GetDefined()) continue;
    for (int row = 0; row < table->GetDetectedDimensionX(); ++row) {
      // XYOutput::kProgram serves for both tables, so the two layouts must keep the program in the
      // same column.
      if (ItemInt(table->GetVectorField(row, XYOutput::kProgram)) != slot) continue;
      QComboBox& device = *actions_[std::min(shown++, 2)].device;
      SetTag(&device, row);
      const int unit = ItemInt(table->GetVectorField(row, pumps ? int(XYDose::kModule) : int(XYOutput::kPowerUnit)));
      // Cleared first, so that a device no longer listed leaves the action empty. The search then
      // compares row and kind; findData on the row alone could stop at a power unit where a pump
      // module with the same row is meant.
      device.setCurrentIndex(-1);
      for (int i = 1; i < device.count(); ++i)
        if (device.itemData(i).toInt() == unit && device.itemData(i, kPumpModuleRole).toBool() == pumps)
          device.setCurrentIndex(i);
    }
  }
  for (int group = 0; group < 3; ++group) ComboBoxA1Change(group);
}

// Runs for a user's choice and, with Updating() on, for each condition being shown. It selects the
// sensor, sets limits and unit from it, and then takes the values from the tagged row or from
// defaults. The order matters: limits, unit texts and ToUser all depend on the selected sensor.
void TXYProgramsPage::ComboBoxV1Change(int group) {
  ConditionGroup& g = conditions_[group];
  const bool filling = Updating();
  const bool chosen = HasSensor(group);
  for (QWidget* control : std::initializer_list<QWidget*>{g.comparison, g.reference, g.curve, g.referenceEdit,
                                                          g.referenceUnit, g.curveButton, g.hysteresisLabel,
                                                          g.hysteresis, g.hysteresisUnit, g.equal, g.levels})
    control->setVisible(chosen);
  for (QWidget* control : std::initializer_list<QWidget*>{g.sensor, g.comparison, g.referenceEdit, g.hysteresis, g.levels})
    PaintFace(*control, filling ? clWindow : clYellow);
  for (QRadioButton* radio : {g.reference, g.curve}) PaintCaption(*radio, filling ? kFillingCaption : clYellow);
  if (!filling) editorChanged_ = true;
  if (!chosen) return;

  TNauriDataModule& module = DataModule();
  module.SelectSensor(g.sensor->currentData().toInt());
  const double reference = module.GetSensorLimit(slDefault);
  g.referenceEdit->SetLimit(2, module.GetSensorLimit(slMinimum));
  g.referenceEdit->SetLimit(1, module.GetSensorLimit(slMaximum));
  g.referenceEdit->SetPrecision(module.GetSensorLimit(slResolution));
  g.referenceEdit->SetDouble(reference);
  g.referenceUnit->setText(qyl::DecodeCodePage(module.SelectedSensorUnitText, module.Translator->CodePage()));
  // The curve starts flat at the sensor's default reference, so a curve opened for a new condition
  // has usable points. ShowCondition overwrites them when the stored condition has a curve.
  std::vector<double>& curve = CurveBuffer(group);
  std::fill(curve.begin(), curve.end(), reference);

  const bool analog = !module.IsDigitalSensorSelected();
  for (QWidget* control : std::initializer_list<QWidget*>{g.comparison, g.reference, g.curve, g.referenceEdit,
                                                          g.referenceUnit, g.curveButton})
    control->setVisible(analog);
  g.equal->setVisible(!analog);
  g.levels->setVisible(!analog);
  g.levels->clear();
  if (!analog) {
    // State texts are numbered from 1 and sensor values from the minimum: limits 0 and 1 give two
    // entries, with texts 1 and 2. At most kMaxStates entries are made.
    const int first = ItemInt(module.GetSensorLimit(slMinimum));
    const int last = std::min(ItemInt(module.GetSensorLimit(slMaximum)), first + kMaxStates - 1);
    for (int state = first; state <= last; ++state)
      g.levels->addItem(qyl::DecodeCodePage(module.GetDigitalStateText(state + 1), module.Translator->CodePage()));
  }

  TMsBaseData* conditionTable = Item(DataModule().Master, "RelazioniProgrammiComplessi");
  const int row = Tag(g.sensor);
  // After a user's choice the tag may still name the stored row, but its values belong to the
  // former sensor, so they are used only while filling.
  if (filling && row >= 0 && row < conditionTable->GetDetectedDimensionX()) {
    ShowCondition(group, analog);
  } else {
    g.comparison->setCurrentIndex(0);
    g.levels->setCurrentIndex(0);
    SetTag(g.curveButton, -1);
    if (analog) g.reference->setChecked(true);
    ShowHysteresisForm(group, !analog, 0);
  }
  // Both the reference edit and the curve button were made visible above; this call hides the one
  // that doesn't apply.
  if (analog) CheckRifV1Click(g.curve->isChecked() ? g.curve : g.reference);
}

// Unpacks one table row into the controls. The condition value holds the comparison, counted from
// 1, plus the curve flag; the reference is then a raw value, a state number or a curve row. The
// sensor must already be selected and the states listed, as ComboBoxV1Change does.
void TXYProgramsPage::ShowCondition(int group, bool analog) {
  ConditionGroup& g = conditions_[group];
  TMsBaseData* conditionTable = Item(DataModule().Master, "RelazioniProgrammiComplessi");
  const int row = Tag(g.sensor);
  const int condition = ItemInt(conditionTable->GetVectorField(row, XYCondition::kCondition));
  const int reference = ItemInt(conditionTable->GetVectorField(row, XYCondition::kReference));
  const int hysteresis = ItemInt(conditionTable->GetVectorField(row, XYCondition::kHysteresis));
  SetTag(g.curveButton, -1);
  if (!(condition & XYCondition::kCurveFlag)) {
    if (analog) {
      g.reference->setChecked(true);
      g.referenceEdit->SetDouble(ToUser(reference));
    } else {
      // States are stored from 1: a reference of 1 selects the first entry. StoreXYCondition adds
      // the 1 back.
      g.levels->setCurrentIndex(reference - 1);
    }
  } else if (!analog) {
    // A digital sensor has no curve controls, so this combination cannot be shown. The user is
    // told which condition it is (1 for V1), and filling goes on with the hysteresis field.
    qyl::Prompt().ShowMessage(qyl::PromptIcon::Error,
                              DataModule().Translator->GetComposedString(kTextCurveOfDigitalSensor,
                                                                         QString::number(group + 1)),
                              Text(kCaptionCurveOfDigitalSensor));
  } else if (IsCurveRow(reference)) {
    g.curve->setChecked(true);
    SetTag(g.curveButton, reference);
    TMsBaseData* curves = Item(DataModule().Master, "CurveRiferimenti");
    // The points are read with the table's own transformation off, because ToUser converts them by
    // the condition's sensor; with both, they would be converted twice.
    const qyl::forms::TransformationOff raw(curves->Transformation());
    std::vector<double>& curve = CurveBuffer(group);
    // Bounded by the buffer and by the table. Buffer points the table doesn't have keep the
    // default reference.
    const int points = std::min(static_cast<int>(curve.size()), curves->GetDetectedDimensionX());
    for (int point = 0; point < points; ++point) curve[point] = ToUser(curves->GetMatrixElement(reference, point));
  } else {
    // A curve row the table does not hold: the condition shows no curve.
    g.reference->setChecked(true);
  }
  // A stored comparison of 2 selects index 1. A 0, as stored for digital sensors, would give -1
  // and is clamped to the first entry.
  g.comparison->setCurrentIndex(std::clamp((condition & XYCondition::kComparisonMask) - 1, 0, g.comparison->count() - 1));
  // The flag in the stored value, not the kind of sensor, decides the form: the flag plus 30 shows
  // as a minimum time of 30 s.
  ShowHysteresisForm(group, hysteresis & XYCondition::kMinimumTimeFlag, hysteresis & ~XYCondition::kMinimumTimeFlag);
}

// A minimum time in seconds, or a hysteresis: a difference of raw `value` above the sensor's zero.
void TXYProgramsPage::ShowHysteresisForm(int group, bool minimumTime, int value) {
  ConditionGroup& g = conditions_[group];
  TNauriDataModule& module = DataModule();
  if (minimumTime) {
    g.hysteresisUnit->setText(QStringLiteral("s"));
    g.hysteresisLabel->setText(Text(kTextMinimumTime));
    g.hysteresis->SetLimit(2, 0);
    g.hysteresis->SetLimit(1, kMaxMinimumTimeEntry);
    g.hysteresis->SetPrecision(1);
    g.hysteresis->SetDouble(value);
    return;
  }
  g.hysteresisUnit->setText(qyl::DecodeCodePage(module.SelectedSensorUnitText, module.Translator->CodePage()));
  g.hysteresisLabel->setText(Text(kTextHysteresis));
  g.hysteresis->SetLimit(2, 0);
  g.hysteresis->SetLimit(1, module.GetSensorLimit(slMaxDelta));
  g.hysteresis->SetPrecision(module.GetSensorLimit(slResolution));
  // A difference must not carry the transformation's offset. With user = raw * 1.8 + 32 and a zero
  // of 32, a raw 5 becomes 41, and 41 - 32 shows a hysteresis of 9. StoreXYCondition adds the zero
  // again before converting back.
  g.hysteresis->SetDouble(ToUser(value) - module.SelectedSensorZero);
}

// Finds the group by its radio button and shows either the reference edit with its unit or the
// curve button. ComboBoxV1Change also calls it, since checking a radio button from code sends no
// clicked signal.
void TXYProgramsPage::CheckRifV1Click(QRadioButton* sender) {
  MarkChanged(sender);
  for (ConditionGroup& g : conditions_) {
    if (sender != g.reference && sender != g.curve) continue;
    const bool reference = sender == g.reference;
    g.referenceEdit->setVisible(reference);
    g.referenceUnit->setVisible(reference);
    g.curveButton->setVisible(!reference);
  }
}

void TXYProgramsPage::ButtonCurvaV1Click(int group) {
  ConditionGroup& g = conditions_[group];
  // A condition without a curve row will need a free one when stored, so the user learns of a full
  // table before drawing. The check reserves nothing; WriteCurve searches again.
  if (Tag(g.curveButton) == -1 && FindFreeCurve() < 0) {
    qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, Text(kTextNoFreeCurve), Text(kCaptionNoFreeCurve));
    return;
  }
  if (!HasSensor(group)) return;
  // The selected sensor is shared by both conditions, and the other one may have been handled
  // last.
  DataModule().SelectSensor(g.sensor->currentData().toInt());
  std::vector<double>& curve = CurveBuffer(group);
  bool accepted;
  {
    TFormCurvaRif dialog(DataModule(), -1, curve.data(), this);
    // The dialog edits as many points as the curves have; the buffer holds them all.
    if (dialog.FPointCount > static_cast<int>(curve.size())) return;
    accepted = qyl::Prompt().RunDialog(dialog) == QDialog::Accepted;
  }
  // Accepting only marks the editor as changed. The points stay in the buffer until WriteCurve
  // puts them into the table.
  if (accepted) MarkChanged(g.curve);
}

// Caps the minimum time of a digital sensor; an analog hysteresis is bounded by the edit's own
// limits. The visible list of states tells the two apart.
void TXYProgramsPage::EditIsteresiV1Exit(int group) {
  if (Updating()) return;
  ConditionGroup& g = conditions_[group];
  // Digital sensors show their states.
  if (!g.levels->isHidden() && g.hysteresis->GetDouble() > XYCondition::kMaxMinimumTime) g.hysteresis->SetDouble(XYCondition::kMaxMinimumTime);
  MarkChanged(g.hysteresis);
}

// Shows the controls that fit the device: the output box for both kinds, the level for a power
// unit, dose and interval for a pump module. Like ComboBoxV1Change, it serves both the user's
// choice and the filling of the editor.
void TXYProgramsPage::ComboBoxA1Change(int group) {
  ActionGroup& g = actions_[group];
  const bool filling = Updating();
  const int device = ActionDevice(group);
  const bool pumps = IsPumpModuleAction(group);
  g.output->setVisible(device >= 0);
  g.level->setVisible(device >= 0 && !pumps);
  for (QWidget* control : std::initializer_list<QWidget*>{g.dose, g.every, g.interval}) control->setVisible(device >= 0 && pumps);
  for (QWidget* control : std::initializer_list<QWidget*>{g.device, g.output, g.level, g.dose, g.interval})
    PaintFace(*control, filling ? clWindow : clYellow);
  if (!filling) editorChanged_ = true;
  if (device < 0) return;
  // FillActionElements appends, so the former device's elements must go first.
  g.output->clear();
  FillActionElements(group, device, pumps);
}

// Lists the device's pumps or outputs and sets the action's values. The tag names a row of the
// table that matches the stored device's kind. Once the user picks another device it may belong to
// the other table, so it is read only while Updating() is true; otherwise defaults apply.
void TXYProgramsPage::FillActionElements(int group, int device, bool pumpModule) {
  ActionGroup& g = actions_[group];
  TNauriDataModule& module = DataModule();
  const int row = Tag(g.device);
  if (pumpModule) {
    TMsBaseData* modules = Item(DataModule().Master, "DefinizionePompe");
    const int address = ItemInt(modules->GetVectorField(device, ModuleDefinition::kAddress));
    const int pumps = ItemInt(modules->GetVectorField(device, ModuleDefinition::kCount));
    // Element 0 is the name of the module itself, so pump 0, labelled A, takes element 1. Outputs
    // follow the same numbering.
    for (int pump = 0; pump < pumps; ++pump)
      g.output->addItem(qyl::forms::ElementLabel(QChar('A' + pump), module.GetElementName(address, pump + 1)));
    TMsBaseData* table = Item(DataModule().Master, "PompeProgrammiComplessi");
    const bool shown = Updating() && row >= 0 && row < table->GetDetectedDimensionX();
    g.output->setCurrentIndex(shown ? ItemInt(table->GetVectorField(row, XYDose::kPump)) : 0);
    g.dose->SetDouble(shown ? table->GetVectorField(row, XYDose::kMillilitres) : 1);
    // The picker shows hours and minutes, so odd seconds are dropped: 3690 s becomes 3660 s, shown
    // as 01h.01m.
    qyl::forms::SetPickerSeconds(*g.interval,
                                   shown ? WholeMinutes(ItemInt(table->GetVectorField(row, XYDose::kInterval))) : 0);
    return;
  }
  module.SelectPowerUnit(device);
  const int address = ItemInt(module.GetPowerUnitDefinition(device, 0));
  const int outputs = ItemInt(module.GetPowerUnitDefinition(device, 1));
  for (int output = 0; output < outputs; ++output)
    g.output->addItem(qyl::forms::ElementLabel(QChar('1' + output), module.GetElementName(address, output + 1)));
  TMsBaseData* table = Item(DataModule().Master, "UsciteProgrammiComplessi");
  const bool shown = Updating() && row >= 0 && row < table->GetDetectedDimensionX();
  const int state = shown ? ItemInt(table->GetVectorField(row, XYOutput::kState)) : 0;
  // One value holds both settings: the output index, counted from 0, under the mask and the level
  // in a flag. The flag plus 2 means the third output with the second level entry.
  g.output->setCurrentIndex(state & XYOutput::kOutputMask);
  g.level->setCurrentIndex(state & XYOutput::kOnFlag ? 1 : 0);
}

// In this table a curve is a Y row and its points run along X, so row numbers are checked against
// the Y dimension.
bool TXYProgramsPage::IsCurveRow(int row) const {
  return row >= 0 && row < Item(DataModule().Master, "CurveRiferimenti")->GetDetectedDimensionY();
}

// A curve row is free when its raw point 0 lies below kFreeLimit; the other points don't matter. A
// row outside the table is not free.
bool TXYProgramsPage::IsFreeCurve(int row) const {
  TMsBaseData* curves = Item(DataModule().Master, "CurveRiferimenti");
  const qyl::forms::TransformationOff raw(curves->Transformation());
  return IsCurveRow(row) && curves->GetMatrixElement(row, 0) < ReferenceCurve::kFreeLimit;
}

// Returns the first free row without claiming it: a second call gives the same row until a point 0
// at or above the limit is written there. With rows 2 and 3 free, V1 stores its curve in 2 and V2
// then finds 3.
int TXYProgramsPage::FindFreeCurve() const {
  const int rows = Item(DataModule().Master, "CurveRiferimenti")->GetDetectedDimensionY();
  for (int row = 0; row < rows; ++row)
    if (IsFreeCurve(row)) return row;
  return -1;
}

int TXYProgramsPage::FreeCurveCount() const {
  const int rows = Item(DataModule().Master, "CurveRiferimenti")->GetDetectedDimensionY();
  int free = 0;
  for (int row = 0; row < rows; ++row) free += IsFreeCurve(row);
  return free;
}

// Tags of -1, rows outside the table and rows already freed are dropped. If both conditions refer
// to row 4, it is listed once, so a count of these rows is not too high.
std::vector<int> TXYProgramsPage::HeldCurves() const {
  std::vector<int> held;
  for (const ConditionGroup& g : conditions_) {
    const int row = Tag(g.curveButton);
    if (IsCurveRow(row) && !IsFreeCurve(row) && std::find(held.begin(), held.end(), row) == held.end())
      held.push_back(row);
  }
  return held;
}

void TXYProgramsPage::FreeHeldCurves() {
  TMsBaseData* curves = Item(DataModule().Master, "CurveRiferimenti");
  const qyl::forms::TransformationOff raw(curves->Transformation());
  // Writing point 0 is enough to free a row. The tags stay, but HeldCurves no longer lists these
  // rows. The points shown in the editor are unaffected, as they live in the curve buffers, and
  // WriteCurve can use the freed rows again.
  for (int row : HeldCurves()) curves->SetMatrixElement(row, 0, ReferenceCurve::kFree);
}

// The condition's curve into the first free row, point 0, which marks the row used, last.
bool TXYProgramsPage::WriteCurve(int group, int& row) {
  row = FindFreeCurve();
  if (row < 0) return false;
  TMsBaseData* curves = Item(DataModule().Master, "CurveRiferimenti");
  const qyl::forms::TransformationOff raw(curves->Transformation());
  const std::vector<double>& curve = CurveBuffer(group);
  const int points = std::min(static_cast<int>(curve.size()), curves->GetDetectedDimensionX());
  // Converts by the selected sensor, so StoreXYCondition selects it before the call.
  for (int point = points - 1; point >= 0; --point) curves->SetMatrixElement(row, point, ToDevice(curve[point]));
  return true;
}

// Writes one condition at `row` and moves `row` on; without a sensor it does neither, so the rows
// have no gaps. With V1 empty, V2 takes the first row and shows as V1 when the program is loaded
// again.
void TXYProgramsPage::StoreXYCondition(int group, int& row) {
  if (!HasSensor(group)) return;
  ConditionGroup& g = conditions_[group];
  TNauriDataModule& module = DataModule();
  TMsBaseData* table = Item(DataModule().Master, "RelazioniProgrammiComplessi");
  const int sensor = g.sensor->currentData().toInt();
  // Must come before the kind of sensor is asked for and before ToDevice, which would otherwise
  // use the sensor of the other condition.
  module.SelectSensor(sensor);
  table->SetVectorField(row, XYCondition::kSensor, sensor);
  const bool analog = !module.IsDigitalSensorSelected();
  const bool curve = analog && UsesCurve(group);
  // The second comparison with a curve is stored as the curve flag plus 2. A digital condition
  // stores 0, as it is compared with its state alone.
  table->SetVectorField(row, XYCondition::kCondition,
                        (curve ? XYCondition::kCurveFlag : 0) + (analog ? g.comparison->currentIndex() + 1 : 0));
  if (curve) {
    int curveRow;
    if (WriteCurve(group, curveRow))
      table->SetVectorField(row, XYCondition::kReference, curveRow);
    else
      qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, Text(kTextNoFreeCurve), Text(kCaptionNoFreeCurve));
  } else {
    table->SetVectorField(row, XYCondition::kReference,
                          analog ? ToDevice(g.referenceEdit->GetDouble()) : g.levels->currentIndex() + 1);
  }
  if (analog) {
    // A difference above the sensor's zero; the table rounds it to the nearest raw unit.
    table->SetVectorField(row, XYCondition::kHysteresis,
                          ToDevice(g.hysteresis->GetDouble() + module.SelectedSensorZero));
  } else {
    // Applied here too, for a value whose field has not been left yet. The cap has to stay below
    // the minimum time flag, or the addition would disturb the flag.
    if (g.hysteresis->GetDouble() > XYCondition::kMaxMinimumTime) g.hysteresis->SetDouble(XYCondition::kMaxMinimumTime);
    table->SetVectorField(row, XYCondition::kHysteresis, std::lround(g.hysteresis->GetDouble()) + XYCondition::kMinimumTimeFlag);
  }
  ++row;
}

// Outputs and dosings go to separate tables, each with its own row counter, and an empty action
// advances neither. With counters at 10 and 20, a pump in A1, an output in A2 and a pump in A3
// take dosing rows 20 and 21 and output row 10. Shown again, the output comes first, as A1.
void TXYProgramsPage::StoreXYAction(int group, int& outputRow, int& dosingRow) {
  const int device = ActionDevice(group);
  if (device < 0) return;
  const ActionGroup& g = actions_[group];
  if (IsPumpModuleAction(group)) {
    TMsBaseData* table = Item(DataModule().Master, "PompeProgrammiComplessi");
    table->SetVectorField(dosingRow, XYDose::kModule, device);
    table->SetVectorField(dosingRow, XYDose::kPump, g.output->currentIndex());
    table->SetVectorField(dosingRow, XYDose::kMillilitres, g.dose->GetDouble());
    table->SetVectorField(dosingRow, XYDose::kInterval, WholeMinutes(qyl::forms::PickerSeconds(*g.interval)));
    ++dosingRow;
    return;
  }
  TMsBaseData* table = Item(DataModule().Master, "UsciteProgrammiComplessi");
  // The device number is the definition table's row from the item data, not the list index;
  // ShowConditionsAndActions looks it up the same way.
  table->SetVectorField(outputRow, XYOutput::kPowerUnit, device);
  table->SetVectorField(outputRow, XYOutput::kState,
                        g.output->currentIndex() + (g.level->currentIndex() == 1 ? XYOutput::kOnFlag : 0));
  ++outputRow;
}
