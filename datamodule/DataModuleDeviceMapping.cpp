// Devices of a configuration file that the connected system holds under other serial codes: the
// handlers pair them automatically where only one answer is possible and otherwise ask the user
// in a mapping dialog. They run while the file is read; their swaps of definition rows and their
// names only fill buffers, which reach the devices once the whole file has been read.
#include <QDomElement>
#include <algorithm>

#include "connection/BusWork.h"
#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "datamodule/CustomDataNumbers.h"
#include "datamodule/DataModuleTexts.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/ItemInt.h"
#include "datamodule/LoadProgressView.h"
#include "datamodule/TDeviceMappingModel.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/DefinitionTables.h"
#include "prompt/PromptService.h"
#include "translator/TTranslator.h"

using qyl::datamodule::ChildNumber;
using qyl::datamodule::TChildNumber;

namespace {

constexpr int kProbeTypeLimit = 32;  // a probe type of 32 or more marks an empty place

// Pairing needs at least one entry on each side, so the handlers look at these two counts before
// they try anything else.
struct EntryKinds {
  int fromFile = 0;
  int connected = 0;
};

EntryKinds CountKinds(const TLoadingDeviceErrorList& errors) {
  EntryKinds kinds;
  for (const TLoadingDeviceError& entry : errors) ++(entry.FromFile ? kinds.fromFile : kinds.connected);
  return kinds;
}

// Cancel leaves the switch and shares the final return, so a result outside the three cases also
// aborts the load.
TEventOperation OperationAfter(TMappingResult result) {
  switch (result) {
    case TMappingResult::Ok: return eoLoadPaired;
    case TMappingResult::Ignore: return eoAccept;
    case TMappingResult::Cancel: break;
  }
  return eoAbort;
}

}  // namespace

// ---- messages ----

void TNauriDataModule::WarnDuringLoad(int text, int caption, bool keepRefresh) {
  // The mode goes to 1 while the message is open and then to 0, whatever it was before. A caller
  // that passes keepRefresh as true has the mode left alone.
  if (!keepRefresh) SetRefreshMode(1);
  qyl::Prompt().ShowMessage(qyl::PromptIcon::Warning, Translator->GetString(text), Translator->GetString(caption));
  if (!keepRefresh) SetRefreshMode(0);
}

// The user's choices come back inside the model; the return value tells how the dialog was closed.
// Callers read the choices when the result is Ok.
TMappingResult TNauriDataModule::RunMappingDialog(TDeviceMappingModel& model) {
  SetRefreshMode(1);
  const TMappingResult result = dialogs_.RunDeviceMapping(model);
  SetRefreshMode(0);
  // Bus work events are processed here, after the refresh mode is 0 again and before the caller
  // acts on the result.
  qyl::connection::ProcessBusWorkEvents();
  return result;
}

// ---- power units and pump modules ----

void TNauriDataModule::CiabattaReadDeviceDataError(TLoadingDeviceErrorList& errors, TEventOperation& operation) {
  ReadModuleDataError(TMappingKind::PowerUnits, errors, operation);
}

void TNauriDataModule::PompaReadDeviceDataError(TLoadingDeviceErrorList& errors, TEventOperation& operation) {
  ReadModuleDataError(TMappingKind::Pumps, errors, operation);
}

// The size of a connected module: its outputs or pumps.
int TNauriDataModule::ConnectedModuleSize(TMappingKind kind, int instance) {
  // The size is read from the selected device, so the selection has to come first. It is not put
  // back: callers find this instance selected afterwards.
  TMsDevice* device = kind == TMappingKind::PowerUnits ? Ciabatta : Pompa;
  device->SetSelectedDevice(instance);
  return ItemInt(FindItem(*device, kind == TMappingKind::PowerUnits ? "NUscite" : "NumeroPompe")->GetValue());
}

