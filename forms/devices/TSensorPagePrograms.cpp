// The programs of the sensor page: the tabs of both variants, an analog program's fixed reference
// or daily curve and its differences, a level program's state and times, inserting, deleting and
// unlocking programs.
#include <QComboBox>
#include <QPainter>
#include <QTabBar>
#include <QTimeEdit>
#include <QToolTip>

#include "data/TMsBaseData.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "tag/Tag.h"
#include "datamodule/TimeEncodings.h"
#include "datamodule/layouts/SensorTables.h"
#include "forms/common/RowTabs.h"
#include "forms/common/TFormCurvaRif.h"
#include "forms/common/TimePicker.h"
#include "forms/common/TransformationOff.h"
#include "forms/devices/SensorPrograms.h"
#include "forms/devices/TSensorPage.h"
#include "prompt/PromptService.h"
#include "ui_TSensorPage.h"

using namespace qyl::devices;
using namespace qyl::forms;
using qyl::forms::TransformationOff;

namespace {

constexpr int kFloodSensor = 7;
constexpr int kLockImage = 14;
// The text and caption constants are numbers handed to Text() for the message boxes below.
constexpr int kTextNoFreeProgram = 262;
constexpr int kCaptionNoFreeProgram = 263;
constexpr int kTextConfirmDelete = 264;
constexpr int kCaptionConfirmDelete = 265;
constexpr int kTextCurveNotValid = 266;
constexpr int kCaptionCurve = 213;
constexpr int kCaptionNoFreeCurve = 267;
constexpr int kTextNoFreeCurve = 268;
// The highest raw difference one byte can hold; EditDeltaMinDataChange refuses anything above it.
constexpr int kLastRawByte = 255;

}  // namespace

// Meant to run once per page: connect() does not drop duplicates here, so a second call would make
// each handler run twice.
void TSensorPage::ConnectProgramControls() {
  ui_->TimeMaxProg->setDisplayFormat(HoursMinutesSecondsFormat());
  ui_->NumericMinProg->SetLimit(1, kMaxMinimumDuration);
  ui_->NumericMinProg->SetLimit(2, 0);
  connect(ui_->TabControlProgSensoriA, &QTabBar::currentChanged, this, &TSensorPage::TabControlProgSensoriAChange);
  connect(ui_->TabControlProgSensoriD, &QTabBar::currentChanged, this, &TSensorPage::TabControlProgSensoriDChange);
  // The page paints the level tabs itself in eventFilter, which only sees the bar's paint events
  // through this filter.
  ui_->TabControlProgSensoriD->installEventFilter(this);
  ui_->EditRif->OnDataChange = [this](TNumericEditEx* sender, double& value, double old, bool& abort) {
    EditRifDataChange(sender, value, old, abort);
  };
  // The tag is the program field the edit writes. Both edits share one handler, which tells them
  // apart by this tag alone, so a new difference edit needs its own tag.
  qyl::forms::SetTag(ui_->EditDeltaMin, SensorProgram::kDeltaMin);
  qyl::forms::SetTag(ui_->EditDeltaMax, SensorProgram::kDeltaMax);
  for (TNumericEditEx* edit : {ui_->EditDeltaMin, ui_->EditDeltaMax})
    edit->OnDataChange = [this](TNumericEditEx* sender, double& value, double old, bool& abort) {
      EditDeltaMinDataChange(sender, value, old, abort);
    };
  // Clicks come from the user only: a check the page makes runs no handler.
  connect(ui_->RadioButtonRif, &QRadioButton::clicked, this, &TSensorPage::RadioButtonRifClick);
  connect(ui_->RadioButtonCurva, &QRadioButton::clicked, this, &TSensorPage::RadioButtonRifClick);
  connect(ui_->ButtonModificaCurva, &QPushButton::clicked, this, &TSensorPage::ButtonModificaCurvaClick);
  connect(ui_->TimeMaxProg, &QTimeEdit::timeChanged, this, &TSensorPage::TimeMaxProgChange);
  // QComboBox::activated comes from the user's choice only, so filling the list and setting its
  // index in TabControlProgSensoriDChange writes nothing back.
  connect(ui_->ComboLivello, &QComboBox::activated, this, &TSensorPage::ComboLivelloChange);
  connect(ui_->NumericMinProg, &QLineEdit::editingFinished, this, &TSensorPage::NumericMinProgExit);
  const std::pair<QToolButton*, QAction*> buttons[] = {
      {ui_->ButtonProgInsertA, ui_->ActionProgInsert}, {ui_->ButtonProgDeleteA, ui_->ActionProgDelete},
      {ui_->ButtonProgInsertD, ui_->ActionProgInsert}, {ui_->ButtonProgDeleteD, ui_->ActionProgDelete},
      {ui_->ButtonProgUnlock, ui_->ActionProgUnlock}};
  // The insert and delete buttons of both variants share one action each, so enabling or disabling
  // the action affects both pages at once, and the buttons need no click handler of their own.
  for (const auto& [button, action] : buttons) button->setDefaultAction(action);
  connect(ui_->ActionProgInsert, &QAction::triggered, this, &TSensorPage::ActionProgInsertExecute);
  connect(ui_->ActionProgDelete, &QAction::triggered, this, &TSensorPage::ActionProgDeleteExecute);
  connect(ui_->ActionProgDuplicate, &QAction::triggered, this, &TSensorPage::ActionProgDuplicateExecute);
  connect(ui_->ActionProgUnlock, &QAction::triggered, this, &TSensorPage::ActionProgUnlockExecute);
}

