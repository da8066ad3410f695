// The firmware text handed to an upgrade: a marker line, then record lines whose mark (":", ">"
// or "@") picks the boot command that carries them and whose hex digit pairs are the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qyl::bus {

inline constexpr std::string_view kFirmwareTextMarker =
    ">454E435259505445445F4543555F46494C4520562E30322E3030";
inline constexpr size_t kMaxFirmwareLine = 255;  // characters of one line, its end not counted

enum class TFirmwareTextCheck { Valid, BadMarker, BadRecord };

// One record: its boot sub-code, the length of its text line and its bytes.
struct TFirmwareRecord {
  uint8_t SubCode = 0;
  int32_t LineLength = 0;
  std::vector<uint8_t> Bytes;
};

// The text in memory (used in place) or read from a file, walked line by line.
class TFirmwareSource {
 public:
  // A text whose first 8 characters are those of the marker, in any letter case, is the text
  // itself; anything else names a file, which is read whole. False for null, a missing or
  // unreadable file.
  bool Open(const char* textOrFileName);
  // A copy of a text handed over as bytes; it ends at its first zero byte.
  void OpenCopy(const uint8_t* data, size_t length);
  void Close();

  // Checks the whole text: the marker line, then every record (hex digit pairs only, no line
  // longer than kMaxFirmwareLine) and at least one record. Leaves the source behind the marker.
  TFirmwareTextCheck Check();
  // Back to the first line after the marker.
  void Rewind() { Position = Start; }
  // The next record, skipping other lines; false at the end of the text.
  bool NextRecord(TFirmwareRecord& record);

 private:
  std::string_view NextLine();
  bool AtEnd() const { return Position >= Text.size(); }

  std::string FileText;
  std::string_view Text;
  size_t Position = 0;
  size_t Start = 0;
};

}  // namespace qyl::bus
