// Bounds-checked little-endian reads over a byte buffer. Every read names what it reads, so a
// damaged file is refused with a message that says which part of it is wrong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace qyl {

// The one error the PE reader raises: the file is not a PE file it can read, or it is damaged.
class PeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What reading one file may allocate: a small multiple of the file's size. A file whose
// structures would need more (many entries pointing at one long name, tables that overlap each
// other) is refused as damaged before the memory is taken.
class MemoryBudget {
 public:
  static constexpr uint64_t kFactor = 16;
  static constexpr uint64_t kFloor = 1u << 20;
  static constexpr uint64_t kBlockOverhead = 64;  // a heap block and a map node, roughly

  explicit MemoryBudget(uint64_t fileSize) : left_(kFloor + kFactor * fileSize) {}
  void Spend(uint64_t bytes, const char* what) {
    if (bytes > left_) throw PeError(std::string(what) + " need more memory than the file can hold");
    left_ -= bytes;
  }

 private:
  uint64_t left_;
};

class PeBytes {
 public:
  explicit PeBytes(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t Size() const { return bytes_.size(); }
  bool Contains(uint64_t offset, uint64_t length) const {
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }
  void Require(uint64_t offset, uint64_t length, const char* what) const {
    if (!Contains(offset, length)) throw PeError(std::string(what) + " lies outside the file");
  }
  std::span<const uint8_t> Slice(uint64_t offset, uint64_t length, const char* what) const {
    Require(offset, length, what);
    return bytes_.subspan(static_cast<size_t>(offset), static_cast<size_t>(length));
  }
  uint8_t U8(uint64_t offset, const char* what) const { return Slice(offset, 1, what)[0]; }
  uint16_t U16(uint64_t offset, const char* what) const {
    auto b = Slice(offset, 2, what);
    return static_cast<uint16_t>(b[0] | b[1] << 8);
  }
  uint32_t U32(uint64_t offset, const char* what) const {
    auto b = Slice(offset, 4, what);
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
  }
  uint64_t U64(uint64_t offset, const char* what) const {
    return U32(offset, what) | static_cast<uint64_t>(U32(offset + 4, what)) << 32;
  }
  // `count` UTF-16 code units, little-endian.
  std::u16string Utf16(uint64_t offset, uint64_t count, const char* what) const {
    auto b = Slice(offset, 2 * count, what);
    std::u16string text(static_cast<size_t>(count), u'\0');
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(b[2 * i] | b[2 * i + 1] << 8);
    return text;
  }

 private:
  std::span<const uint8_t> bytes_;
};

}  // namespace qyl
