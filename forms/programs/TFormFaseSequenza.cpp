/*
 * Turns one phase of a sequence into dialog controls and back into table rows. Choosing a kind
 * shows its page, and the page fills its lists in a chain, such as unit, output and state, where a
 * change refills whatever depends on it. FEditKind stays set while the stored phase is loaded and
 * falls to -1 at the end of the output, sensor and dosing chains, so that later choices start from
 * defaults. FEditing keeps the decision to replace the phase. Validate must run before Write,
 * because it leaves in rows_ what StoreRows puts into the table.
 */
#include "forms/programs/TFormFaseSequenza.h"

#include <QTimeEdit>
#include <algorithm>
#include <cmath>

#include "codepage/CodePage.h"
#include "data/TMsBaseData.h"
#include "datamodule/DelayedWrite.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/DefinitionTables.h"
#include "datamodule/layouts/MainUnitTables.h"
#include "forms/common/TDevicePage.h"
#include "forms/common/TimePicker.h"
#include "prompt/PromptService.h"
#include "texts/TextSource.h"
#include "translator/TTranslator.h"
#include "ui_TFormFaseSequenza.h"

using namespace qyl::programs;
using qyl::datamodule::SensorLimit;
using qyl::forms::TLanguageRow;

namespace {

constexpr int kCaption = 748;
constexpr int kErrorCaption = 794;
// Validate returns 793 or 781, the number of the text to show, to refuse the input, and 0 to
// accept it. Write shows 795 when the rows cannot be stored.
constexpr int kTextInvalid = 793;
constexpr int kTextNoRoom = 795;
constexpr int kTextUnknownKind = 781;
// The data module's lookups of step rows and linked rows give this value when there is none. The
// constructor turns it into -2 for the step row and into 0 for the linked rows.
constexpr uint8_t kNoSuchRow = 254;
constexpr int kWaitStartSeconds = 10;
constexpr int kDefaultMillilitres = 10;
// The position of a text here is the state number stored in the row, so a new order would change
// the meaning of phases already in the table.
constexpr int kOutputStateTexts[] = {290, 291, 244};

const TLanguageRow kTexts[] = {{"LabelTipoFase", 740}, {"LabelAttesaFase", 742}, {"ButtonOk", 183}, {"ButtonAnnulla", 184}};
const TLanguageRow kOutputTexts[] = {{"LabelUP", 285}, {"LabelPresa", 359}, {"LabelStatoPresa", 289}};
const TLanguageRow kSensorTexts[] = {{"LabelSensore", 741}, {"LabelValoreFase", 815}, {"LabelTempoMax", 858}};
const TLanguageRow kDosingTexts[] = {{"LabelModuloDosaggio", 755}, {"LabelPompaDosaggio", 756}, {"LabelMillilitri", 425}};

// The kinds a phase may be, with the text naming each in the kind list and the one explaining it.
struct TKindTexts {
  int kind;
  int name;
  int hint;
};
// Pump power has a hint but no name text, as the constructor does not add it to the kind list.
constexpr TKindTexts kKinds[] = {{pkWait, 743, 809}, {pkOutput, 744, 810}, {pkSensor, 745, 811}, {pkDosing, 746, 812},
                                 {pkPumpPower, 0, 813}};

// Gives null for a kind not in the table, including the -1 that stands for a list without a
// selection.
const TKindTexts* FindKind(int kind) {
  for (const TKindTexts& texts : kKinds)
    if (texts.kind == kind) return &texts;
  return nullptr;
}

// Outputs and pumps count from 0 but are shown from A on, so index 2 gives C.
QString Letter(int index) { return QString(QChar(QLatin1Char('A').unicode() + index)); }

// Without the test, an empty list would read as 0, which is also the number of a real device row.
int Data(const QComboBox& combo) { return combo.currentIndex() < 0 ? -1 : combo.currentData().toInt(); }

// Selects the item holding `data`; false, with the selection kept, when none does.
bool SelectData(QComboBox& combo, int data) {
  // Keeping the selection on a miss lets callers select a default first and then try the stored
  // value: a device that no longer answers leaves the default in place.
  const int index = combo.findData(data);
  if (index >= 0) combo.setCurrentIndex(index);
  return index >= 0;
}

}  // namespace

