/*
 * Holds the flash as pages in memory, which commands reach only through the page buffer of their
 * chip: changing part of a page takes a load, buffer writes and a program, in that order. Page and
 * SetPage go straight to the pages, so a buffer loaded earlier keeps its old bytes. Malformed
 * commands are refused, while well-formed ones outside the flash fail.
 */
#include "sim/SimFlash.h"

#include <algorithm>

namespace qyl::sim {
namespace {

enum Operation : uint8_t { kLoadPage = 0, kProgramPage = 1, kReadBuffer = 2, kWriteBuffer = 3 };

}  // namespace

SimFlash::SimFlash(const SimFlashLayout& layout)
    : layout_(layout),
      pages_(size_t{layout.chips} * layout.pagesPerChip, Bytes(layout.pageSize, layout.fill)),
      buffers_(layout.chips, Bytes(layout.pageSize, layout.fill)) {}

std::optional<size_t> SimFlash::Index(uint8_t chip, uint16_t page) const {
  if (chip >= layout_.chips || page >= layout_.pagesPerChip) return std::nullopt;
  return size_t{chip} * layout_.pagesPerChip + page;
}

Bytes SimFlash::Page(uint8_t chip, uint16_t page) const {
  const auto index = Index(chip, page);
  return index ? pages_[*index] : Bytes{};
}

bool SimFlash::SetPage(uint8_t chip, uint16_t page, const Bytes& contents) {
  const auto index = Index(chip, page);
  // Only full pages are taken, since loading, programming and the CRC rely on every page having
  // pageSize bytes.
  if (!index || contents.size() != layout_.pageSize) return false;
  pages_[*index] = contents;
  return true;
}

SimReply SimFlash::Command(const Bytes& data) {
  if (data.size() < 4) return Refused();
  const auto word = qyl::wire::Word(data[1], data[2]);
  const uint8_t chip = data[3];
  if (chip >= layout_.chips) return Failed();
  Bytes& buffer = buffers_[chip];
  switch (data[0]) {
    case kLoadPage:
    case kProgramPage: {
      if (data.size() != 4) return Refused();
      const auto index = Index(chip, word);
      if (!index) return Failed();
      Bytes& page = pages_[*index];
      if (data[0] == kLoadPage) {
        buffer = page;
      } else {
        // The whole buffer is copied, including bytes left from earlier commands.
        page = buffer;
      }
      return Accepted();
    }
    case kReadBuffer:
    case kWriteBuffer: {
      if (data.size() < 5) return Refused();
      const size_t count = data[4];
      const bool write = data[0] == kWriteBuffer;
      if (data.size() != (write ? 5 + count : 5)) return Refused();
      // A block may end exactly at the page's end: in a 256-byte page, offset 250 takes 6 bytes
      // but not 7.
      if (word + count > buffer.size() || count > qyl::wire::kMaxDataBlock) return Failed();
      const auto at = buffer.begin() + word;
      if (!write) return Accepted(Bytes(at, at + static_cast<std::ptrdiff_t>(count)));
      std::copy(data.begin() + 5, data.end(), at);
      return Accepted();
    }
    default:
      return Refused();
  }
}

}  // namespace qyl::sim
