/* The language library's code: two exports that report the counts kept in RCDATA 10000
   (strings per language) and 10001 (number of languages). The program never runs this code; it
   reads the same resources as data. */
#include <windows.h>

static HMODULE module;

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)reason;
  (void)reserved;
  module = instance;
  return TRUE;
}

/* The 32-bit little-endian value at the start of an RCDATA resource; 0 when it is missing.
   A resource shorter than 4 bytes reads as if padded with zeros. */
static DWORD ReadCount(int id) {
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10));
  if (!found) return 0;
  HGLOBAL loaded = LoadResource(module, found);
  const unsigned char* bytes = loaded ? (const unsigned char*)LockResource(loaded) : NULL;
  DWORD size = SizeofResource(module, found), value = 0;
  for (DWORD i = 0; bytes && i < size && i < 4; ++i) value |= (DWORD)bytes[i] << (8 * i);
  return value;
}

__declspec(dllexport) unsigned char* __cdecl _MaxLanguages(unsigned char* out) {
  *out = (unsigned char)(ReadCount(10001) & 0xFF);
  return out;
}

__declspec(dllexport) int* __cdecl _MaxStrings(int* out) {
  *out = (int)ReadCount(10000);
  return out;
}