TFormFaseSequenza::TFormFaseSequenza(TNauriDataModule& dataModule, int sequence, int kind, QWidget* owner)
    : TProgramDialog(dataModule, owner), FSequence(sequence), FEditKind(kind), ui_(std::make_unique<Ui::TFormFaseSequenza>()) {
  ui_->setupUi(this);
  TNauriDataModule& module = dataModule;
  const int stepRow = module.GetSequenceStepRow(module.SelectedSequenceStep);
  // Any negative row means that there is no current phase. Editing() and StoredField() test for
  // that, so nothing is then read from the table.
  FStepRow = stepRow == kNoSuchRow ? -2 : stepRow;
  const int linked = module.GetStepLinkedRowCount(FStepRow);
  FLinkedRows = linked == kNoSuchRow ? 0 : linked;
  // Device addresses are compared with this count throughout the dialog: with 3 slaves detected,
  // addresses 0 to 2 are listed and 3 is left out.
  FSlaveCount = FindItem(*module.Master, "IdentificativiSlave")->GetDetectedDimensionX();
  SetTexts(kCaption, kTexts);
  PaintPanel(ui_->PanelTipoFase);

  ui_->ComboTipoFase->addItem(Text(FindKind(pkWait)->name), pkWait);
  if (module.HasPowerUnits()) ui_->ComboTipoFase->addItem(Text(FindKind(pkOutput)->name), pkOutput);
  TMsBaseData* sensors = FindItem(*module.Master, "DefinizioneSensori");
  // One defined sensor on a detected slave is enough to offer the kind. Live data is tested later,
  // when the page fills its list, so that list can still be empty, and Validate then refuses the
  // phase.
  bool sensor = false;
  for (int row = 0; sensors->GetDefined() && row < sensors->GetDetectedDimensionX(); ++row)
    sensor = sensor || ItemInt(sensors->GetVectorField(row, SensorDefinition::kAddress)) < FSlaveCount;
  if (sensor) ui_->ComboTipoFase->addItem(Text(FindKind(pkSensor)->name), pkSensor);
  if (module.HasPumpModules() && FindItem(*module.Master, "DefinizionePompe")->GetDefined())
    ui_->ComboTipoFase->addItem(Text(FindKind(pkDosing)->name), pkDosing);
  ui_->ComboTipoFase->setCurrentIndex(0);
  ui_->PageFasi->setCurrentWidget(ui_->TabAspettaTempo);

  for (QTimeEdit* picker : {ui_->TimeDelay, ui_->TimeMaxProg})
    picker->setDisplayFormat(qyl::forms::HoursMinutesSecondsFormat());
  qyl::forms::SetPickerSeconds(*ui_->TimeDelay, kWaitStartSeconds);
  qyl::forms::SetPickerSeconds(*ui_->TimeMaxProg, 0);

  // A single linked row means a sensor wait with a maximum time, whatever kind the caller passed.
  // The test for -1 keeps a new phase from being taken for an edit of the current one.
  if (FStepRow >= 0 && FEditKind != -1 && HasMaxTimeRow()) FEditKind = pkSensor;
  if (FEditKind != -1) {
    // The stored kind may not be on offer, for example when its modules are gone; the dialog then
    // opens on the wait.
    if (!SelectData(*ui_->ComboTipoFase, FEditKind)) ui_->ComboTipoFase->setCurrentIndex(0);
    // Unlike FEditKind, this flag is not reset after loading, so OK still replaces the phase when
    // the user has picked another kind or device.
    FEditing = true;
  }

  ConnectButtons();
  // QComboBox::activated fires for choices of the user and not for setCurrentIndex, which is why
  // the methods that fill a list call the next handler themselves.
  connect(ui_->ComboTipoFase, &QComboBox::activated, this, &TFormFaseSequenza::ComboTipoFaseChange);
  connect(ui_->ComboUP, &QComboBox::activated, this, &TFormFaseSequenza::ComboUPChange);
  connect(ui_->ComboUscita, &QComboBox::activated, this, &TFormFaseSequenza::ComboUscitaChange);
  connect(ui_->ComboSensoreFase, &QComboBox::activated, this, &TFormFaseSequenza::ComboSensoreFaseChange);
  connect(ui_->ComboModuloDosaggio, &QComboBox::activated, this, &TFormFaseSequenza::ComboModuloDosaggioChange);
  connect(ui_->ComboPompaDosaggio, &QComboBox::activated, this, &TFormFaseSequenza::ComboPompaDosaggioChange);
  for (QTimeEdit* picker : {ui_->TimeDelay, ui_->TimeMaxProg})
    connect(picker, &QTimeEdit::timeChanged, this, [this, picker] { TimeMaxProgChange(picker); });
  // Shows the page of the starting kind and, when editing, loads the stored phase into it. It
  // needs the kind chosen above.
  ComboTipoFaseChange();
}