// Three cases are tried in order: one side is empty, a lone pair can be decided by its size, or
// the dialog decides. The cases depend on each other, since the second relies on both counts being
// above zero.
void TNauriDataModule::ReadModuleDataError(TMappingKind kind, TLoadingDeviceErrorList& errors,
                                           TEventOperation& operation) {
  const bool units = kind == TMappingKind::PowerUnits;
  TMsDevice* device = units ? Ciabatta : Pompa;
  const QString sizeName = units ? QStringLiteral("Uscite") : QStringLiteral("Pumps");
  const int caption = units ? txPowerUnitMappingCaption : txPumpMappingCaption;
  // Set before any check, so a return that assigns nothing else aborts the load.
  operation = eoAbort;
  // All file nodes are checked before anything is paired, so one unsound node ends the call with
  // the list unchanged.
  for (const TLoadingDeviceError& entry : errors)
    if (entry.FromFile && !IsCustomDataSound(device, entry.CustomNode)) return;

  const EntryKinds kinds = CountKinds(errors);
  if (kinds.fromFile == 0 || kinds.connected == 0) {
    WarnDuringLoad(units ? txPowerUnitsUnmatched : txPumpsUnmatched, caption);
    operation = eoAccept;
    return;
  }
  // Both counts are above zero here, so two entries mean one from the file and one connected. The
  // device count of 1 makes instance 0 the connected module itself.
  if (errors.size() == 2 && device->GetDeviceCount() == 1) {
    TLoadingDeviceError& file = errors[0].FromFile ? errors[0] : errors[1];
    const TLoadingDeviceError& connected = errors[0].FromFile ? errors[1] : errors[0];
    const TChildNumber size = ChildNumber(file.CustomNode, sizeName);
    // A pump node must also carry its Index. A missing number rules out the automatic match
    // instead of being taken as zero.
    const bool complete = size.value && (units || ChildNumber(file.CustomNode, QStringLiteral("Index")).value);
    if (complete && *size.value == ConnectedModuleSize(kind, connected.Index)) {
      file.PairedID = device->GetDeviceInstance(0)->SerialCode;
      operation = eoLoadPaired;
    } else if (!units) {
      WarnDuringLoad(txPumpCountDiffers, caption);
      operation = eoAccept;
    }
    return;
  }

  std::vector<TDeviceMappingModel::Candidate> candidates;
  std::vector<TDeviceMappingModel::Row> rows;
  // The dialog numbers candidates and rows on its own, so these lists lead back to positions in
  // errors. For file, connected, file they hold {0, 2} and {1}. They must grow together with
  // candidates and rows.
  std::vector<size_t> candidateEntries, rowEntries;
  TMsBaseData* table = FindItem(*Master, units ? "DefinizioneCiabatte" : "DefinizionePompe");
  // The two definition tables keep the address in different columns; the search below works on
  // either through this number.
  const int addressField = units ? PowerUnitAddressField : ModuleDefinition::kAddress;
  const auto label = [&](const QString& name, int row) {
    return units ? MakePowerUnitLabel(name, row) : MakePumpModuleLabel(name, row);
  };
  for (size_t e = 0; e < errors.size(); ++e) {
    const TLoadingDeviceError& entry = errors[e];
    if (entry.FromFile) {
      const QString name = entry.CustomNode.firstChildElement(QStringLiteral("Names")).firstChildElement().text();
      // A number the file lacks becomes -1, here and for the size below, so the module is still
      // offered in the dialog.
      const int row = ChildNumber(entry.CustomNode, QStringLiteral("Index")).value.value_or(-1);
      candidates.push_back({label(name, row), ChildNumber(entry.CustomNode, sizeName).value.value_or(-1)});
      candidateEntries.push_back(e);
      continue;
    }
    // The address is that of the selected device, so the selection must precede it.
    device->SetSelectedDevice(entry.Index);
    const int address = device->GetSelectedAddress();
    int row = 0;
    // The search ends at the table's dimension when no row holds the address, which the next check
    // takes as not found.
    while (row < table->GetDetectedDimensionX() && ItemInt(table->GetVectorField(row, addressField)) != address)
      ++row;
    if (row == table->GetDetectedDimensionX()) continue;  // a module without a row is not paired
    rows.push_back({label(GetElementName(address, 0), row), ConnectedModuleSize(kind, entry.Index)});
    rowEntries.push_back(e);
  }
  TDeviceMappingModel model(kind, candidates, rows);
  const TMappingResult result = RunMappingDialog(model);
  if (result == TMappingResult::Ok) {
    // Rows without a choice return a negative candidate and leave their entry alone. With the
    // positions {0, 2} and {1}, row 0 choosing candidate 1 links errors[1] with errors[2].
    for (int r = 0; r < model.RowCount(); ++r)
      if (model.ChosenCandidate(r) >= 0)
        errors[rowEntries[static_cast<size_t>(r)]].PairedID =
            errors[candidateEntries[static_cast<size_t>(model.ChosenCandidate(r))]].ID;
  }
  operation = OperationAfter(result);
}

