/*
 * Adjusts the flag bytes of a dimmer's state items after a manual write or a demonstration
 * broadcast. Both entry points go through ChangeFlags, which finds the item by name in the device
 * description but takes its current contents from the store. FollowManualWrite must run after the
 * store has carried out the write, because it reads the new levels back from there.
 */
#include "sim/SimLightDimmer.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "bus/QylBusWire.h"

namespace qyl::sim {
namespace {

constexpr uint8_t kManualFlag = 0x01;
constexpr uint8_t kProgramFlag = 0x02;
constexpr uint8_t kDemonstrationFlag = 0x04;
constexpr uint8_t kHighestLevel = 100;
constexpr size_t kFlagOffset = 1;  // {IntensitaAttuale, FlagStato}
constexpr size_t kStateSize = 2;

// The manual items with the state items whose entries they drive.
struct ChannelKind {
  std::string_view manual;
  std::string_view state;
};
// Channel numbers are shared within a pair: entry n of the manual item drives entry n of the state
// item.
constexpr ChannelKind kChannelKinds[] = {{"LuceManuale", "StatoLuce"}, {"LunaManuale", "StatoLuna"}};

const SimItem* ItemNamed(const SimDevice& device, std::string_view name) {
  for (const SimItem& item : device.items)
    if (item.name == name) return &item;
  return nullptr;
}

// Changes the flags of state entries [first, first + count) of the named item.
template <typename Change>
void ChangeFlags(const SimDevice& device, SimItemStore& store, std::string_view stateName, size_t first, size_t count,
                 Change change) {
  const SimItem* declared = ItemNamed(device, stateName);
  const SimItem* state = declared ? store.Find(declared->serialCode) : nullptr;
  // A device without the item, or with entries of another size, is left alone.
  if (!state || state->elementSize != kStateSize) return;
  Bytes contents = state->contents;
  // The second bound cuts off an oversized count; SIZE_MAX works as "to the end" only with first
  // 0, as the sum would otherwise wrap.
  for (size_t channel = first; channel < first + count && channel < state->elementCount(); ++channel) {
    // The flag byte of channel 3 is at 3 * 2 + 1 = 7.
    uint8_t& flags = contents[channel * kStateSize + kFlagOffset];
    flags = change(channel, flags);
  }
  store.SetContents(state->serialCode, contents);
}

}  // namespace

void FollowManualWrite(const SimDevice& device, SimItemStore& store, const SimRequest& request) {
  const bool write = request.command == qyl::wire::kCmdWriteData || request.command == qyl::wire::kCmdWriteBlock;
  if (!write || request.answerCode != qyl::wire::kAnswerAccepted || request.item < 0) return;
  for (const ChannelKind& kind : kChannelKinds) {
    const SimItem* declared = ItemNamed(device, kind.manual);
    const SimItem* manual = declared ? store.Find(declared->serialCode) : nullptr;
    // One-byte elements make the request's byte offset and length equal to the first channel and
    // channel count passed on below.
    if (!manual || manual->serialCode != request.item || manual->elementSize != 1) continue;
    ChangeFlags(device, store, kind.state, request.offset, request.length, [manual](size_t channel, uint8_t flags) {
      const bool level = manual->contents[channel] <= kHighestLevel;
      // The two flags exclude each other: 0x06 with level 40 becomes 0x05. Any value above 100
      // counts as program.
      return static_cast<uint8_t>((flags & ~(kManualFlag | kProgramFlag)) | (level ? kManualFlag : kProgramFlag));
    });
  }
}

void OnLightDimmerBroadcast(const SimDevice& device, SimItemStore& store, const Bytes& payload) {
  const Bytes demonstration{qyl::wire::kCmdSystem, kSysLightDemonstration, 0xFF, 0xFF};
  // The size test comes first, so the comparison and the indexes stay within the payload.
  if (payload.size() != 7 || !std::equal(demonstration.begin(), demonstration.end(), payload.begin()) ||
      payload[5] != 0xFF || payload[6] != 0xFF || payload[4] > 1) {
    return;
  }
  const bool running = payload[4] == 1;
  for (const ChannelKind& kind : kChannelKinds) {
    ChangeFlags(device, store, kind.state, 0, SIZE_MAX, [running](size_t, uint8_t flags) {
      return static_cast<uint8_t>(running ? flags | kDemonstrationFlag : flags & ~kDemonstrationFlag);
    });
  }
}

}  // namespace qyl::sim