TFormFaseSequenza::~TFormFaseSequenza() = default;

QString TFormFaseSequenza::ErrorCaption() const { return Text(kErrorCaption); }

// True until the stored values have been shown. The handlers ask it before they overwrite their
// defaults with fields of the table.
bool TFormFaseSequenza::Editing() const { return FEditKind != -1 && FStepRow >= 0; }

// Gives 0 for a row outside the table, so callers need no check of their own when there is no
// current phase.
int TFormFaseSequenza::StoredField(int row, int field) const {
  TMsBaseData* table = FindItem(*DataModule().Master, "DefinizioneSequenze");
  return row >= 0 && row < table->GetDetectedDimensionX() ? ItemInt(table->GetVectorField(row, field)) : 0;
}

bool TFormFaseSequenza::HasMaxTimeRow() const { return FStepRow >= 0 && DataModule().GetStepLinkedRowCount(FStepRow) == 1; }

int TFormFaseSequenza::SelectedKind() const { return Data(*ui_->ComboTipoFase); }

void TFormFaseSequenza::ComboTipoFaseChange() {
  const TKindTexts* kind = FindKind(SelectedKind());
  ui_->LabelHintFaseInsert->setText(kind ? Text(kind->hint) : QString());
  if (!kind) return;
  // Indexed by the kind number, so the order must follow the values of pkWait, pkOutput, pkSensor
  // and pkDosing. Pump power is taken out before the lookup.
  QWidget* const pages[] = {ui_->TabAspettaTempo, ui_->TabAzionePresa, ui_->TabAspettaSensore, ui_->TabAzioneDosaggio};
  ui_->PageFasi->setCurrentWidget(kind->kind == pkPumpPower ? ui_->TabAzionePotenzaPompa : pages[kind->kind]);
  switch (kind->kind) {
    case pkWait: return TabAspettaTempoShow();
    case pkOutput: return TabAzionePresaShow();
    case pkSensor: return TabAspettaSensoreShow();
    case pkDosing: return TabAzioneDosaggioShow();
    default: return;
  }
}

void TFormFaseSequenza::TabAspettaTempoShow() {
  if (!Editing()) return;
  // The value of a wait row is its duration in seconds.
  qyl::forms::SetPickerSeconds(*ui_->TimeDelay, StoredField(FStepRow, SequenceStep::kValue));
  FEditKind = pkWait;
}