// ---- sensor modules ----

// One probe, connected or from the file.
struct TDataSonda {
  // Position of the module's entry in the error list. Probes of one module share it.
  size_t ErrorIndex = 0;
  // Stays -1 when the file gives no type. Such a probe never pairs automatically, because that
  // loop runs from type 0 upwards.
  int SensorType = -1;
  // For a connected probe this is its position in TipoSonde, with empty places counted.
  int ProbeIndex = -1;
  int SensorRow = -1;  // row of DefinizioneSensori, -1 none
  // Filled for file probes. Connected ones leave it empty and take their label from
  // GetElementName.
  QString Name;
};

// Pairing works on single probes, because one module can hold several. Both sides are flattened
// into probe lists, clear pairs are taken out by type, and the dialog gets the rest. The pairs
// change the definition rows and names; the entries themselves are marked at the end.
void TNauriDataModule::SensoreReadDeviceDataError(TLoadingDeviceErrorList& errors, TEventOperation& operation) {
  operation = eoAbort;
  for (const TLoadingDeviceError& entry : errors)
    if (entry.FromFile && !IsCustomDataSound(Sensore, entry.CustomNode)) return;
  const EntryKinds kinds = CountKinds(errors);
  if (kinds.fromFile == 0 || kinds.connected == 0) {
    WarnDuringLoad(txSensorsUnmatched, txSensorMappingCaption);
    operation = eoAccept;
    MarkLoadProgressRow(kRowSensors, false);
    return;
  }

  TMsBaseData* table = FindItem(*Master, "DefinizioneSensori");
  TMsBaseData* probeTypes = FindItem(*Sensore, "TipoSonde");
  std::vector<TDataSonda> fileProbes, connectedProbes;
  for (size_t e = 0; e < errors.size(); ++e) {
    const TLoadingDeviceError& entry = errors[e];
    if (entry.FromFile) {
      // One file entry yields a record for each of its Probe elements, with -1 for a missing
      // number. A module without such elements adds nothing to the list.
      for (QDomElement probe = entry.CustomNode.firstChildElement(QStringLiteral("Probe")); !probe.isNull();
           probe = probe.nextSiblingElement(QStringLiteral("Probe")))
        fileProbes.push_back({e, ChildNumber(probe, QStringLiteral("Type")).value.value_or(-1),
                              ChildNumber(probe, QStringLiteral("ProbeIndex")).value.value_or(-1),
                              ChildNumber(probe, QStringLiteral("Index")).value.value_or(-1),
                              probe.firstChildElement(QStringLiteral("Name")).text()});
      continue;
    }
    // The address and TipoSonde are both read for the selected device, so the module is selected
    // before its probes are walked.
    Sensore->SetSelectedDevice(entry.Index);
    const int address = Sensore->GetSelectedAddress();
    for (int k = 0; k < probeTypes->GetDetectedDimensionX(); ++k) {
      const int type = ItemInt(probeTypes->GetVectorElement(k));
      // Skipped places still count in k. Types 3, 40 and 5 give probes 0 and 2, which is what the
      // probe column of the definition row is compared with.
      if (type >= kProbeTypeLimit) continue;
      int row = -1;
      // The loop stops at the first row where type, address and probe number all agree. A probe
      // whose row names another type therefore ends with -1.
      for (int r = 0; r < table->GetDetectedDimensionX() && row < 0; ++r)
        if (ItemInt(table->GetVectorField(r, SensorDefinition::kType)) == type &&
            ItemInt(table->GetVectorField(r, SensorDefinition::kAddress)) == address &&
            ItemInt(table->GetVectorField(r, SensorDefinition::kProbe)) == k)
          row = r;
      // A probe without a row is still listed: it counts when the types are compared below, but it
      // is left out of the dialog rows.
      connectedProbes.push_back({e, type, k, row, QString()});
    }
  }

  // A type with exactly one probe on each side, both with rows, pairs without asking.
  for (int type = 0; type < kProbeTypeLimit; ++type) {
    const auto ofType = [type](const TDataSonda& p) { return p.SensorType == type; };
    // File types 1, 2, 2 against connected types 1, 2 pair type 1 here; type 2 has two possible
    // answers and is left to the dialog.
    if (std::count_if(fileProbes.begin(), fileProbes.end(), ofType) != 1 ||
        std::count_if(connectedProbes.begin(), connectedProbes.end(), ofType) != 1)
      continue;
    const auto file = std::find_if(fileProbes.begin(), fileProbes.end(), ofType);
    const auto connected = std::find_if(connectedProbes.begin(), connectedProbes.end(), ofType);
    // PairProbe swaps the two definition rows, so a side without a row cannot take part.
    if (connected->SensorRow < 0 || file->SensorRow < 0) continue;
    // This must precede both erases, since it works on the elements they remove. It is given the
    // whole list because the swap can move the row of another connected probe.
    PairProbe(*file, *connected, connectedProbes);
    fileProbes.erase(file);
    connectedProbes.erase(connected);
  }

  // All probes were paired by type, so their rows and names are already in the buffers and the
  // dialog is not needed.
  if (fileProbes.empty() && connectedProbes.empty()) {
    operation = eoAccept;
    MarkLoadProgressRow(kRowSensors, true);
    return;
  }
  if (fileProbes.empty() || connectedProbes.empty()) {
    WarnDuringLoad(txSensorsUnmatched, txSensorMappingCaption, true);
    return;
  }

  std::vector<TDeviceMappingModel::Candidate> candidates;
  // Candidates keep the order of fileProbes, so a chosen number is also an index into that list.
  for (const TDataSonda& probe : fileProbes) candidates.push_back({MakeSensorLabel(probe.Name, probe.SensorRow), probe.SensorType});
  std::vector<TDeviceMappingModel::Row> rows;
  // Rows can be fewer than connectedProbes, so the position of each row's probe is kept here. If
  // probe 0 has no row, dialog row 0 stands for probe 1.
  std::vector<size_t> rowProbes;
  for (size_t p = 0; p < connectedProbes.size(); ++p) {
    const TDataSonda& probe = connectedProbes[p];
    if (probe.SensorRow < 0 || probe.SensorRow >= table->GetDetectedDimensionX()) continue;
    const int address = ItemInt(table->GetVectorField(probe.SensorRow, SensorDefinition::kAddress));
    rows.push_back({MakeSensorLabel(GetElementName(address, probe.ProbeIndex), probe.SensorRow), probe.SensorType});
    rowProbes.push_back(p);
  }
  TDeviceMappingModel model(TMappingKind::Sensors, candidates, rows);
  const TMappingResult result = RunMappingDialog(model);
  if (result == TMappingResult::Cancel) {
    MarkLoadProgressRow(kRowSensors, false);
    return;
  }
  // Pairs already made by type stay in the buffers when the user ignores the rest.
  if (result == TMappingResult::Ignore) {
    operation = eoAccept;
    return;
  }
  std::vector<bool> filePaired(fileProbes.size(), false);
  for (int r = 0; r < model.RowCount(); ++r) {
    const int chosen = model.ChosenCandidate(r);
    if (chosen < 0) continue;
    // Earlier swaps in this loop may have changed SensorRow of later probes. PairProbe updates the
    // list, so each turn must read the probe from it and not from a copy.
    PairProbe(fileProbes[static_cast<size_t>(chosen)], connectedProbes[rowProbes[static_cast<size_t>(r)]], connectedProbes);
    filePaired[static_cast<size_t>(chosen)] = true;
  }
  // Entries with no unpaired file probe leave the list; file modules with unpaired probes come back.
  for (size_t e = 0; e < errors.size(); ++e) {
    // Connected entries own no file probe, so the test finds nothing unpaired and marks them too.
    // A file module whose probes were all paired by type is marked in the same way.
    bool unpaired = false;
    for (size_t p = 0; p < fileProbes.size(); ++p) unpaired = unpaired || (!filePaired[p] && fileProbes[p].ErrorIndex == e);
    // Here PairedID serves as a mark that goes with eoDropPaired, not as the ID of another entry.
    if (!unpaired) errors[e].PairedID = 1;
  }
  operation = eoDropPaired;
}

