// The status of the connected system as the main window's status bar shows it: a mask of
// conditions from the live tables, and for each condition a text naming the devices concerned.
#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "datamodule/DataModuleTexts.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/ItemInt.h"
#include "datamodule/RawValues.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/DefinitionTables.h"
#include "datamodule/layouts/MainUnitTables.h"
#include "datamodule/layouts/SensorTables.h"
#include "datamodule/layouts/XYTables.h"
#include "translator/TTranslator.h"

namespace {

// Bits of the mask that GetStatusFlags builds; GetStatusFlagText takes them one at a time.
// StatusFlagLines also takes sfEmergency and sfPumpsActive together, 0x420, as a key of its own,
// so no single flag may have that value.
enum StatusFlag {
  sfAgenda = 0x001,
  sfAgendaMessages = 0x002,
  sfSoundAlarm = 0x004,
  sfSensorAlarm = 0x008,
  sfNoData = 0x010,
  sfEmergency = 0x020,
  sfManual = 0x040,
  sfUnpowered = 0x080,
  sfLocked = 0x100,
  sfPumpsActive = 0x400,
};
constexpr int kSoundAlarm = 2;
constexpr int kPumpEmergency = 11;
// A bit apart from the low four that hold the state, so a pump can be running and in emergency at
// once: 0x8B has this bit set and 11 in its low bits.
constexpr int kPumpRunning = 0x80;
// Begins with the line break, so lines can be appended directly to a heading or to each other
// without a separator.
const QString kLine = QStringLiteral("\n  ");

bool IsPumpEmergency(int state) { return state != -1 && (state & 0x0F) == kPumpEmergency; }
// -1 stands for a pump without data. All its bits are set, so without the first test it would
// count as running.
bool IsPumpRunning(int state) { return state != -1 && (state & kPumpRunning) != 0; }

}  // namespace