void TFormFaseSequenza::TabAzionePresaShow() {
  TNauriDataModule& module = DataModule();
  qyl::forms::ApplyLanguageRows(*this, kOutputTexts, [](int id) { return qyl::Text(id); });
  QComboBox& units = *ui_->ComboUP;
  units.clear();
  const int rows = FindItem(*module.Master, "DefinizioneCiabatte")->GetDetectedDimensionX();
  for (int unit = 0; unit < rows; ++unit) {
    const int address = ItemInt(module.GetPowerUnitDefinition(unit, 0));
    // The item carries the row of the unit, not its place in the list. If units 0 and 2 answer,
    // the second item holds 2, so the other methods read Data() and never the index.
    if (address < FSlaveCount && module.HasPowerUnitLiveData(unit))
      units.addItem(module.MakePowerUnitLabel(module.GetElementName(address, 0), unit), unit);
  }
  ui_->PanelFaseAzionePresa->setVisible(units.count() > 0);
  if (units.count() > 0) {
    units.setCurrentIndex(0);
    if (Editing()) SelectData(units, StoredField(MainRow(), SequenceStep::kDevice));
  }
  // Called for an empty list too, as it clears the outputs left from an earlier showing.
  ComboUPChange();
}

void TFormFaseSequenza::ComboUPChange() {
  TNauriDataModule& module = DataModule();
  QComboBox& outputs = *ui_->ComboUscita;
  outputs.clear();
  const int unit = Data(*ui_->ComboUP);
  if (unit < 0) return;
  // Field 0 of the definition is the slave address and field 1 the number of outputs.
  const int address = ItemInt(module.GetPowerUnitDefinition(unit, 0));
  const int count = ItemInt(module.GetPowerUnitDefinition(unit, 1));
  for (int output = 0; output < count; ++output)
    outputs.addItem(qyl::forms::ElementLabel(Letter(output), module.GetElementName(address, output + 1)), output);
  outputs.setCurrentIndex(0);
  if (Editing()) SelectData(outputs, StoredField(MainRow(), SequenceStep::kElement));
  ComboUscitaChange();
}

void TFormFaseSequenza::ComboUscitaChange() {
  // Refilled whenever the output changes, which puts the state back to the first one.
  QComboBox& states = *ui_->ComboLivello;
  states.clear();
  for (int state = 0; state < static_cast<int>(std::size(kOutputStateTexts)); ++state)
    states.addItem(Text(kOutputStateTexts[state]), state);
  states.setCurrentIndex(0);
  if (!Editing()) return;
  SelectData(states, StoredField(MainRow(), SequenceStep::kValue));
  // The last stored field of an output phase is now shown. From here on a change of unit or output
  // no longer brings back the stored choice.
  FEditKind = -1;
}

void TFormFaseSequenza::TabAspettaSensoreShow() {
  TNauriDataModule& module = DataModule();
  qyl::forms::ApplyLanguageRows(*this, kSensorTexts, [](int id) { return qyl::Text(id); });
  QComboBox& list = *ui_->ComboSensoreFase;
  list.clear();
  TMsBaseData* sensors = FindItem(*module.Master, "DefinizioneSensori");
  for (int sensor = 0; sensors->GetDefined() && sensor < sensors->GetDetectedDimensionX(); ++sensor) {
    const int address = ItemInt(sensors->GetVectorField(sensor, SensorDefinition::kAddress));
    if (address >= FSlaveCount || !module.HasSensorLiveData(sensor)) continue;
    const int probe = ItemInt(sensors->GetVectorField(sensor, SensorDefinition::kProbe));
    list.addItem(module.MakeSensorLabel(module.GetElementName(address, probe), sensor), sensor);
  }
  list.setCurrentIndex(0);
  // The sensor is in the main row. With a maximum time that is the row after the step row: step
  // row 7 with one linked row gives row 8.
  if (Editing()) SelectData(list, StoredField(MainRow(), SequenceStep::kDevice));
  ComboSensoreFaseChange();
}