// Row g, the file probe's row, comes to describe the connected probe (row f), and takes its name.
void TNauriDataModule::PairProbe(const TDataSonda& file, TDataSonda& connected, std::vector<TDataSonda>& connectedProbes) {
  TMsBaseData* table = FindItem(*Master, "DefinizioneSensori");
  const int f = connected.SensorRow;
  const int g = file.SensorRow;
  // With equal rows the connected probe already sits where the file puts it, and the name alone is
  // written.
  if (f != g) {
    // With connected probe A in row 2, B in row 5 and the file probe in row 5, the swap puts A's
    // definition in row 5 and B's in row 2. The list must follow both moves.
    SwapRows(table, f, g);
    const auto movedAway = std::find_if(connectedProbes.begin(), connectedProbes.end(),
                                        [g](const TDataSonda& p) { return p.SensorRow == g; });
    // B is corrected before A receives row 5; in the other order the search for row 5 could find A
    // itself.
    if (movedAway != connectedProbes.end()) movedAway->SensorRow = f;
    connected.SensorRow = g;
  }
  // Read after the swap, row g holds the address and probe number of the connected probe, so the
  // file's name goes to the device that is really there.
  SetElementName(ItemInt(table->GetVectorField(g, SensorDefinition::kAddress)),
                 ItemInt(table->GetVectorField(g, SensorDefinition::kProbe)), file.Name);
}