// Returning true for the paint event keeps QTabBar from drawing its own tabs over the ones painted
// here. The painter is opened on the bar itself, which Qt allows only while that widget's paint
// event is being handled. Other events go on to the base class.
bool TSensorPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->TabControlProgSensoriD && event->type() == QEvent::Paint) {
    QTabBar& tabs = *ui_->TabControlProgSensoriD;
    QPainter painter(&tabs);
    for (int i = 0; i < tabs.count(); ++i) TabControlProgSensoriDDrawTab(painter, i, tabs.tabRect(i), i == tabs.currentIndex());
    return true;
  }
  return TDevicePage::eventFilter(watched, event);
}

// The tab's program row, -1 when the current tab shows none of ProgrammiUscite.
int TSensorPage::CurrentProgramRow(const QTabBar& tabs) const {
  const int row = qyl::forms::TabRow(tabs, tabs.currentIndex());
  return IsProgramRow(row) ? row : -1;
}

// Fills the analog page from the current tab's program. An index without a program row, such as -1
// for an empty bar, leaves the page and sensorProgramRow_ as they were.
void TSensorPage::TabControlProgSensoriAChange() {
  const int row = CurrentProgramRow(*ui_->TabControlProgSensoriA);
  if (row < 0) return;
  // Set before the mode methods run: they take the program from this field, as do the edit
  // handlers.
  sensorProgramRow_ = row;
  const UpdatingGuard guard(*this);
  // The mode comes from the program's own flag, so the method called always matches what is
  // stored. ShowCurveMode then only loads the curve's row and ShowReferenceMode only shows the
  // reference; neither writes to the program when tabs are changed.
  if (ProgramField(row, SensorProgram::kControl) & SensorProgram::kCurveFlag) {
    ShowCurveMode();
    ui_->RadioButtonCurva->setChecked(true);
  } else {
    ShowReferenceMode();
    ui_->RadioButtonRif->setChecked(true);
  }
  TMsBaseData* programs = Item(DataModule().Master, "ProgrammiUscite");
  // The stored limits include the sensor's zero, while the edits show plain differences. With a
  // zero of 2, a field that reads 5 shows as 3, and EditDeltaMinDataChange adds the 2 back before
  // it stores.
  const double zero = DataModule().SelectedSensorZero;
  ui_->EditDeltaMin->SetDouble(programs->GetVectorField(row, SensorProgram::kDeltaMin) - zero);
  ui_->EditDeltaMax->SetDouble(programs->GetVectorField(row, SensorProgram::kDeltaMax) - zero);
  FillProgramOutputs(*ui_->StringGridUsciteSensoreA, row);
}

// The reference edit in reference mode, the curve button in curve mode; the focus on the mode.
void TSensorPage::ShowModeControls(bool curve) {
  for (QWidget* control : std::initializer_list<QWidget*>{ui_->LabelRif, ui_->EditRif, ui_->LabelUMRif})
    control->setVisible(!curve);
  ui_->ButtonModificaCurva->setVisible(curve);
  (curve ? ui_->RadioButtonCurva : ui_->RadioButtonRif)->setFocus();
}

