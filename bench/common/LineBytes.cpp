/*
 * Turns a request log into bytes on the line and into the idle time between requests. Both
 * functions index the devices by address first, because the echo setting that decides a request's
 * size is in the installation and not in the log.
 */
#include "bench/common/LineBytes.h"

#include <algorithm>
#include <map>

namespace {

using Devices = std::map<uint8_t, const qyl::sim::SimDevice*>;

Devices ByAddress(const qyl::sim::SimInstallation& installation) {
  Devices devices;
  for (const qyl::sim::SimDevice& device : installation.devices) devices[device.address] = &device;
  return devices;
}

// The request frame and, from a device that echoes, its echo (every byte but the start byte).
size_t RequestBytes(const Devices& devices, const qyl::sim::SimRequest& request) {
  // A payload of 3 gives a frame of 7 bytes and, with an echo, 13. The lookup throws when the log
  // names an address that the installation lacks.
  const size_t frame = 4 + request.payload.size();
  return frame + (devices.at(request.device)->echo ? frame - 1 : 0);
}

}  // namespace

size_t LineBytes(const qyl::sim::SimInstallation& installation, const std::vector<qyl::sim::SimRequest>& log) {
  const Devices devices = ByAddress(installation);
  size_t bytes = 0;
  for (const qyl::sim::SimRequest& request : log) bytes += RequestBytes(devices, request) + request.answerLineBytes;
  return bytes;
}

TLineGaps GapsBeyondTheLine(const qyl::sim::SimInstallation& installation,
                            const std::vector<qyl::sim::SimRequest>& log) {
  const Devices devices = ByAddress(installation);
  TLineGaps gaps;
  std::vector<double> each;
  for (size_t i = 1; i < log.size(); ++i) {
    // With an answer of 5 bytes and a next request of 7, the line needs 12.5 ms; requests 20 ms
    // apart leave 7.5.
    const size_t bytes = log[i - 1].answerLineBytes + RequestBytes(devices, log[i]);
    const double beyond = static_cast<double>(log[i].timeMs - log[i - 1].timeMs) -
                          1000.0 * static_cast<double>(bytes) / kLineBytesPerSecond;
    each.push_back(beyond);
    gaps.totalMs += beyond;
    if (devices.at(log[i].device)->echo) gaps.echoingMs += beyond;
  }
  if (!each.empty()) {
    // Only the middle element needs its sorted place. For an even count this is the upper of the
    // two middle values.
    std::nth_element(each.begin(), each.begin() + static_cast<long>(each.size() / 2), each.end());
    gaps.medianMs = each[each.size() / 2];
  }
  gaps.count = each.size();
  return gaps;
}
