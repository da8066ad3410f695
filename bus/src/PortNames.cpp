/*
 * Turns a port setting into a device path. A non-empty name that is no COM number passes through
 * unchanged; anything else becomes a 1-based position in a list of ports. That list is built anew
 * on each lookup, from the environment variable or by scanning /dev, so a number can mean another
 * device after one is plugged in or removed.
 */
#include "bus/src/PortNames.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace qyl::bus {
namespace {

namespace fs = std::filesystem;

// Empty entries are dropped and take no number: "/dev/a::/dev/b" makes /dev/b port 2. A variable
// that is set but empty yields no ports, and /dev is not scanned then.
std::vector<std::string> SplitColonList(const std::string& list) {
  std::vector<std::string> entries;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t end = std::min(list.find(':', start), list.size());
    if (end > start) entries.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return entries;
}

bool IsDecimal(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// Number after the prefix; names without one sort last.
unsigned long DeviceNumber(const std::string& name, size_t prefixLength) {
  const std::string digits = name.substr(prefixLength);
  if (!IsDecimal(digits)) return ~0UL;
  return std::strtoul(digits.c_str(), nullptr, 10);
}

// A ttyS node is a real port when the kernel bound a driver and found a UART type.
bool HasSerialDriver(const std::string& name) {
  const fs::path sys = fs::path("/sys/class/tty") / name;
  std::error_code error;
  if (!fs::exists(sys / "device" / "driver", error)) return false;
  std::ifstream typeFile(sys / "type");
  int type = 0;
  // A type that cannot be read counts as a real port; only a readable 0 rules the node out.
  return !(typeFile >> type) || type != 0;
}

void AppendGroup(std::vector<std::string>& paths, const std::string& prefix, bool needsDriver) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/dev", error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    if (needsDriver && !HasSerialDriver(name)) continue;
    names.push_back(name);
  }
  // Sorting by number first puts ttyUSB2 before ttyUSB10, which plain text order would swap; the
  // name decides between equal numbers.
  std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
    return std::pair(DeviceNumber(a, prefix.size()), a) < std::pair(DeviceNumber(b, prefix.size()), b);
  });
  for (const auto& name : names) paths.push_back("/dev/" + name);
}

std::vector<std::string> KnownPorts() {
  if (const char* list = std::getenv("QYLMSBUS_PORTS")) return SplitColonList(list);
  std::vector<std::string> paths;
  AppendGroup(paths, "ttyUSB", false);
  AppendGroup(paths, "ttyACM", false);
  AppendGroup(paths, "ttyS", true);
  return paths;
}

// "COMn" (any letter case) with a decimal n from 1 on; 0 for any other name.
uint32_t ComNumber(const std::string& name) {
  // Four to six characters leave one to three digits, so the conversion below cannot overflow.
  // "COM1234" gives 0 and is then taken as a path.
  if (name.size() < 4 || name.size() > 6) return 0;
  for (size_t i = 0; i < 3; ++i) {
    if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i]) return 0;
  }
  const std::string digits = name.substr(3);
  if (!IsDecimal(digits)) return 0;
  return static_cast<uint32_t>(std::strtoul(digits.c_str(), nullptr, 10));
}

}  // namespace

std::string PortPathForNumber(uint32_t number) {
  const std::vector<std::string> ports = KnownPorts();
  if (number == 0 || number > ports.size()) return {};
  return ports[number - 1];
}

std::string PortPathFor(const std::string& name, uint32_t number) {
  if (name.empty()) return PortPathForNumber(number);
  // A COM number past the end of the list gives an empty path, not the name itself.
  if (const uint32_t com = ComNumber(name)) return PortPathForNumber(com);
  return name;
}

}  // namespace qyl::bus