// Goes through the live tables once and collects the conditions; the devices concerned are looked
// up later by StatusFlagLines. While disconnected the result is 0, whatever the live tables still
// hold.
int TNauriDataModule::GetStatusFlags() {
  if (!IsConnected()) return 0;
  int flags = 0;
  // The main unit's first device becomes the selected one and stays so after the return.
  Master->SetSelectedDevice(0);
  TMsBaseData* agenda = FindItem(*Master, "Agenda");
  {
    // While this object lives, the day is read as the stored number, so it can be compared with 0.
    // The braces end the pause before the other tables are read.
    TransformationPaused raw(Transformations.TransformationData);
    // A table that is not loaded skips the loop and raises no flag. One row with a day other than
    // 0 is enough.
    for (int row = 0; agenda->GetLoaded() && row < agenda->GetDetectedDimensionX(); ++row) {
      if (ItemInt(agenda->GetVectorField(row, AgendaReminder::kDay)) != 0) {
        flags |= sfAgenda;
        break;
      }
    }
  }

  TMsBaseData* sensors = FindItem(*Master, "DefinizioneSensori");
  TMsBaseData* alarms = FindItem(*Master, "AllarmeSensore");
  for (int i = 0; i < static_cast<int>(SensorLive.size()); ++i) {
    const TSensorLive& live = SensorLive[static_cast<size_t>(i)];
    // Only a row with a valid address can lack data; otherwise an unused sensor row would raise
    // the flag. A value below kLowestSensorValue counts as no reading.
    if (IsValidSlaveAddress(ItemInt(sensors->GetVectorField(i, SensorDefinition::kAddress))) &&
        live.Value < kLowestSensorValue) {
      flags |= sfNoData;
    }
    // Once the sound alarm is set, further alarms add nothing, since sfSensorAlarm was set in the
    // same pass. The no-data test has to stay above this line so that it still runs for the
    // remaining sensors.
    if (!live.Alarm || (flags & sfSoundAlarm)) continue;
    flags |= sfSensorAlarm;
    // A sensor beyond the end of the alarm table gets kind 0, which is not the sound alarm.
    int kind = i < alarms->GetDetectedDimensionX() ? ItemInt(alarms->GetVectorField(i, SensorAlarm::kKind)) : 0;
    // For a digital sensor the kind also depends on its present state, so the stored kind is
    // replaced before it is compared.
    if (IsDigitalSensorType(ItemInt(sensors->GetVectorField(i, SensorDefinition::kType))))
      kind = DigitalAlarmKind(kind, live.Value);
    if (kind == kSoundAlarm) flags |= sfSoundAlarm;
  }

  for (const TPowerUnitLive& live : PowerUnitLive) {
    // With no outputs there is no first state to read, so the loop ends before the access below.
    if (MaxOutputs == 0) break;
    // The first output's state speaks for the whole unit for no data, emergency and no power,
    // while manual is looked for on each output.
    const int first = live.OutputStates[0] & kStateCode;
    if (first == kStateNoData) flags |= sfNoData;
    if (first == kStateEmergency) flags |= sfEmergency;
    if (first == kStateUnpowered) flags |= sfUnpowered;
    for (int state : live.OutputStates) {
      // -1 is excluded first because masking it would give every bit of kStateCode instead of a
      // real state.
      if (state != -1 && (state & kStateCode) == kStateManual) flags |= sfManual;
    }
  }
  for (const TPumpModuleLive& live : PumpModuleLive) {
    // The three tests are independent, so one module can raise several flags, and one pump can be
    // both in emergency and running.
    for (int state : live.States) {
      if (state == -1) flags |= sfNoData;
      if (IsPumpEmergency(state)) flags |= sfEmergency;
      if (IsPumpRunning(state)) flags |= sfPumpsActive;
    }
  }
  for (const TLightDimmerLive& live : LightDimmerLive) {
    // The first flag stands for the whole dimmer; the test for an empty list keeps that access
    // valid.
    if (!live.Flags.empty() && live.Flags[0] == -1) flags |= sfNoData;
  }
  for (const TPumpDimmerLive& live : PumpDimmerLive) {
    if (!live.Flags.empty() && live.Flags[0] == -1) flags |= sfNoData;
  }
  // These two modules have no live table here, so their failures are taken from the members and
  // reported as missing data.
  if (EthernetStatusFailed || SmsStatusFailed) flags |= sfNoData;

  for (const TOutputProgramLive& program : OutputProgramLive) {
    if (program.Locked) flags |= sfLocked;
  }
  for (const TXYProgramLive& program : XYProgramLive) {
    // States 2 and 3 both count as locked. StatusFlagLines makes the same test, and the two must
    // stay alike or the flag and its text would disagree.
    if (program.State == 2 || program.State == 3) flags |= sfLocked;
  }
  return flags;
}

// Gives the text for one flag, not for a mask: a combined value matches no case and yields an
// empty string.
QString TNauriDataModule::GetStatusFlagText(int flag) {
  if (!IsConnected()) return {};
  const auto part = [this](int heading, const QString& lines) { return Translator->GetString(heading) + lines; };
  switch (flag) {
    case sfAgenda:
    case sfAgendaMessages: return Translator->GetString(txStatusAgenda);
    case sfSoundAlarm: return Translator->GetString(txStatusSoundAlarm);
    case sfSensorAlarm: return part(txStatusSensorsInAlarm, StatusFlagLines(sfSensorAlarm));
    case sfNoData: return part(txStatusDevicesNotWorking, StatusFlagLines(sfNoData));
    case sfEmergency: {
      // Either part only with lines of its own.
      const QString units = StatusFlagLines(sfEmergency);
      // The combined key asks for the pumps in emergency; sfEmergency alone lists only power
      // units.
      const QString pumps = StatusFlagLines(sfEmergency | sfPumpsActive);
      QStringList parts;
      if (!units.isEmpty()) parts << part(txStatusEmergency, units);
      if (!pumps.isEmpty()) parts << part(txStatusPumpsInEmergency, pumps);
      // The blank line appears only between two parts. With one part there is no separator, and
      // with none the text is empty.
      return parts.join(QStringLiteral("\n\n"));
    }
    case sfManual: return part(txStatusManualOutputs, StatusFlagLines(sfManual));
    case sfUnpowered: return part(txStatusUnpoweredSockets, StatusFlagLines(sfUnpowered));
    case sfLocked: return part(txStatusLockedPrograms, StatusFlagLines(sfLocked));
    case sfPumpsActive: return part(txStatusPumpsActive, StatusFlagLines(sfPumpsActive));
    default: return {};
  }
}

