/*
 * Turns the simulator's request log into readable lines about what changed on the devices. The
 * constructor notes the log's length and copies the contents of the installation's items; Take
 * then reads the requests added since and hands accepted writes to AddWrite, which compares them
 * with the copy and brings it up to date. Engine and installation are held by reference, so both
 * must outlive the trace.
 */
#include "tests/forms/support/WriteTrace.h"

#include <algorithm>

#include "bus/QylBusWire.h"

namespace qyl::test {
namespace {

using qyl::sim::Bytes;
using qyl::sim::SimItem;

// The first device command the program sends itself; lower sub-codes are the bus library's.
constexpr int kFirstDeviceCommand = 128;

const qyl::sim::SimDevice* FindDevice(const qyl::sim::SimInstallation& installation, uint8_t address) {
  for (const qyl::sim::SimDevice& device : installation.devices)
    if (device.address == address) return &device;
  return nullptr;
}

const SimItem* FindItem(const qyl::sim::SimDevice& device, int code) {
  for (const SimItem& item : device.items)
    if (item.serialCode == code) return &item;
  return nullptr;
}

// Text ends at the first zero byte or at the field's width. Numbers are gathered with the most
// significant byte shifted furthest, whichever end it is stored at: big-endian 01 02 gives 1 * 256
// + 2 = 258.
std::string FieldValue(const uint8_t* bytes, size_t width, const qyl::sim::SimFieldLabel& label, bool bigEndian) {
  if (label.text) {
    std::string text;
    for (size_t i = 0; i < width && bytes[i] != 0; ++i) text += static_cast<char>(bytes[i]);
    return '"' + text + '"';
  }
  uint64_t value = 0;
  for (size_t i = 0; i < width; ++i) value |= uint64_t{bytes[bigEndian ? i : width - 1 - i]} << (8 * (width - 1 - i));
  // Two's complement by hand: a signed two-byte FF FE reads as 65534, its bit 15 is set, and 65534
  // - 65536 gives -2. The width test keeps the shift by 8 * width below 64.
  if (label.isSigned && width < 8 && (value >> (8 * width - 1)) & 1) return std::to_string(int64_t(value) - (int64_t{1} << (8 * width)));
  return std::to_string(value);
}

std::string ElementName(const SimItem& item, size_t element) {
  switch (item.kind) {
    case qyl::sim::ItemKind::kScalar: return item.name;
    case qyl::sim::ItemKind::kVector: return item.name + '[' + std::to_string(element) + ']';
    case qyl::sim::ItemKind::kMatrix:
      // Matrix elements are numbered row by row: with 4 columns, element 6 is [1][2].
      return item.name + '[' + std::to_string(element / item.columns) + "][" + std::to_string(element % item.columns) + ']';
  }
  return item.name;
}

}  // namespace

WriteTrace::WriteTrace(const qyl::sim::SimEngine& engine, const qyl::sim::SimInstallation& installation)
    : engine_(engine), installation_(installation), seen_(engine.RequestLog().size()) {
  for (const qyl::sim::SimDevice& device : installation.devices)
    for (const SimItem& item : device.items)
      contents_[{device.address, item.serialCode}] = engine.ItemContents(device.address, item.serialCode);
}

std::vector<std::string> WriteTrace::Take() {
  const std::vector<qyl::sim::SimRequest> log = engine_.RequestLog();
  std::vector<std::string> lines;
  // Starts where the last call stopped; if the log has become shorter than that, nothing is read
  // and seen_ follows it down.
  for (size_t i = std::min(seen_, log.size()); i < log.size(); ++i) {
    const qyl::sim::SimRequest& request = log[i];
    const qyl::sim::SimDevice* device = FindDevice(installation_, request.device);
    // A refused request left no accepted change to report, and a device outside the installation
    // has no name or items to describe it with.
    if (!device || request.answerCode != qyl::wire::kAnswerAccepted) continue;
    if (request.command == qyl::wire::kCmdWriteData || request.command == qyl::wire::kCmdWriteBlock) {
      AddWrite(*device, request, lines);
    } else if (request.command == qyl::wire::kCmdSystem && request.subCode >= kFirstDeviceCommand) {
      std::string line = device->name + " command " + std::to_string(request.subCode);
      // The first two payload bytes are left out; the rest are printed in decimal.
      for (size_t b = 2; b < request.payload.size(); ++b) line += ' ' + std::to_string(request.payload[b]);
      lines.push_back(line);
    }
  }
  seen_ = log.size();
  return lines;
}

void WriteTrace::AddWrite(const qyl::sim::SimDevice& device, const qyl::sim::SimRequest& request,
                          std::vector<std::string>& lines) {
  const SimItem* item = FindItem(device, request.item);
  if (!item || request.length == 0 || request.length > request.payload.size()) return;
  Bytes& contents = contents_[{device.address, item->serialCode}];
  // The data is the tail of the payload: with 10 payload bytes and a length of 4 it starts at byte
  // 6. The length check above keeps this pointer inside the payload.
  const uint8_t* written = request.payload.data() + request.payload.size() - request.length;
  const size_t size = item->elementSize;
  for (size_t start = 0; start < request.length; start += size) {
    const size_t at = request.offset + start;
    // Stops at the end of the known contents. An item without a copy gets an empty one from the
    // map, so its write yields no line.
    if (at + size > contents.size()) break;
    std::string line = device.name + ' ' + ElementName(*item, at / size);
    bool changed = false;
    size_t fieldStart = 0;
    // An unstructured item counts as one field as wide as the element.
    const size_t fields = item->structured() ? item->fieldWidths.size() : 1;
    for (size_t f = 0; f < fields; ++f) {
      const size_t width = item->structured() ? item->fieldWidths[f] : size;
      const uint8_t* before = contents.data() + at + fieldStart;
      const uint8_t* after = written + start + fieldStart;
      if (!std::equal(before, before + width, after)) {
        qyl::sim::SimFieldLabel label = f < item->fieldLabels.size() ? item->fieldLabels[f] : qyl::sim::SimFieldLabel{};
        if (!item->structured()) label.isSigned = item->isSigned;
        // An unlabelled field of a structured item is named by its position, such as "field2"; an
        // unstructured item without a label gives just "=value" after the element's name.
        const std::string name = label.name.empty() && item->structured() ? "field" + std::to_string(f) : label.name;
        line += (name.empty() ? std::string("=") : ' ' + name + '=') + FieldValue(after, width, label, device.bigEndian);
        changed = true;
      }
      fieldStart += width;
    }
    // The copy is updated only after the fields are compared, so the next write is measured
    // against this one: 0 to 1 and back to 0 gives two lines.
    std::copy_n(written + start, size, contents.begin() + static_cast<std::ptrdiff_t>(at));
    if (changed)
      lines.push_back(line);
    else if (request.length == size)
      lines.push_back(line + " unchanged");
  }
}

}  // namespace qyl::test