// ---- Ethernet and SMS modules ----

void TNauriDataModule::ModuloEthernetReadDeviceDataError(TLoadingDeviceErrorList& errors, TEventOperation& operation) {
  PairSingleModule(errors, operation, txEthernetUnmatched, txEthernetCaption);
}

void TNauriDataModule::ModuloSMSReadDeviceDataError(TLoadingDeviceErrorList& errors, TEventOperation& operation) {
  PairSingleModule(errors, operation, txSmsUnmatched, txSmsCaption);
}

// One file entry and one connected entry pair; anything else warns and is accepted.
void TNauriDataModule::PairSingleModule(TLoadingDeviceErrorList& errors, TEventOperation& operation, int text,
                                        int caption) {
  // Raised before the branch and lowered after it, so both the pairing and the message run in the
  // same mode.
  SetRefreshMode(1);
  const EntryKinds kinds = CountKinds(errors);
  if (kinds.fromFile == 1 && kinds.connected == 1) {
    // With one entry of each kind the list has exactly two elements, so whichever is not the file
    // entry is the connected one.
    TLoadingDeviceError& file = errors[0].FromFile ? errors[0] : errors[1];
    file.PairedID = (errors[0].FromFile ? errors[1] : errors[0]).ID;
    operation = eoLoadPaired;
  } else {
    qyl::Prompt().ShowMessage(qyl::PromptIcon::Warning, Translator->GetString(text), Translator->GetString(caption));
    operation = eoAccept;
  }
  SetRefreshMode(0);
}