// Shows the fixed reference and, if the program is still in curve mode, first takes it out of that
// mode: the saved reference goes back, the flag is cleared and the curve is released. Called for a
// program already in reference mode, it only updates the controls.
void TSensorPage::ShowReferenceMode() {
  ShowModeControls(false);
  // With no curve row set, ButtonModificaCurvaClick reports an invalid curve instead of opening
  // the last one.
  referenceCurveRow_ = -1;
  const int row = sensorProgramRow_;
  if (!IsProgramRow(row)) return;
  TMsBaseData* programs = Item(DataModule().Master, "ProgrammiUscite");
  const int control = ProgramField(row, SensorProgram::kControl);
  if (control & SensorProgram::kCurveFlag) {
    int curve;
    {
      // In curve mode the reference field holds a curve's row number, which the sensor's
      // transformation would distort. The block ends before the saved reference is written, since
      // that value was read with the transformation on.
      const TransformationOff raw(DataModule().SelectedSensorTransformation);
      curve = ProgramField(row, SensorProgram::kReference);
    }
    // The saved reference goes in before the program leaves curve mode, so the controller never
    // takes the curve's row number for a reference.
    programs->SetVectorField(row, SensorProgram::kReference, savedReference_);
    programs->SetVectorField(row, SensorProgram::kControl, control & ~SensorProgram::kCurveFlag);
    // The curve is released only if no other used program follows it; a duplicated program shares
    // the curve of its source. One that is free already, as after a cancelled first edit, needs no
    // write.
    if (!IsFreeCurve(curve) && !IsCurveShared(curve, row)) FreeCurve(curve);
  }
  ui_->EditRif->SetDouble(programs->GetVectorField(row, SensorProgram::kReference));
}

// Shows the curve controls and, for a program not yet in curve mode, gives it the first free curve
// and opens the editor on it. If no curve is free, the program stays in reference mode and the
// radio button is set back to match.
void TSensorPage::ShowCurveMode() {
  ShowModeControls(true);
  const int row = sensorProgramRow_;
  if (!IsProgramRow(row)) return;
  TMsBaseData* programs = Item(DataModule().Master, "ProgrammiUscite");
  const int control = ProgramField(row, SensorProgram::kControl);
  {
    const TransformationOff raw(DataModule().SelectedSensorTransformation);
    // This is a curve row only if the flag is set. Otherwise the field still holds the fixed
    // reference, and both paths below replace the value before it is used.
    referenceCurveRow_ = ProgramField(row, SensorProgram::kReference);
  }
  if (control & SensorProgram::kCurveFlag) return;
  const int curve = FindFreeCurve();
  if (curve < 0) {
    qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, Text(kTextNoFreeCurve), Text(kCaptionNoFreeCurve));
    referenceCurveRow_ = -1;
    ShowReferenceMode();
    ui_->RadioButtonRif->setChecked(true);
    return;
  }
  // The flag goes in before the row number, the reverse of the order in ShowReferenceMode, so that
  // here too a row number never stands in the field without the flag that marks it as one.
  programs->SetVectorField(row, SensorProgram::kControl, control | SensorProgram::kCurveFlag);
  {
    const TransformationOff raw(DataModule().SelectedSensorTransformation);
    programs->SetVectorField(row, SensorProgram::kReference, curve);
  }
  referenceCurveRow_ = curve;
  // The curve row still counts as free at this point, as nothing has been written to it. The
  // editor has to store it, and ButtonModificaCurvaClick undoes the switch if it does not.
  ButtonModificaCurvaClick();
}

// Returns the lowest free row, or -1. It reserves nothing: the same row is found again until a
// curve is stored in it.
int TSensorPage::FindFreeCurve() {
  TMsBaseData* curves = Item(DataModule().Master, "CurveRiferimenti");
  const int rows = curves->GetDetectedDimensionY();
  for (int row = 0; row < rows; ++row)
    if (IsFreeCurve(row)) return row;
  return -1;
}