void TFormFaseSequenza::ComboSensoreFaseChange() {
  TNauriDataModule& module = DataModule();
  const int sensor = Data(*ui_->ComboSensoreFase);
  if (sensor < 0) return;
  // The type, limits, unit, state texts and transformation read below all belong to the selected
  // sensor, so the selection has to come first.
  module.SelectSensor(sensor);
  const bool digital = module.IsDigitalSensorSelected();
  QComboBox& comparisons = *ui_->ComboConfrontoAnalogico;
  QComboBox& states = *ui_->ComboValoreFaseDigitale;
  TNumericEditEx& reference = *ui_->EditValoreFase;
  comparisons.clear();
  states.clear();
  // The two kinds of sensor share the page: an analogue one is compared with a typed number, a
  // digital one with a state from a list.
  reference.setVisible(!digital);
  states.setVisible(digital);
  ui_->LabelRiferimento->setVisible(!digital);
  const int stored = StoredField(MainRow(), SequenceStep::kValue);
  if (digital) {
    reference.SetDouble(0);
    comparisons.addItem(Text(844), pcEqual);
    const int lowest = static_cast<int>(module.GetSensorLimit(SensorLimit::slMinimum));
    const int highest = static_cast<int>(module.GetSensorLimit(SensorLimit::slMaximum));
    const int codePage = module.Translator->CodePage();
    for (int state = lowest; state <= highest; ++state)
      states.addItem(qyl::DecodeCodePage(module.GetDigitalStateText(state + 1), codePage));
    states.setCurrentIndex(0);
    // A digital reference is stored as the list position plus one: 2 selects the second state. A
    // value outside the list leaves the first state selected.
    if (Editing() && stored >= 1 && stored <= states.count()) states.setCurrentIndex(stored - 1);
  } else {
    comparisons.addItem(Text(841), pcAtLeast);
    comparisons.addItem(Text(840), pcAtMost);
    reference.SetPrecision(module.GetSensorLimit(SensorLimit::slResolution));
    reference.SetMinValue(module.GetSensorLimit(SensorLimit::slMinimum));
    reference.SetMaxValue(module.GetSensorLimit(SensorLimit::slMaximum));
    reference.SetDouble(module.GetSensorLimit(SensorLimit::slDefault));
    ui_->LabelRiferimento->setText(qyl::DecodeCodePage(module.SelectedSensorUnitText, module.Translator->CodePage()));
    if (Editing()) {
      SelectData(comparisons, StoredField(MainRow(), SequenceStep::kElement));
      double user = stored;
      // The table holds the raw value and the field shows the user's unit. Without a
      // transformation the raw value is shown as it is; when the conversion fails, the default set
      // above stays.
      if (!module.SelectedSensorTransformation || module.SelectedSensorTransformation->Transform(stored, &user) == 0)
        reference.SetDouble(user);
    }
  }
  // Keeps the comparison selected from the stored row and otherwise makes sure that one is chosen,
  // since Validate passes its data on unchecked.
  comparisons.setCurrentIndex(std::max(comparisons.currentIndex(), 0));
  // The maximum time is the value of the step row itself, while the sensor's fields come from
  // MainRow().
  if (Editing() && HasMaxTimeRow())
    qyl::forms::SetPickerSeconds(*ui_->TimeMaxProg, StoredField(FStepRow, SequenceStep::kValue));
  FEditKind = -1;
}

void TFormFaseSequenza::TabAzioneDosaggioShow() {
  TNauriDataModule& module = DataModule();
  qyl::forms::ApplyLanguageRows(*this, kDosingTexts, [](int id) { return qyl::Text(id); });
  QComboBox& modules = *ui_->ComboModuloDosaggio;
  modules.clear();
  // ComboModuloDosaggioChange disables the page for a module without pumps, so a new showing has
  // to enable it again.
  ui_->TabAzioneDosaggio->setEnabled(true);
  TMsBaseData* definitions = FindItem(*module.Master, "DefinizionePompe");
  const int rows = definitions->GetDefined() ? definitions->GetDetectedDimensionX() : 0;
  ui_->PanelAzioneDosaggio->setVisible(rows > 0);
  if (rows <= 0) return;
  for (int row = 0; row < rows; ++row) {
    const int address = ItemInt(definitions->GetVectorField(row, ModuleDefinition::kAddress));
    if (address < FSlaveCount && module.HasPumpModuleLiveData(row))
      modules.addItem(module.MakePumpModuleLabel(module.GetElementName(address, 0), row), row);
  }
  modules.setCurrentIndex(0);
  if (Editing()) SelectData(modules, StoredField(MainRow(), SequenceStep::kDevice));
  ComboModuloDosaggioChange();
}

