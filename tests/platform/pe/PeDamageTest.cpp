// Damaged and truncated files are refused with a PeError; none of them may crash the reader or
// make it read outside the buffer (this program runs under the sanitizers too).
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "pe/PeFile.h"
#include "tests/platform/pe/PeFixtures.h"

namespace qyl {
namespace {

using Bytes = std::vector<uint8_t>;

// Reads the library once, on the first call, and hands out the same constant bytes afterwards, so
// a test copies them before damaging anything. A file that cannot be opened reads as an empty
// vector, and parsing the intact copy then fails first.
const Bytes& Library() {
  static const Bytes bytes = testing::ReadAll(QYL_BIN_DIR "/KivLanguages.dll");
  return bytes;
}

// Joins four little-endian bytes. The top byte is cast before the shift because a value of 0x80 or
// more shifted by 24 does not fit an int. Nothing checks the range, so the caller must know that
// at + 4 bytes exist.
uint32_t Get32(const Bytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

// Exercises everything a caller may read after a successful parse.
void ReadEverything(const PeFile& file) {
  for (const Resource& r : file.Resources()) {
    auto data = file.ResourceData(r);
    if (r.type.Matches(kResourceString)) {
      // A block that does not decode is an acceptable outcome, caught here per block so that the
      // remaining resources are still read.
      try {
        DecodeStringBlock(data);
      } catch (const PeError&) {
      }
    }
  }
  try {
    file.Version();
    file.LoadString(0);
  } catch (const PeError&) {
  }
  // Outside the try, like ResourceData above: a PeError from here reaches the caller, which counts
  // it as a refusal.
  file.FindExport("_MaxStrings");
}

// One way to break the library. The text labels a failure and becomes the test's name; the
// function edits a copy of the bytes and finds the fields to change through the parsed intact
// file.
struct Damage {
  const char* what;
  std::function<void(Bytes&, const PeFile&)> apply;
};

class PeDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(PeDamage, IsRefused) {
  const PeFile good = PeFile::FromBytes(Library());
  Bytes bytes = Library();
  GetParam().apply(bytes, good);
  EXPECT_THROW(PeFile::FromBytes(bytes), PeError) << GetParam().what;
}

// File offsets of the resource and export directories; 16 and 40 are the sizes of their fixed
// headers. Both dereference the result unchecked, so they are for the intact library, which has
// both directories.
uint64_t ResourceRoot(const PeFile& file) { return *file.RvaToOffset(file.Directory(2).rva, 16); }
uint64_t ExportDirectory(const PeFile& file) { return *file.RvaToOffset(file.Directory(0).rva, 40); }

// Offsets are relative to the optional header, which starts 24 bytes after the PE signature: minus
// 4 is its size field (24 - 4 = 20) and minus 18 the section count (24 - 18 = 6). In the looping
// tree, 0x80000000 is the subdirectory flag with offset 0, which leads back to the root.
INSTANTIATE_TEST_SUITE_P(
    Variants, PeDamage,
    ::testing::Values(
        Damage{"empty", [](Bytes& b, const PeFile&) { b.clear(); }},
        Damage{"shorter than a DOS header", [](Bytes& b, const PeFile&) { b.resize(63); }},
        Damage{"no MZ", [](Bytes& b, const PeFile&) { b[0] = 'X'; }},
        Damage{"PE offset past the end", [](Bytes& b, const PeFile&) { testing::Put(b, 0x3C, 0xFFFFFFF0, 4); }},
        Damage{"no PE signature", [](Bytes& b, const PeFile&) { b[Get32(b, 0x3C)] = 'X'; }},
        Damage{"unknown optional header", [](Bytes& b, const PeFile& f) { testing::Put(b, f.OptionalHeaderOffset(), 0x999, 2); }},
        Damage{"optional header too short", [](Bytes& b, const PeFile& f) { testing::Put(b, f.OptionalHeaderOffset() - 4, 100, 2); }},
        Damage{"too many sections", [](Bytes& b, const PeFile& f) { testing::Put(b, f.OptionalHeaderOffset() - 18, 500, 2); }},
        Damage{"section table past the end", [](Bytes& b, const PeFile& f) { testing::Put(b, f.OptionalHeaderOffset() - 4, 0xFFF0, 2); }},
        Damage{"cut inside the last section", [](Bytes& b, const PeFile&) { b.resize(b.size() - 100); }},
        Damage{"section data past the end", [](Bytes& b, const PeFile& f) { testing::Put(b, f.Sections()[0].headerOffset + 16, 0x7FFFFFFF, 4); }},
        Damage{"resource directory outside every section", [](Bytes& b, const PeFile& f) { testing::Put(b, f.Directory(2).headerOffset, 0x7FFF0000, 4); }},
        Damage{"huge resource entry count", [](Bytes& b, const PeFile& f) { testing::Put(b, ResourceRoot(f) + 14, 0xFFFF, 2); }},
        Damage{"resource name outside", [](Bytes& b, const PeFile& f) { testing::Put(b, ResourceRoot(f) + 16, 0xFFFFFF00, 4); }},
        Damage{"resource tree looping to its root", [](Bytes& b, const PeFile& f) { testing::Put(b, ResourceRoot(f) + 20, 0x80000000, 4); }},
        Damage{"resource data outside", [](Bytes& b, const PeFile& f) {
          const Resource& r = f.Resources().front();
          // Looks for the resource's data entry by its RVA and size standing side by side, then
          // enlarges only the size, so that the data still starts inside its section but ends far
          // outside.
          for (uint64_t at = ResourceRoot(f); at + 4 <= b.size(); ++at)
            if (Get32(b, at) == r.rva && Get32(b, at + 4) == r.size) { testing::Put(b, at + 4, 0x7FFFFFFF, 4); return; }
        }},
        Damage{"export name table outside", [](Bytes& b, const PeFile& f) { testing::Put(b, ExportDirectory(f) + 32, 0x7FFFFFF0, 4); }},
        Damage{"export ordinal out of range", [](Bytes& b, const PeFile& f) { testing::Put(b, ExportDirectory(f) + 20, 0, 4); }},
        Damage{"huge export count", [](Bytes& b, const PeFile& f) { testing::Put(b, ExportDirectory(f) + 24, 0x40000000, 4); }},
        Damage{"unterminated export name", [](Bytes& b, const PeFile& f) {
          const Section* last = &f.Sections().back();
          // Picks the section whose raw data lies farthest into the file, as the section table
          // need not follow file order; sections without raw data are passed over.
          for (const Section& s : f.Sections()) if (s.rawSize && s.rawOffset > last->rawOffset) last = &s;
          const uint64_t lastByte = last->rawOffset + last->rawSize - 1;
          b[lastByte] = 'x';
          // Points the first export name at the byte just made 'x', so no terminator follows
          // before the data ends. With a section at 0x1000 holding 0x200 bytes, the name would
          // start at 0x11FF.
          testing::Put(b, *f.RvaToOffset(Get32(b, ExportDirectory(f) + 32), 4), last->virtualAddress + last->rawSize - 1, 4);
        }}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in these names: "no MZ" becomes
      // "no_MZ". The names must also stay distinct after the replacement. The cast is there
      // because isalnum is undefined for negative char values.
      std::string name = info.param.what;
      for (char& c : name) if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST(PeDamage, StringBlockShorterThanItsCounts) {
  Bytes block = EncodeStringBlock(StringBlock{u"abc"});
  // The first count still promises 3 characters, 6 bytes, of which only 3 bytes remain after the
  // 2-byte count.
  block.resize(5);
  EXPECT_THROW(DecodeStringBlock(block), PeError);
  EXPECT_THROW(DecodeStringBlock({}), PeError);
}

// Deterministic fuzzing: every truncation on a coarse grid and random byte changes in the
// headers and the resource and export data. Each must parse or be refused, nothing else.
TEST(PeDamage, TruncationsAndByteFlipsNeverCrash) {
  const Bytes& original = Library();
  // The odd step makes the cuts fall on every alignment, and length 0 covers the empty file.
  for (size_t length = 0; length < original.size(); length += 37) {
    Bytes cut(original.begin(), original.begin() + static_cast<ptrdiff_t>(length));
    EXPECT_THROW(PeFile::FromBytes(cut), PeError) << length;
  }
  const PeFile good = PeFile::FromBytes(original);
  std::vector<std::pair<uint64_t, uint64_t>> regions = {{0, good.SizeOfHeaders()}};
  for (const Section& s : good.Sections())
    if (s.name == ".rsrc" || s.name == ".edata") regions.emplace_back(s.rawOffset, s.rawSize);

  // The fixed seed lets a failing round be repeated by running the test again.
  std::mt19937 random(20240601);
  size_t refused = 0;
  for (int round = 0; round < 3000; ++round) {
    Bytes bytes = original;
    const auto& [start, length] = regions[random() % regions.size()];
    // One to four changes a round. The mask has one of its low eight bits set before random bits
    // are added, so it is never zero and each single change really alters its byte.
    for (int flips = 1 + random() % 4; flips > 0; --flips)
      bytes[start + random() % length] ^= static_cast<uint8_t>(1u << (random() % 8) | random());
    try {
      ReadEverything(PeFile::FromBytes(std::move(bytes)));
    } catch (const PeError&) {
      ++refused;
    }
  }
  // Without a single refusal the changes would not have reached any of the reader's checks.
  EXPECT_GT(refused, 0u);
}

}  // namespace
}  // namespace qyl