bool TSensorPage::IsCurveRow(int curve) const {
  return curve >= 0 && curve < Item(DataModule().Master, "CurveRiferimenti")->GetDetectedDimensionY();
}

// A curve is free when the first element of its row lies below kFreeLimit, compared as a raw
// number. The row is checked first, so a number outside the table is simply not free and is never
// used to read an element.
bool TSensorPage::IsFreeCurve(int curve) const {
  const TransformationOff raw(Item(DataModule().Master, "CurveRiferimenti")->Transformation());
  return IsCurveRow(curve) && Item(DataModule().Master, "CurveRiferimenti")->GetMatrixElement(curve, 0) < ReferenceCurve::kFreeLimit;
}

// Another used program in curve mode follows the curve.
bool TSensorPage::IsCurveShared(int curve, int program) const {
  const int sensors = Item(DataModule().Master, "DefinizioneSensori")->GetDetectedDimensionX();
  const int rows = Item(DataModule().Master, "ProgrammiUscite")->GetDetectedDimensionX();
  // Covers the whole scan, because the reference fields are compared with a curve's row number and
  // have to be read raw.
  const TransformationOff raw(DataModule().SelectedSensorTransformation);
  for (int row = 0; row < rows; ++row) {
    if (row == program) continue;
    const int control = ProgramField(row, SensorProgram::kControl);
    // A sensor number below the number of sensors marks a used program: with 8 sensors, 0 to 7 are
    // used and 8 or more is a free row. Without this test a deleted program could hold on to a
    // curve.
    if ((control & SensorProgram::kSensorMask) < sensors && (control & SensorProgram::kCurveFlag) &&
        ProgramField(row, SensorProgram::kReference) == curve)
      return true;
  }
  return false;
}

// Does not look for other programs on the curve; the caller asks IsCurveShared first. A number
// outside the table is ignored.
void TSensorPage::FreeCurve(int curve) {
  if (IsCurveRow(curve)) Item(DataModule().Master, "CurveRiferimenti")->SetMatrixElement(curve, 0, ReferenceCurve::kFree);
}

void TSensorPage::RadioButtonRifClick() {
  // ShowCurveMode can open a message box or the curve editor, and the handler is still running
  // while they are up. The flag drops a click that arrives in that time, so one switch cannot
  // start inside another.
  if (referenceBusy_ || !IsProgramRow(sensorProgramRow_)) return;
  referenceBusy_ = true;
  if (ui_->RadioButtonRif->isChecked()) {
    ShowReferenceMode();
  } else {
    // Read before ShowCurveMode puts a curve's row number in the same field. It is kept in the
    // transformed unit, the one ShowReferenceMode writes it back in.
    savedReference_ =
        Item(DataModule().Master, "ProgrammiUscite")->GetVectorField(sensorProgramRow_, SensorProgram::kReference);
    ShowCurveMode();
  }
  referenceBusy_ = false;
}

// Edits the curve in referenceCurveRow_, both for the button and for a curve ShowCurveMode has
// just assigned. Cancelling has two outcomes: a curve stored earlier stays in use, while one that
// is still free sends the program back to its fixed reference.
void TSensorPage::ButtonModificaCurvaClick() {
  const int curve = referenceCurveRow_;
  if (!IsCurveRow(curve)) {
    qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, Text(kTextCurveNotValid), Text(kCaptionCurve));
    return;
  }
  bool accepted;
  {
    // The inner block destroys the dialog before the curve is examined again.
    TFormCurvaRif dialog(DataModule(), curve, nullptr, this);
    accepted = qyl::Prompt().RunDialog(dialog) == QDialog::Accepted;
  }
  if (!accepted && IsFreeCurve(curve)) {
    // The new curve was never stored: the program goes back to its fixed reference.
    ShowReferenceMode();
    ui_->RadioButtonRif->setChecked(true);
  }
}

// The value goes in as shown, with the sensor's transformation on, matching the read in
// ShowReferenceMode. It never sets abort, so no value is refused here.
void TSensorPage::EditRifDataChange(TNumericEditEx*, double& value, double, bool&) {
  const int row = sensorProgramRow_;
  if (IsProgramRow(row)) Item(DataModule().Master, "ProgrammiUscite")->SetVectorField(row, SensorProgram::kReference, value);
}

