#include "timezone/TimeZone.h"

#include <cstdlib>
#include <fstream>

#include "timezone/PosixTimeZone.h"

namespace qyl {
namespace {

constexpr const char* kZoneFolder = "/usr/share/zoneinfo/";
constexpr const char* kLocalZoneFile = "/etc/localtime";
constexpr std::streamsize kMaxZoneFileBytes = 1 << 20;

// The contents of a zone file, at most kMaxZoneFileBytes of them.
std::string ReadZoneFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::string contents(static_cast<size_t>(kMaxZoneFileBytes), '\0');
  file.read(contents.data(), kMaxZoneFileBytes);
  contents.resize(static_cast<size_t>(file.gcount()));
  return contents;
}

// The file a zone name in $TZ stands for: an absolute path, or a name under the zone folder that
// does not climb out of it.
std::string ZoneFilePath(std::string name) {
  if (!name.empty() && name.front() == ':') name.erase(0, 1);
  if (name.empty()) return kLocalZoneFile;
  if (name.front() == '/') return name;
  if (name.find("..") != std::string::npos) return {};
  return kZoneFolder + name;
}

}  // namespace

std::string TzifFooter(const std::string& contents) {
  if (contents.size() < 5 || contents.compare(0, 4, "TZif") != 0 || contents[4] < '2') return {};
  if (contents.back() != '\n') return {};
  const size_t start = contents.rfind('\n', contents.size() - 2);
  if (start == std::string::npos) return {};
  return contents.substr(start + 1, contents.size() - start - 2);
}

TimeZoneInformation LocalTimeZone() {
  const char* tz = std::getenv("TZ");
  const std::string setting = tz ? tz : "";
  if (std::optional<TimeZoneInformation> zone = ParsePosixTimeZone(setting)) return *zone;
  const std::string path = tz ? ZoneFilePath(setting) : kLocalZoneFile;
  if (path.empty()) return {};
  return ParsePosixTimeZone(TzifFooter(ReadZoneFile(path))).value_or(TimeZoneInformation{});
}

}  // namespace qyl