// The lines of a condition, each starting on a new line; sfEmergency | sfPumpsActive stands for
// the pumps in emergency.
QString TNauriDataModule::StatusFlagLines(int flag) {
  QString lines;
  TMsBaseData* sensors = FindItem(*Master, "DefinizioneSensori");
  TMsBaseData* pumpModules = FindItem(*Master, "DefinizionePompe");
  const auto rowAddress = [this](const char* definition, int row) {
    return ItemInt(FindItem(*Master, definition)->GetVectorField(row, ModuleDefinition::kAddress));
  };
  const auto sensorLine = [&](int row) {
    lines += kLine + GetElementName(ItemInt(sensors->GetVectorField(row, SensorDefinition::kAddress)),
                                    ItemInt(sensors->GetVectorField(row, SensorDefinition::kProbe)));
  };
  // The row serves both to find the address and to number the label: row 1 named "Sump" becomes
  // the prefix and "02 - Sump".
  const auto powerUnitLabel = [this](int row) {
    const int address = ItemInt(GetPowerUnitDefinition(row, 0));
    return MakePowerUnitLabel(GetElementName(address, 0), row);
  };
  // Takes the test as a parameter so that the emergency and running lists share one walk. A live
  // entry's position is also its row in the definition table.
  const auto pumpLines = [&](auto matches) {
    for (int row = 0; row < PumpModuleLiveCount(); ++row) {
      const int address = rowAddress("DefinizionePompe", row);
      const QString label = MakePumpModuleLabel(GetElementName(address, 0), row);
      const std::vector<int>& states = PumpModuleLive[static_cast<size_t>(row)].States;
      for (int pump = 0; pump < static_cast<int>(states.size()); ++pump) {
        if (matches(states[static_cast<size_t>(pump)])) {
          // Element 0 is the module's own name, so the pump at index 0 is named by element 1.
          lines += kLine + label + QStringLiteral(" - ") + GetElementName(address, pump + 1);
        }
      }
    }
  };
  const auto unitsWithFirstState = [&](int code) {
    for (const TPowerUnitLive& live : PowerUnitLive) {
      // The label uses PowerUnitIndex, the unit's definition row, and not the position in the live
      // list.
      if (MaxOutputs > 0 && (live.OutputStates[0] & kStateCode) == code) lines += kLine + powerUnitLabel(live.PowerUnitIndex);
    }
  };

  switch (flag) {
    case sfSensorAlarm:
      for (int row = 0; row < static_cast<int>(SensorLive.size()); ++row) {
        if (SensorLive[static_cast<size_t>(row)].Alarm &&
            IsValidSlaveAddress(ItemInt(sensors->GetVectorField(row, SensorDefinition::kAddress)))) {
          sensorLine(row);
        }
      }
      break;
    case sfNoData:
      unitsWithFirstState(kStateNoData);
      for (int row = 0; row < static_cast<int>(SensorLive.size()); ++row) {
        // The address test leaves out unused rows, which have no live data either.
        if (!HasSensorLiveData(row) &&
            IsValidSlaveAddress(ItemInt(sensors->GetVectorField(row, SensorDefinition::kAddress)))) {
          sensorLine(row);
        }
      }
      for (int row = 0; row < PumpModuleLiveCount(); ++row) {
        const TPumpModuleLive& live = PumpModuleLive[static_cast<size_t>(row)];
        // The module is named once, by its first pump, instead of once for each pump. PumpCount is
        // tested first so that States[0] is read only when there are pumps.
        if (live.PumpCount > 0 && live.States[0] == -1) {
          lines += kLine + MakePumpModuleLabel(GetElementName(rowAddress("DefinizionePompe", row), 0), row);
        }
      }
      for (int row = 0; row < LightDimmerLiveCount(); ++row) {
        const TLightDimmerLive& live = LightDimmerLive[static_cast<size_t>(row)];
        if (!live.Flags.empty() && live.Flags[0] == -1) {
          lines += kLine + MakeLightDimmerLabel(GetElementName(rowAddress("DefinizioneDimmerLuce", row), 0), row);
        }
      }
      for (int row = 0; row < PumpDimmerLiveCount(); ++row) {
        const TPumpDimmerLive& live = PumpDimmerLive[static_cast<size_t>(row)];
        if (!live.Flags.empty() && live.Flags[0] == -1) {
          lines += kLine + MakePumpDimmerLabel(GetElementName(rowAddress("DefinizioneDimmerPompe", row), 0), row);
        }
      }
      // Neither module has a row or a stored name to show, so a fixed translated text stands for
      // it.
      if (EthernetStatusFailed) lines += kLine + Translator->GetString(txStatusEthernetModule);
      if (SmsStatusFailed) lines += kLine + Translator->GetString(txStatusSmsModule);
      break;
    case sfEmergency: unitsWithFirstState(kStateEmergency); break;
    case sfEmergency | sfPumpsActive: pumpLines(IsPumpEmergency); break;
    case sfUnpowered: unitsWithFirstState(kStateUnpowered); break;
    case sfManual:
      for (const TPowerUnitLive& live : PowerUnitLive) {
        const int address = ItemInt(GetPowerUnitDefinition(live.PowerUnitIndex, 0));
        for (int output = 0; output < MaxOutputs; ++output) {
          // The loop runs to MaxOutputs, so each live entry must hold at least that many states.
          const int state = live.OutputStates[static_cast<size_t>(output)];
          if (state != -1 && (state & kStateCode) == kStateManual) {
            // Each manual output gets its own line, the unit's label followed by the output's
            // name. Output index 0 is named by element 1.
            lines += kLine + powerUnitLabel(live.PowerUnitIndex) + QStringLiteral(" - ") +
                     GetElementName(address, output + 1);
          }
        }
      }
      break;
    case sfLocked:
      for (int row = 0; row < static_cast<int>(SensorLive.size()); ++row) {
        // Locked output programs are listed by the sensor they belong to, one line per sensor
        // however many of its programs are locked.
        if (IsValidSlaveAddress(ItemInt(sensors->GetVectorField(row, SensorDefinition::kAddress))) &&
            HasLockedSensorProgram(row)) {
          sensorLine(row);
        }
      }
      if (HasXYPrograms()) {
        TMsBaseData* times = FindItem(*Master, "TempoProgrammiComplessi");
        // Counts only the programs in use, so the number shown can differ from the table position.
        // With position 0 used, 1 free and 2 locked, the text says 2.
        int number = 0;
        // Both bounds are needed, because the live list and the time table can differ in length.
        for (int p = 0; p < static_cast<int>(XYProgramLive.size()) && p < times->GetDetectedDimensionX(); ++p) {
          // Has to come before the count goes up, or free places would be numbered too.
          if (ItemInt(times->GetVectorElement(p)) == XYProgramTime::kFree) continue;
          ++number;
          const uint8_t state = XYProgramLive[static_cast<size_t>(p)].State;
          if (state == 2 || state == 3) {
            lines += kLine + Translator->GetString(txStatusXYProgram) + QLatin1Char(' ') + QString::number(number);
          }
        }
      }
      break;
    case sfPumpsActive:
      if (pumpModules->GetDefined()) pumpLines(IsPumpRunning);
      break;
  }
  // Empty when no device matches or the flag has no case above; GetStatusFlagText relies on that
  // to leave out a part of the emergency text.
  return lines;
}