// Turns the difference shown into the raw byte to store: the sensor's zero is added, the
// transformation is reversed if there is one, and the result is rounded. Setting abort refuses the
// value, also when the reverse transformation fails.
void TSensorPage::EditDeltaMinDataChange(TNumericEditEx* sender, double& value, double, bool& abort) {
  const int row = sensorProgramRow_;
  if (!IsProgramRow(row)) return;
  TNauriDataModule& module = DataModule();
  // The device holds a raw difference of one byte: a value whose raw form lies outside is refused.
  double raw = value + module.SelectedSensorZero;
  if (module.SelectedSensorTransformation && module.SelectedSensorTransformation->AntiTransform(raw, &raw) != 0) {
    abort = true;
    return;
  }
  // The range is tested after rounding: 255.4 becomes 255 and is accepted, 255.6 becomes 256 and
  // is refused; at the low end -0.4 becomes 0 and passes, -0.5 becomes -1 and does not.
  const long difference = std::lround(raw);
  if (difference < 0 || difference > kLastRawByte) {
    abort = true;
    return;
  }
  // The number is raw already; with the transformation on, the write would convert it a second
  // time.
  const TransformationOff off(module.SelectedSensorTransformation);
  Item(DataModule().Master, "ProgrammiUscite")->SetVectorField(row, qyl::forms::Tag(sender), difference);
}

// Fills the level page from the current tab's program. Here the reference field holds a state
// number counted from 1, not a measured value.
void TSensorPage::TabControlProgSensoriDChange() {
  const int row = CurrentProgramRow(*ui_->TabControlProgSensoriD);
  if (row < 0) return;
  sensorProgramRow_ = row;
  const UpdatingGuard guard(*this);
  TNauriDataModule& module = DataModule();
  // A flood program holds no maximum time: one it holds is cleared as it shows, the only write of
  // the fill.
  const bool flood = module.SelectedSensorType == kFloodSensor;
  const auto code = static_cast<uint16_t>(ProgramField(row, SensorProgram::kMaxActivation));
  if (flood && code != 0) Item(DataModule().Master, "ProgrammiUscite")->SetVectorField(row, SensorProgram::kMaxActivation, 0);
  SetPickerSeconds(*ui_->TimeMaxProg, flood ? 0 : static_cast<int>(TimeCodeToMilliseconds(code) / 1000));
  const int states = LevelStateCount();
  QComboBox& levels = *ui_->ComboLivello;
  levels.clear();
  {
    const TransformationOff raw(module.SelectedSensorTransformation);
    for (int state = 1; state <= states; ++state) levels.addItem(CodePageText(module.GetDigitalStateText(state)));
    const int reference = ProgramField(row, SensorProgram::kReference);
    // State 1 is list entry 0, so a stored 3 selects entry 2. A reference outside 1 to states
    // selects nothing, rather than showing a state the program does not hold.
    levels.setCurrentIndex(reference >= 1 && reference <= states ? reference - 1 : -1);
  }
  ui_->NumericMinProg->SetDouble(Item(DataModule().Master, "ProgrammiUscite")->GetVectorField(row, SensorProgram::kDeltaMin));
  FillProgramOutputs(*ui_->StringGridUsciteSensoreD, row);
}

// Stores the picker's time as a 16-bit time code. MaxActivationCode also gets the stored code and
// may return none, in which case the picker goes back to the stored time.
void TSensorPage::TimeMaxProgChange() {
  const int row = sensorProgramRow_;
  if (!IsProgramRow(row)) return;
  const auto stored = static_cast<uint16_t>(ProgramField(row, SensorProgram::kMaxActivation));
  const std::optional<uint16_t> code = MaxActivationCode(ui_->TimeMaxProg->time(), stored);
  if (!code) {
    // Setting the picker emits timeChanged, which would call this handler again from within
    // itself.
    const QSignalBlocker quiet(ui_->TimeMaxProg);
    SetPickerSeconds(*ui_->TimeMaxProg, static_cast<int>(TimeCodeToMilliseconds(stored) / 1000));
    return;
  }
  // An unchanged code is not written, so setting the picker to the time already stored causes no
  // write.
  if (*code != stored) Item(DataModule().Master, "ProgrammiUscite")->SetVectorField(row, SensorProgram::kMaxActivation, *code);
}