void TFormFaseSequenza::ComboModuloDosaggioChange() {
  TNauriDataModule& module = DataModule();
  QComboBox& pumps = *ui_->ComboPompaDosaggio;
  pumps.clear();
  const int row = Data(*ui_->ComboModuloDosaggio);
  if (row < 0) return;
  // The items of Pompa are read for the selected module, so this must precede the pump count.
  module.SelectPumpModule(row);
  const int count = ItemInt(FindItem(*module.Pompa, "NumeroPompe")->GetValue());
  if (count <= 0) {
    // The pump list is empty at this point, so Validate would refuse the dose as well.
    ui_->TabAzioneDosaggio->setEnabled(false);
    return;
  }
  const int address =
      ItemInt(FindItem(*module.Master, "DefinizionePompe")->GetVectorField(row, ModuleDefinition::kAddress));
  for (int pump = 0; pump < count; ++pump)
    pumps.addItem(qyl::forms::ElementLabel(Letter(pump), module.GetElementName(address, pump + 1)), pump);
  pumps.setCurrentIndex(0);
  if (Editing()) SelectData(pumps, StoredField(MainRow(), SequenceStep::kElement));
  ComboPompaDosaggioChange();
}

void TFormFaseSequenza::ComboPompaDosaggioChange() {
  TNauriDataModule& module = DataModule();
  const int row = Data(*ui_->ComboModuloDosaggio);
  const int pump = Data(*ui_->ComboPompaDosaggio);
  if (row < 0 || pump < 0) return;
  // The user can reach this handler directly from the pump list, so it selects both module and
  // pump again before it reads the pump's limit.
  module.SelectPumpModule(row);
  module.SelectPump(pump);
  TNumericEditEx& millilitres = *ui_->EditValoreDosaggio;
  millilitres.SetMinValue(1);
  // The largest dose is held per pump, so the limit is set anew with every change of pump.
  millilitres.SetMaxValue(FindItem(*module.Pompa, "MaxMillilitri")->GetVectorElement(pump));
  millilitres.SetPrecision(1);
  millilitres.SetDouble(kDefaultMillilitres);
  if (!Editing()) return;
  millilitres.SetDouble(StoredField(MainRow(), SequenceStep::kValue));
  FEditKind = -1;
}

void TFormFaseSequenza::TimeMaxProgChange(QTimeEdit* picker) {
  const int seconds = qyl::forms::PickerSeconds(*picker);
  const int limited = LimitedPhaseSeconds(seconds, SelectedKind() == pkWait);
  // Setting the picker can fire timeChanged and enter this method again. The comparison ends that,
  // because a time already within the limits is not written.
  if (limited != seconds) qyl::forms::SetPickerSeconds(*picker, limited);
}

