// Short forms for writing the item tables: the design flags and the kinds of field.
#pragma once

#include "data/TItemCatalogue.h"

namespace qyl::catalogue {

inline constexpr unsigned A = ifAutoDetect;
inline constexpr unsigned E = ifSingleElement;
inline constexpr unsigned NoSave = ifNoSave;
inline constexpr unsigned NoLoad = ifNoLoad;
inline constexpr unsigned RO = ifReadOnly;
inline constexpr unsigned V = ifVolatile;

// Unsigned fields of 1..3 bytes, a signed 2-byte field, a text of n bytes, and arrays.
inline TFieldRow U1(const char* name, int count = 1) { return {name, dtOneByte, count}; }
inline TFieldRow U2(const char* name, int count = 1) { return {name, dtTwoBytes, count}; }
inline TFieldRow U3(const char* name) { return {name, dtThreeBytes}; }
inline TFieldRow U4(const char* name) { return {name, dtFourBytes}; }
inline TFieldRow S1(const char* name) { return {name, dtOneByte, 1, true}; }
inline TFieldRow S2(const char* name) { return {name, dtTwoBytes, 1, true}; }
inline TFieldRow Text(const char* name, int bytes) { return {name, dtString, bytes}; }
// A day number shown as a date.
inline TFieldRow Date(const char* name) { return {name, dtTwoBytes, 1, false, "TransformationData"}; }

}  // namespace qyl::catalogue