void TSensorPage::ComboLivelloChange() {
  const int row = sensorProgramRow_;
  const int entry = ui_->ComboLivello->currentIndex();
  // Entry -1 means nothing is selected. The upper test keeps the stored state between 1 and
  // LevelStateCount().
  if (!IsProgramRow(row) || entry < 0 || entry >= LevelStateCount()) return;
  const TransformationOff raw(DataModule().SelectedSensorTransformation);
  Item(DataModule().Master, "ProgrammiUscite")->SetVectorField(row, SensorProgram::kReference, entry + 1);
}

// Runs when editing ends, not at each key, so a half-typed number is never stored. MinimumDuration
// turns the entry into whole seconds, and the edit is set to that result if it differs.
void TSensorPage::NumericMinProgExit() {
  const int row = sensorProgramRow_;
  if (!IsProgramRow(row)) return;
  TNumericEditEx& edit = *ui_->NumericMinProg;
  const int seconds = MinimumDuration(edit.GetDouble());
  if (edit.GetDouble() != seconds) edit.SetDouble(seconds);
  const TransformationOff raw(DataModule().SelectedSensorTransformation);
  if (ProgramField(row, SensorProgram::kDeltaMin) == seconds) return;
  Item(DataModule().Master, "ProgrammiUscite")->SetVectorField(row, SensorProgram::kDeltaMin, seconds);
}

// The first program row naming no sensor, -1 when every row is used.
int TSensorPage::FindFreeProgram() const {
  // The sensor count is the border between used and free rows, the same test IsCurveShared makes.
  const int sensors = Item(DataModule().Master, "DefinizioneSensori")->GetDetectedDimensionX();
  const int rows = Item(DataModule().Master, "ProgrammiUscite")->GetDetectedDimensionX();
  for (int row = 0; row < rows; ++row)
    if ((ProgramField(row, SensorProgram::kControl) & SensorProgram::kSensorMask) >= sensors) return row;
  // The message is shown here, so callers only need to stop on -1.
  qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, Text(kTextNoFreeProgram), Text(kCaptionNoFreeProgram));
  return -1;
}

// Sets up a free program row for the sensor selected in the tree. An analog program starts with
// the sensor's default limit as its reference, a level program with state 1; both start with zero
// differences and no maximum time.
void TSensorPage::ActionProgInsertExecute() {
  const QTreeWidgetItem* node = ui_->TreeViewSensori->currentItem();
  if (!node) return;
  const int sensor = qyl::forms::NodeData(node);
  const int row = FindFreeProgram();
  if (row < 0) return;
  TNauriDataModule& module = DataModule();
  TMsBaseData* programs = Item(DataModule().Master, "ProgrammiUscite");
  // The sensor field marks the row used: it goes last.
  if (!module.IsDigitalSensorSelected())
    programs->SetVectorField(row, SensorProgram::kReference, module.GetSensorLimit(qyl::datamodule::slDefault));
  {
    // State 1 and the zero differences are raw numbers. The default limit above is written outside
    // this block, with the transformation on.
    const TransformationOff raw(module.SelectedSensorTransformation);
    if (module.IsDigitalSensorSelected()) programs->SetVectorField(row, SensorProgram::kReference, 1);
    programs->SetVectorField(row, SensorProgram::kDeltaMin, 0);
    programs->SetVectorField(row, SensorProgram::kDeltaMax, 0);
  }
  programs->SetVectorField(row, SensorProgram::kMaxActivation, 0);
  // Writes the sensor number alone, so control bits left from an earlier program in this row, the
  // curve flag among them, are cleared.
  programs->SetVectorField(row, SensorProgram::kControl, sensor & SensorProgram::kSensorMask);
  RefreshSensorPage(row);
}

