#include "bus/FirmwareText.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>

#include "bus/QylBusWire.h"

namespace qyl::bus {
namespace {

constexpr size_t kRecognisedPrefix = 8;
// A firmware file larger than this is no firmware text.
constexpr std::streamoff kMaxFirmwareFile = 64 << 20;

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
  return -1;
}

// Sub-code of a record line's mark, 0 for a line that is no record.
uint8_t RecordSubCode(std::string_view line) {
  if (line.empty()) return 0;
  switch (line.front()) {
    case ':': return qyl::wire::kSysBootRecordColon;
    case '>': return qyl::wire::kSysBootRecordGt;
    case '@': return qyl::wire::kSysBootRecordAt;
    default: return 0;
  }
}

bool ReadWholeFile(const char* name, std::string& text) {
  std::ifstream file(name, std::ios::binary);
  if (!file) return false;
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  if (size < 0 || size > kMaxFirmwareFile) return false;
  file.seekg(0, std::ios::beg);
  text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

}  // namespace

bool TFirmwareSource::Open(const char* textOrFileName) {
  Close();
  if (!textOrFileName) return false;
  const std::string_view prefix(textOrFileName, strnlen(textOrFileName, kRecognisedPrefix));
  if (SameIgnoringCase(prefix, kFirmwareTextMarker.substr(0, kRecognisedPrefix))) {
    Text = textOrFileName;
    return true;
  }
  if (!ReadWholeFile(textOrFileName, FileText)) return false;
  // The text ends at its first zero byte, as a text in memory does.
  Text = std::string_view(FileText.c_str());
  return true;
}

void TFirmwareSource::OpenCopy(const uint8_t* data, size_t length) {
  Close();
  FileText.assign(reinterpret_cast<const char*>(data), length);
  Text = std::string_view(FileText.c_str());
}

void TFirmwareSource::Close() {
  FileText.clear();
  Text = {};
  Position = Start = 0;
}

// A line ends at LF, CR LF, a lone CR or the end of the text; at most kMaxFirmwareLine + 1
// characters are taken, so that an overlong line shows as one.
std::string_view TFirmwareSource::NextLine() {
  const size_t begin = Position;
  size_t end = begin;
  while (end < Text.size() && Text[end] != '\n' && Text[end] != '\r' && end - begin <= kMaxFirmwareLine) ++end;
  Position = end;
  if (Position < Text.size() && Text[Position] == '\r') ++Position;
  if (Position < Text.size() && Text[Position] == '\n') ++Position;
  return Text.substr(begin, end - begin);
}

TFirmwareTextCheck TFirmwareSource::Check() {
  Position = 0;
  if (!SameIgnoringCase(NextLine(), kFirmwareTextMarker)) return TFirmwareTextCheck::BadMarker;
  Start = Position;
  size_t records = 0;
  while (!AtEnd()) {
    const std::string_view line = NextLine();
    if (line.size() > kMaxFirmwareLine) return TFirmwareTextCheck::BadRecord;
    if (!RecordSubCode(line)) continue;
    // A record line of at most kMaxFirmwareLine characters carries at most 127 bytes.
    const std::string_view digits = line.substr(1);
    if (digits.size() % 2 != 0 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return HexValue(c) >= 0; })) {
      return TFirmwareTextCheck::BadRecord;
    }
    ++records;
  }
  Rewind();
  return records > 0 ? TFirmwareTextCheck::Valid : TFirmwareTextCheck::BadRecord;
}

bool TFirmwareSource::NextRecord(TFirmwareRecord& record) {
  while (!AtEnd()) {
    const std::string_view line = NextLine();
    const uint8_t subCode = RecordSubCode(line);
    if (!subCode) continue;
    record.SubCode = subCode;
    record.LineLength = static_cast<int32_t>(line.size());
    record.Bytes.clear();
    for (size_t i = 1; i + 1 < line.size(); i += 2) {
      record.Bytes.push_back(static_cast<uint8_t>(HexValue(line[i]) * 16 + HexValue(line[i + 1])));
    }
    return true;
  }
  return false;
}

}  // namespace qyl::bus
