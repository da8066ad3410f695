// The data items and memory of one device and the requests that reach them: reads and writes by
// item kind (commands 0x10, 0x12, 0x18, 0x1A), item detection (system command 4), read by
// identifier (0x02) and memory by address (0x14, 0x1C). Contents stay in the device's own byte
// order; requests move bytes unchanged.
#pragma once

#include <map>
#include <optional>

#include "sim/SimInstallation.h"
#include "sim/SimRecords.h"
#include "sim/SimReply.h"

namespace qyl::sim {

class SimItemStore {
 public:
  SimItemStore(const SimDevice& device);

  // args: the payload bytes after the command byte (after the sub-code for detection).
  SimReply Read(uint8_t command, const Bytes& args) const;
  SimReply Write(uint8_t command, const Bytes& args);
  SimReply Detect(const Bytes& args) const;
  SimReply ReadById(const Bytes& args) const;
  SimReply ReadMemory(const Bytes& args) const;
  SimReply WriteMemory(const Bytes& args);

  const SimItem* Find(uint16_t serialCode) const;
  // The item and byte range a data read or write (commands 0x10, 0x12, 0x18, 0x1A) covers; false
  // when it names no item or not in a form the item takes.
  bool Locate(uint8_t command, const Bytes& args, SimRequest& request) const;
  bool SetContents(uint16_t serialCode, const Bytes& contents);
  // Every item back to the device's description; memory stays as it is.
  void ResetItems(const SimDevice& device);
  Bytes Memory(uint8_t space) const;
  // Every accepted write to `source` lands at the same place in `target` too, as far as it reaches:
  // an item the device reports back as it was last set.
  void MirrorWrites(uint16_t source, uint16_t target) { mirrors_[source] = target; }

 private:
  struct Target {
    uint16_t serialCode = 0;
    size_t offset = 0;
    size_t length = 0;
    size_t dataStart = 0;  // where a write's data starts in the arguments
  };
  enum class Resolution { kFound, kNoItem, kBadForm };
  Resolution Resolve(uint8_t command, const Bytes& args, Target& target) const;
  void CopyToMirror(const Target& target, const uint8_t* data);
  struct MemoryRange {
    uint8_t space = 0;
    size_t offset = 0;
    bool inRange = false;
  };
  std::optional<MemoryRange> ResolveMemory(const Bytes& args) const;

  bool wideIndex_;
  std::map<uint16_t, SimItem> items_;
  std::map<uint8_t, Bytes> memory_;
  std::map<uint8_t, Bytes> identifiers_;
  std::map<uint16_t, uint16_t> mirrors_;
};

}  // namespace qyl::sim