// Deleting frees the row, then its curve, then its output links. No is the default answer, and any
// answer but Yes leaves all of it unchanged.
void TSensorPage::ActionProgDeleteExecute() {
  if (qyl::Prompt().AskWithDefault(qyl::PromptIcon::Question, Text(kTextConfirmDelete), Text(kCaptionConfirmDelete),
                                   qyl::pbYes | qyl::pbNo, qyl::pbNo) != qyl::pbYes)
    return;
  const int row = sensorProgramRow_;
  if (IsProgramRow(row)) {
    TMsBaseData* programs = Item(DataModule().Master, "ProgrammiUscite");
    // Filling the sensor field with ones gives a number that names no sensor, which is what
    // FindFreeProgram looks for. The other bits stay, because ShowReferenceMode still needs the
    // curve flag to find and release the curve.
    programs->SetVectorField(row, SensorProgram::kControl,
                             ProgramField(row, SensorProgram::kControl) | SensorProgram::kSensorMask);
    if (!DataModule().IsDigitalSensorSelected()) ShowReferenceMode();
    // The output links name their program by row. Any left behind would attach to the next program
    // inserted in this row.
    TMsBaseData* links = Item(DataModule().Master, "UsciteProgrammiSensori");
    const int count = links->GetDetectedDimensionX();
    for (int link = 0; link < count; ++link)
      if ((ItemInt(links->GetVectorField(link, SensorProgramOutput::kProgram)) &
           SensorProgramOutput::kProgramMask) == row)
        links->SetVectorField(link, SensorProgramOutput::kProgram, SensorProgramOutput::kFree);
  }
  RefreshSensorPage(-1);
}

void TSensorPage::ActionProgDuplicateExecute() {
  const int source = sensorProgramRow_;
  if (!IsProgramRow(source)) return;
  const int row = FindFreeProgram();
  if (row < 0) return;
  TMsBaseData* programs = Item(DataModule().Master, "ProgrammiUscite");
  {
    // Raw copies, the field that marks the row used last.
    const TransformationOff raw(DataModule().SelectedSensorTransformation);
    // A copy of a program in curve mode gets the same curve row, not a curve of its own: if the
    // source follows curve 3, both do. IsCurveShared keeps that curve while either still uses it.
    for (int field : {SensorProgram::kReference, SensorProgram::kDeltaMin, SensorProgram::kDeltaMax,
                      SensorProgram::kMaxActivation, SensorProgram::kControl})
      programs->SetVectorField(row, field, programs->GetVectorField(source, field));
  }
  RefreshSensorPage(row);
}

// Acts only while the level sheet is showing and the tree's current node is the module's selected
// sensor; otherwise the tabs on screen belong to something else.
void TSensorPage::ShowSensorLock(bool locked) {
  if (!IsSheetCurrent() || ui_->PageControlSensori->currentWidget() != ui_->TabSensoreLivello) return;
  const QTreeWidgetItem* node = ui_->TreeViewSensori->currentItem();
  if (!node || qyl::forms::NodeData(node) != DataModule().SelectedSensor) return;
  // The action's enabled state doubles as the last lock state shown, so repeated calls with the
  // same state cause no repaint.
  if (ui_->ActionProgUnlock->isEnabled() == locked) return;
  ui_->ActionProgUnlock->setEnabled(locked);
  ui_->TabControlProgSensoriD->update();
}

void TSensorPage::ActionProgUnlockExecute() {
  DataModule().UnlockSensorPrograms(DataModule().SelectedSensor);
  QToolTip::hideText();
  // The lock mark is looked up while the tabs are painted, so a repaint is enough to bring it up
  // to date.
  ui_->TabControlProgSensoriD->update();
}

void TSensorPage::TabControlProgSensoriDDrawTab(QPainter& painter, int index, const QRect& rect, bool active) {
  QTabBar& tabs = *ui_->TabControlProgSensoriD;
  const bool locked = DataModule().IsOutputProgramTimedOut(qyl::forms::TabRow(tabs, index));
  const QString caption = ProgramTabCaption(tabs.tabText(index), locked);
  // setTabText makes the bar lay itself out and repaint. As this runs inside a paint, writing the
  // text each time would keep the bar repainting without end.
  if (caption != tabs.tabText(index)) tabs.setTabText(index, caption);
  qyl::forms::PaintRowTab(painter, tabs, index, rect, active, locked, Host().SmallImages(), kLockImage);
}

int TSensorPage::TabControlProgSensoriDGetImageIndex(int) const {
  const int row = levelProgramRow_;
  return row >= 0 && DataModule().IsOutputProgramTimedOut(row) ? kLockImage : -1;
}
