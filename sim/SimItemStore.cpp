/*
 * Answers a device's data requests from maps held in memory. Data reads and writes both go through
 * Resolve, which finds the item and has ReadPlacement or WritePlacement turn the argument bytes
 * into a byte range. Those two check the bounds, so the copying steps after them rely on contents
 * keeping the size that ResetItems and SetContents enforce. A request naming an unknown item is
 * refused, while one that names an item but cannot be carried out fails; Detect alone answers for
 * an unknown item.
 */
#include "sim/SimItemStore.h"

#include <algorithm>

namespace qyl::sim {
namespace {

using qyl::wire::kCmdReadBlock;
using qyl::wire::kCmdReadData;
using qyl::wire::kCmdWriteBlock;
using qyl::wire::kCmdWriteData;
using qyl::wire::Word;

// Where a request lands in an item: the bytes read or written, and where a write's data starts
// among the bytes after the index.
struct Placement {
  size_t offset = 0;
  size_t length = 0;
  size_t dataStart = 0;
};

std::optional<Placement> Element(const SimItem& item, size_t row, size_t column, size_t dataStart) {
  if (row >= item.rows || column >= item.columns) return std::nullopt;
  // Elements lie row after row: with 3 columns of 2-byte elements, row 1, column 2 starts at (1 *
  // 3 + 2) * 2 = 10.
  const size_t offset = (row * item.columns + column) * item.elementSize;
  return Placement{offset, item.elementSize, dataStart};
}

// The element a 2- or 3-byte selector names: vector element (low, high) or matrix (row, column).
std::optional<Placement> Selected(const SimItem& item, const uint8_t* selector, size_t dataStart) {
  // A vector is addressed as row 0, so it needs a row count of at least 1 to be reachable here.
  if (item.kind == ItemKind::kVector) return Element(item, 0, Word(selector[0], selector[1]), dataStart);
  if (item.kind == ItemKind::kMatrix) return Element(item, selector[0], selector[1], dataStart);
  return std::nullopt;
}

std::optional<Placement> ReadPlacement(uint8_t command, const SimItem& item, const uint8_t* rest,
                                       size_t restSize) {
  const size_t size = item.elementSize;
  if (command == kCmdReadData) {
    // Fits every item kind; a sub byte, if present, is accepted without being looked at.
    if (restSize <= 1) return Placement{0, item.byteCount(), 0};  // whole item, [sub]
    if (restSize == 2) return Selected(item, rest, 0);
    if (restSize == 3) return Selected(item, rest + 1, 0);  // sub, element
    return std::nullopt;
  }
  if (item.kind == ItemKind::kVector && restSize == 3) {
    const size_t start = Word(rest[0], rest[1]);
    // Must come before the subtraction below, which would wrap around for a start past the end.
    if (start >= item.columns) return std::nullopt;
    // A count of 0 means up to the end: start 4 in a vector of 10 reads 6 elements.
    const size_t count = rest[2] == 0 ? item.columns - start : rest[2];
    if (start + count > item.columns) return std::nullopt;
    return Placement{start * size, count * size, 0};
  }
  if (item.kind == ItemKind::kMatrix && restSize == 1) {
    if (rest[0] >= item.rows) return std::nullopt;
    // One whole row: row 2 of a matrix with 3 columns of 2 bytes is offset 12, length 6.
    return Placement{size_t{rest[0]} * item.columns * size, item.columns * size, 0};
  }
  return std::nullopt;
}

std::optional<Placement> WritePlacement(uint8_t command, const SimItem& item, const uint8_t* rest,
                                        size_t restSize) {
  const size_t size = item.elementSize;
  // Keeps the remainder and division by size below from dividing by zero.
  if (size == 0) return std::nullopt;
  if (command == kCmdWriteData) {
    if (item.kind == ItemKind::kScalar) {
      // Only the length tells the forms apart: for a 2-byte scalar, 2 bytes are data alone and 3
      // are a sub byte and data.
      if (restSize == size) return Placement{0, size, 0};
      if (restSize == size + 1) return Placement{0, size, 1};  // sub, data
      return std::nullopt;
    }
    // Here too the length decides: two selector bytes before the data, or three when a sub byte,
    // which is skipped, comes first.
    if (restSize == size + 2) return Selected(item, rest, 2);
    if (restSize == size + 3) return Selected(item, rest + 1, 3);
    return std::nullopt;
  }
  if (item.kind == ItemKind::kVector && restSize >= 3) {
    const size_t start = Word(rest[0], rest[1]);
    const size_t dataSize = restSize - 3;
    if (dataSize == 0 || dataSize % size != 0) return std::nullopt;
    // A count of 0 is worked out from the data: 6 bytes of 2-byte elements make 3.
    const size_t count = rest[2] == 0 ? dataSize / size : rest[2];
    // A stated count must match the data exactly, so the length returned is also the number of
    // data bytes present in the request.
    if (count * size != dataSize || start + count > item.columns) return std::nullopt;
    return Placement{start * size, dataSize, 3};
  }
  if (item.kind == ItemKind::kMatrix && restSize >= 1) {
    const size_t rowBytes = item.columns * size;
    // A matrix block write replaces exactly one row; a partial row or several rows are rejected.
    if (rest[0] >= item.rows || restSize - 1 != rowBytes) return std::nullopt;
    return Placement{rest[0] * rowBytes, rowBytes, 1};
  }
  return std::nullopt;
}

bool IsWrite(uint8_t command) { return command == kCmdWriteData || command == kCmdWriteBlock; }

}  // namespace

SimItemStore::SimItemStore(const SimDevice& device)
    : wideIndex_(device.wideIndex), memory_(device.memorySpaces), identifiers_(device.identifiers) {
  ResetItems(device);
}

// Afterwards each item's contents have exactly byteCount() bytes, which the range checks rely on.
// Pointers obtained from Find dangle after the clear. Mirrors stay registered, and of two items
// with one serial code the later wins.
void SimItemStore::ResetItems(const SimDevice& device) {
  items_.clear();
  for (const SimItem& item : device.items) {
    SimItem& stored = items_[item.serialCode] = item;
    stored.contents.resize(stored.byteCount());  // contents given in code may be short
  }
}

const SimItem* SimItemStore::Find(uint16_t serialCode) const {
  const auto found = items_.find(serialCode);
  return found == items_.end() ? nullptr : &found->second;
}

// Sets an item from the simulation's side: it ignores readOnly and does not reach a mirror.
// Contents of another size are turned down whole, so the stored size never changes.
bool SimItemStore::SetContents(uint16_t serialCode, const Bytes& contents) {
  const auto found = items_.find(serialCode);
  if (found == items_.end() || contents.size() != found->second.byteCount()) return false;
  found->second.contents = contents;
  return true;
}

Bytes SimItemStore::Memory(uint8_t space) const {
  const auto found = memory_.find(space);
  return found == memory_.end() ? Bytes{} : found->second;
}

// The index is one byte, or two on a device with 16-bit indexes; as the frame does not say
// which, the narrow reading wins when it names an item and fits one of its request forms.
SimItemStore::Resolution SimItemStore::Resolve(uint8_t command, const Bytes& args,
                                               Target& target) const {
  // Stays kNoItem until some reading names an item; a later reading that finds none does not undo
  // kBadForm.
  Resolution resolution = Resolution::kNoItem;
  const size_t widths[] = {1, 2};
  for (size_t width : widths) {
    if (args.size() < width || (width == 2 && !wideIndex_)) break;
    const uint16_t serial = width == 1 ? args[0] : Word(args[0], args[1]);
    // With a high byte of 0 this is the same item the one-byte reading has just tried.
    if (width == 2 && serial < 256) break;
    const SimItem* item = Find(serial);
    if (!item) continue;
    resolution = Resolution::kBadForm;
    const uint8_t* rest = args.data() + width;
    const size_t restSize = args.size() - width;
    const auto placement = IsWrite(command) ? WritePlacement(command, *item, rest, restSize)
                                            : ReadPlacement(command, *item, rest, restSize);
    // The narrow item exists but does not take this form, so the wide reading still gets its
    // chance.
    if (!placement) continue;
    // The placement counts from behind the index, the target from the start of the arguments: a
    // two-byte index and a two-byte selector put the data at 4.
    target = Target{serial, placement->offset, placement->length, width + placement->dataStart};
    return Resolution::kFound;
  }
  return resolution;
}

// Leaves request untouched on failure. It checks neither readOnly nor the block limit, so success
// does not mean that Read or Write would accept the request.
bool SimItemStore::Locate(uint8_t command, const Bytes& args, SimRequest& request) const {
  Target target;
  if (Resolve(command, args, target) != Resolution::kFound) return false;
  request.item = target.serialCode;
  request.offset = target.offset;
  request.length = target.length;
  return true;
}

SimReply SimItemStore::Read(uint8_t command, const Bytes& args) const {
  Target target;
  const Resolution resolution = Resolve(command, args, target);
  if (resolution == Resolution::kNoItem) return Refused();
  // The size limit applies to the resolved range, so an item too long to read whole can still be
  // read in parts.
  if (resolution == Resolution::kBadForm || target.length > qyl::wire::kMaxDataBlock) return Failed();
  const Bytes& contents = items_.at(target.serialCode).contents;
  const auto begin = contents.begin() + static_cast<std::ptrdiff_t>(target.offset);
  return Accepted(Bytes(begin, begin + static_cast<std::ptrdiff_t>(target.length)));
}

SimReply SimItemStore::Write(uint8_t command, const Bytes& args) {
  Target target;
  const Resolution resolution = Resolve(command, args, target);
  if (resolution == Resolution::kNoItem) return Refused();
  if (resolution == Resolution::kBadForm) return Failed();
  SimItem& item = items_.at(target.serialCode);
  // Checked after resolving, so a read-only item answers as failed, not as refused like a missing
  // one.
  if (item.readOnly) return Failed();
  const uint8_t* data = args.data() + target.dataStart;
  std::copy_n(data, target.length, item.contents.begin() + static_cast<std::ptrdiff_t>(target.offset));
  CopyToMirror(target, data);
  return Accepted();
}

// Follows one step only: a mirror of the mirror is not updated, and the mirror's own readOnly is
// not consulted.
void SimItemStore::CopyToMirror(const Target& target, const uint8_t* data) {
  const auto mirror = mirrors_.find(target.serialCode);
  if (mirror == mirrors_.end()) return;
  const auto found = items_.find(mirror->second);
  // An offset at or past the end must leave here, or the subtraction below would wrap around.
  if (found == items_.end() || target.offset >= found->second.contents.size()) return;
  Bytes& copy = found->second.contents;
  // Cuts the copy at the mirror's end: 4 bytes at offset 4 of a 6-byte mirror copy only 2.
  const size_t length = std::min(target.length, copy.size() - target.offset);
  std::copy_n(data, length, copy.begin() + static_cast<std::ptrdiff_t>(target.offset));
}

// Request: 0xFF, serial low, [serial high]. Answer: flags (kind in bits 4-5, structured bit 3,
// signed bit 2), element size (0 = no such item), then the vector length (low byte first) or
// the matrix rows and columns, and for a structured item one byte more.
SimReply SimItemStore::Detect(const Bytes& args) const {
  if ((args.size() != 2 && args.size() != 3) || args[0] != 0xFF) return Refused();
  // The argument count alone selects the index width here; wideIndex_ plays no part.
  const uint16_t serial = args.size() == 3 ? Word(args[1], args[2]) : args[1];
  const SimItem* item = Find(serial);
  // A missing item is a valid answer with element size 0, so a caller can scan serial codes
  // without refusals.
  if (!item) return Accepted({0, 0});
  // A kind value of 1 on a signed, unstructured item gives 0x10 | 0x04 = 0x14.
  const auto flags = static_cast<uint8_t>(static_cast<uint8_t>(item->kind) << 4 |
                                          (item->structured() ? 0x08 : 0) | (item->isSigned ? 0x04 : 0));
  Bytes answer;
  answer.reserve(5);
  answer.push_back(flags);
  answer.push_back(item->elementSize);
  if (item->kind == ItemKind::kVector) {
    answer.push_back(LowByte(item->columns));
    answer.push_back(HighByte(item->columns));
  } else if (item->kind == ItemKind::kMatrix) {
    answer.push_back(item->rows);
    answer.push_back(static_cast<uint8_t>(item->columns));
  }
  if (item->structured()) answer.push_back(static_cast<uint8_t>(item->fieldWidths.size()));
  return Accepted(answer);
}

SimReply SimItemStore::ReadById(const Bytes& args) const {
  if (args.size() != 1) return Refused();
  const auto found = identifiers_.find(args[0]);
  return found == identifiers_.end() ? Refused() : Accepted(found->second);
}

// Arguments: space, length, address in 4 bytes least significant first, then a write's data.
std::optional<SimItemStore::MemoryRange> SimItemStore::ResolveMemory(const Bytes& args) const {
  // Reads args[0] to args[5], so callers must have checked for at least 6 bytes. An unknown space
  // gives nullopt, a bad range a result with inRange false, which callers answer differently.
  const auto found = memory_.find(args[0]);
  if (found == memory_.end()) return std::nullopt;
  // In 64 bits the sum below cannot wrap: in 32 bits, address 0xFFFFFFFF plus length 1 would come
  // out as 0 and pass.
  const uint64_t address = uint64_t{args[2]} | uint64_t{args[3]} << 8 | uint64_t{args[4]} << 16 |
                           uint64_t{args[5]} << 24;
  const bool inRange = args[1] <= qyl::wire::kMaxDataBlock && address + args[1] <= found->second.size();
  return MemoryRange{args[0], static_cast<size_t>(address), inRange};
}

SimReply SimItemStore::ReadMemory(const Bytes& args) const {
  if (args.size() != 6) return Refused();
  const auto range = ResolveMemory(args);
  if (!range) return Refused();
  if (!range->inRange) return Failed();
  const auto begin = memory_.at(range->space).begin() + static_cast<std::ptrdiff_t>(range->offset);
  return Accepted(Bytes(begin, begin + args[1]));
}

SimReply SimItemStore::WriteMemory(const Bytes& args) {
  // The first test guarantees that args[1] exists; the second ties the stated length to the data,
  // so length 4 needs 10 bytes.
  if (args.size() < 6 || args.size() != 6u + args[1]) return Refused();
  const auto range = ResolveMemory(args);
  if (!range) return Refused();
  if (!range->inRange) return Failed();
  std::copy(args.begin() + 6, args.end(),
            memory_.at(range->space).begin() + static_cast<std::ptrdiff_t>(range->offset));
  return Accepted();
}

}  // namespace qyl::sim
