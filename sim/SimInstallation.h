// Description of a simulated installation: its devices, their data items and the main unit's
// behaviour as bus master. Built in code by tests or read from a profile file (SimProfile.h).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim/SimWire.h"

namespace qyl::sim {

enum class ItemKind : uint8_t { kScalar = 0, kVector = 1, kMatrix = 2 };

// What a profile tells of one field of a structured element beyond its width, for tests that
// read the element by field: its name (may be empty), and whether it is signed or a text.
struct SimFieldLabel {
  std::string name;
  bool isSigned = false;
  bool text = false;
};

// One data item of a device, addressed by its serial code. contents holds rows × columns
// elements, row after row, each element in the device's own byte order.
struct SimItem {
  uint16_t serialCode = 0;
  std::string name;
  ItemKind kind = ItemKind::kScalar;
  uint16_t columns = 1;  // vector length, or matrix columns
  uint8_t rows = 1;      // matrix rows
  uint8_t elementSize = 1;
  bool isSigned = false;
  std::vector<uint8_t> fieldWidths;  // non-empty for a structured item; they sum to elementSize
  std::vector<SimFieldLabel> fieldLabels;  // one per field of a structured item read from a profile
  bool readOnly = false;
  Bytes contents;

  bool structured() const { return !fieldWidths.empty(); }
  size_t elementCount() const { return size_t{columns} * rows; }
  size_t byteCount() const { return elementCount() * elementSize; }
};

// An item of the given shape; contents are cut or padded with zeroes to its size.
SimItem MakeItem(uint16_t serialCode, ItemKind kind, uint16_t columns, uint8_t rows, uint8_t elementSize,
                 Bytes contents);

// External flash memory of a module (system command 16).
struct SimFlashLayout {
  uint8_t chips = 0;
  uint16_t pagesPerChip = 0;
  uint16_t pageSize = 0;
  uint8_t fill = 0xFF;  // erased flash
};

// A slow sine wave of raw readings between low and high.
struct SimWave {
  int32_t low = 0;
  int32_t high = 0;
  uint32_t periodSeconds = 86400;
};

// How a sensor module logs one of its probes (0 or 1): its interval, the history it starts with
// (the ring index of the newest reading, the newest `missing` of them without a reading; none: no
// reading yet) and the wave it follows (none: it logs what ValoreSensore holds).
struct SimProbeLogSettings {
  uint8_t probe = 0;
  uint32_t intervalSeconds = 1800;
  std::optional<uint16_t> lastIndex;
  uint16_t missing = 0;
  std::optional<SimWave> wave;
};

// One device as the bus sees it.
struct SimDevice {
  std::string name;
  uint8_t client = 4;
  uint16_t model = 256;  // the application's model; the boot loader reports 0
  uint8_t versionLo = 0;
  uint8_t versionHi = 1;
  uint8_t hardwareCode = 0;
  uint8_t bootVersionLo = 0;  // the boot loader's own version
  uint8_t bootVersionHi = 1;
  uint16_t serialCode = 0;
  uint8_t address = 0;
  bool bigEndian = false;
  bool wideIndex = false;
  bool echo = false;         // echoes the frames addressed to it
  bool reportsEcho = true;   // the poll and identify answers carry the echo byte
  uint16_t bufferLength = 0; // system command 9 answer; 0 = not reported (refused)
  bool startsInBootLoader = false;
  bool mainUnit = false;     // the bus master of the installation
  // The main unit's compatibility table, answered to system command 3 {254, 1}: two bytes an
  // entry. Without one the command is refused.
  std::optional<Bytes> compatibility;
  std::vector<SimItem> items;
  std::map<uint8_t, Bytes> memorySpaces;  // memory read and written by address, per space
  std::map<uint8_t, Bytes> identifiers;   // answers of read by identifier
  SimFlashLayout flash;                   // no flash while it has no chips
  std::vector<SimProbeLogSettings> probeLogs;  // a sensor module's logged probes
};

// How the main unit masters the bus until it grants it to the PC.
struct SimMasterSettings {
  bool silent = false;          // never masters: the line stays silent, the main unit is a slave
  bool neverGrants = false;     // takes the guest in but never grants the bus
  bool expectGuestEcho = false; // the guest echoes the scrambled frames sent to it
  uint8_t guestAddress = 230;   // address offered in the enumeration broadcast
  uint16_t guestSerialCode = 0x3C5A;
  uint32_t broadcastPeriodMs = 50;
  uint32_t answerTimeoutMs = 100;  // wait for each answer of the guest
  uint8_t listPageSize = 20;       // device-list entries per command 14 answer
  bool listWithoutEntries = false; // command 14 answers the total but no entries
  // Entries (address, serial low, serial high) listed in place of the installation's devices;
  // empty: the devices. Lets a test list what no device of the installation could be.
  std::vector<std::array<uint8_t, 3>> listEntries;
  bool rejoinAfterStore = false;   // command 15 answers "the bus must be rejoined"
};

struct SimInstallation {
  std::vector<SimDevice> devices;
  SimMasterSettings master;
  uint32_t baud = 9600;  // line speed at power-on
};

}  // namespace qyl::sim
