// The function keys of the main unit without a window: the associations of a key with power-unit
// outputs (UsciteShortCut) and the names of the keys (NomeShortCut), whose first characters are a
// prefix of the controller's own.
#pragma once

#include <QString>
#include <vector>

class TMsBaseData;

namespace qyl::programs {

inline constexpr int kFunctionKeys = 4;
inline constexpr int kFreeKeyLink = 63;  // Programma bits 0-5 of a free row
inline constexpr int kKeyLinkOn = 0x80;  // Programma: the key switches the output on
enum KeyMode { kmOff = 0, kmTimed = 1, kmSwitch = 2, kmPushButton = 3 };
inline constexpr int kKeyNamePrefix = 3;
inline constexpr int kKeyNameLength = 16;

// The key (Programma bits 0-5) of an association row.
int LinkedKey(TMsBaseData& links, int row);
// The rows associated with the key, in order.
std::vector<int> KeyLinkRows(TMsBaseData& links, int key);
// The first free row, -1 when none is.
int FirstFreeKeyLink(TMsBaseData& links);
int KeyLinkProgramByte(int key, bool on);

// What the name edit shows of a stored name: the characters after the prefix.
QString KeyNameText(const QString& stored);
// The name stored for an edited text: the stored prefix, filled up with blanks to its length so the
// text always starts after it, then the text.
QString KeyNameRow(const QString& stored, const QString& text);

}  // namespace qyl::programs