int TFormFaseSequenza::Validate() {
  TNauriDataModule& module = DataModule();
  QWidget* page = ui_->PageFasi->currentWidget();
  if (page == ui_->TabAspettaTempo) {
    const int seconds = qyl::forms::PickerSeconds(*ui_->TimeDelay);
    if (seconds < 1 || seconds > kMaxPhaseSeconds) return kTextInvalid;
    // An accepted page leaves its rows here for Write; a refused one returns before touching them.
    rows_ = WaitPhase(seconds);
  } else if (page == ui_->TabAzionePresa) {
    if (Data(*ui_->ComboUP) < 0 || Data(*ui_->ComboUscita) < 0) return kTextInvalid;
    rows_ = OutputPhase(Data(*ui_->ComboUP), Data(*ui_->ComboUscita), std::max(ui_->ComboLivello->currentIndex(), 0));
  } else if (page == ui_->TabAspettaSensore) {
    const int sensor = Data(*ui_->ComboSensoreFase);
    if (sensor < 0) return kTextInvalid;
    // The transformation used below is that of the module's selected sensor, so the selection is
    // made to match the list again.
    module.SelectSensor(sensor);
    // Without a selection the index is -1 and the reference 0, which the digital branch refuses.
    int reference = ui_->ComboValoreFaseDigitale->currentIndex() + 1;
    if (!module.IsDigitalSensorSelected()) {
      const double value = ui_->EditValoreFase->GetDouble();
      // Compares the whole part with the maximum: for a maximum of 50, an entry of 50.4 passes and
      // 51 is refused.
      if (std::trunc(value) > ui_->EditValoreFase->MaxValue()) return kTextInvalid;
      double raw = value;
      if (module.SelectedSensorTransformation && module.SelectedSensorTransformation->AntiTransform(value, &raw) != 0)
        return kTextInvalid;
      // Rounds to the nearest whole raw value, halves away from zero: 20.5 is stored as 21.
      reference = static_cast<int>(std::lround(raw));
    } else if (reference < 1) {
      return kTextInvalid;
    }
    rows_ = SensorPhase(sensor, Data(*ui_->ComboConfrontoAnalogico), reference,
                        qyl::forms::PickerSeconds(*ui_->TimeMaxProg));
  } else if (page == ui_->TabAzioneDosaggio) {
    if (Data(*ui_->ComboModuloDosaggio) < 0 || Data(*ui_->ComboPompaDosaggio) < 0) return kTextInvalid;
    rows_ = DosingPhase(Data(*ui_->ComboModuloDosaggio), Data(*ui_->ComboPompaDosaggio),
                        static_cast<int>(std::trunc(ui_->EditValoreDosaggio->GetDouble())));
  } else {
    return kTextUnknownKind;
  }
  return 0;
}

void TFormFaseSequenza::Write() {
  if (!StoreRows()) qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, Text(kTextNoRoom), Text(kErrorCaption));
}

// A modified phase is replaced inside one write of the table, and only once the room for its new
// rows is known: its own rows count as free.
bool TFormFaseSequenza::StoreRows() {
  TNauriDataModule& module = DataModule();
  TMsBaseData* table = FindItem(*module.Master, "DefinizioneSequenze");
  const int count = static_cast<int>(rows_.size());
  // InsertSequenceStep takes one array per field, so the rows are split into four lists in which
  // the same index means the same row.
  std::vector<uint8_t> modes, devices, elements;
  std::vector<double> values;
  for (const TPhaseRow& row : rows_) {
    modes.push_back(row.mode);
    devices.push_back(row.device);
    elements.push_back(row.element);
    values.push_back(row.value);
  }
  // Has to live until the function returns, so that the deletion and the insertion both fall
  // within the one write.
  const DelayedWrite once(*table);
  const auto insert = [&] {
    return module.InsertSequenceStep(uint8_t(FSequence), count, modes.data(), devices.data(), elements.data(), values.data());
  };
  // A negative result means that the rows were not inserted. For a new phase this is the only test
  // of room.
  if (!FEditing) return insert() >= 0;
  const int step = module.SelectedSequenceStep;
  const int first = module.SelectedStepRow;
  const int rows = table->GetDetectedDimensionX();
  if (step < 0 || first < 0 || first >= rows) return false;
  const int own = module.GetStepLinkedRowCount(first) + 1;
  // With 100 table rows, the first free one at 99 and a phase of one row, 100 - 99 + 1 gives room
  // for 2: a sensor wait with its time still fits. The test must precede the deletion, or a
  // failure would lose the old phase.
  if (rows - module.FindFreeSequenceRow() + own < count) return false;
  module.DeleteSequenceStep(1, true);
  // Insertion goes after the selected step, so the one before the deleted phase is selected:
  // replacing step 3 selects 2, and the new phase becomes 3. Afterwards step 3 is selected again.
  module.SelectSequenceStep(step - 1);
  const bool stored = insert() >= 0;
  module.SelectSequenceStep(step);
  return stored;
}
