// Damaged files whose structures would need far more memory than the file itself: each is
// refused, and reading it never holds more than the reader's budget for a file of that size.
// The writer refuses damaged inputs before it writes anything (this program runs under the
// sanitizers too, which would see a write past a buffer) and before it takes memory the input
// does not justify.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/AllocationCounter.h"
#include "pe/PeFile.h"
#include "tests/platform/pe/PeFixtures.h"

namespace qyl {
namespace {

using Bytes = std::vector<uint8_t>;

struct DamagedFile {
  const char* what;
  std::function<Bytes()> make;
};

// What reading a file may hold: the budget plus the reader's own copy of the bytes.
uint64_t ReadingBudget(const Bytes& bytes) {
  return MemoryBudget::kFloor + (MemoryBudget::kFactor + 1) * bytes.size();
}

TEST(PeBudget, DamagedFilesAreRefusedWithinTheirBudget) {
  const DamagedFile files[] = {
      {"thousands of types sharing one subtree", [] { return testing::damaged::SharedSubtree(); }},
      {"overlapping long resource names", [] { return testing::damaged::OverlappingNames(); }},
      {"one export name listed again and again", [] { return testing::damaged::RepeatedExportName(); }},
      {"300,000 exports listing one name", [] { return testing::damaged::RepeatedExportName(300000); }},
      {"overlapping export names", [] { return testing::damaged::OverlappingExportNames(); }},
  };
  for (const DamagedFile& file : files) {
    const Bytes bytes = file.make();
    const size_t peak = qyltest::PeakAllocationDuring(
        [&] { EXPECT_THROW(PeFile::FromBytes(bytes), PeError) << file.what; });
    EXPECT_LE(peak, ReadingBudget(bytes)) << file.what;
  }
}

TEST(PeBudget, SoundFilesOfTheSameShapesAreRead) {
  const PeFile names = PeFile::FromBytes(testing::damaged::SharedSubtree(1));
  ASSERT_EQ(names.Resources().size(), 1u);
  EXPECT_EQ(names.Resources()[0].name.Name().size(), 8000u);
  const PeFile exports = PeFile::FromBytes(testing::damaged::OverlappingExportNames(40));
  ASSERT_EQ(exports.Exports().size(), 40u);
  EXPECT_EQ(exports.Exports()[39].name.size(), 1023u - 39);
  const PeFile shared = PeFile::FromBytes(testing::damaged::SharedResourceData());
  EXPECT_EQ(shared.Resources().size(), 1000u);
}

TEST(PeWriterDamage, RefusedBeforeWritingOrGrowing) {
  const DamagedFile files[] = {
      {"headers claimed past the end of the file", [] { return testing::damaged::HeadersPastTheEnd(); }},
      {"file alignment of 1 GiB", [] { return testing::damaged::EmptyImageWith(testing::damaged::kFileAlignmentField, 0x40000000); }},
      {"file alignment not a power of two", [] { return testing::damaged::EmptyImageWith(testing::damaged::kFileAlignmentField, 0x300); }},
      {"headers of 2 GiB", [] { return testing::damaged::EmptyImageWith(testing::damaged::kSizeOfHeadersField, 0x7FFFF000); }},
  };
  const std::vector<ResourceItem> items = {testing::RcDataItem(1, {1, 2, 3})};
  for (const DamagedFile& damaged : files) {
    const PeFile file = PeFile::FromBytes(damaged.make());
    const size_t peak = qyltest::PeakAllocationDuring(
        [&] { EXPECT_THROW(ReplaceResources(file, items), PeError) << damaged.what; });
    EXPECT_LE(peak, 2 * file.Bytes().size() + 4096) << damaged.what;
  }
}

TEST(PeWriterDamage, ResourcesThatOverlapAreNotCopied) {
  const PeFile file = PeFile::FromBytes(testing::damaged::SharedResourceData());
  const size_t peak = qyltest::PeakAllocationDuring([&] { EXPECT_THROW(CopyResources(file), PeError); });
  EXPECT_LE(peak, file.Bytes().size());
}

TEST(PeWriterDamage, ItemsThatDoNotFitASectionAreRefused) {
  const std::u16string longName(0x10000, u'N');
  EXPECT_THROW(BuildResourceSection({{ResourceKey(longName), 1, 0, 0, {}}}, 0x1000), PeError);
  std::vector<ResourceItem> crowded;
  for (uint32_t language = 0; language <= 0xFFFF; ++language)
    crowded.push_back({kResourceRcData, 1, static_cast<uint16_t>(language), 0, {}});
  EXPECT_THROW(BuildResourceSection(crowded, 0x1000), PeError);
}

TEST(PeWriter, OutputIsAtMostTheInputPlusTheNewSection) {
  const PeFile file = PeFile::FromFile(QYL_BIN_DIR "/KivLanguages.dll");
  std::vector<ResourceItem> items = CopyResources(file);
  items.push_back(testing::RcDataItem(42, Bytes(5000, 7)));
  const uint64_t section = BuildResourceSection(items, 0).size();
  const uint64_t alignment = file.FileAlignment();
  const Bytes out = ReplaceResources(file, items);
  EXPECT_LE(out.size(), file.Bytes().size() + (section + alignment - 1) / alignment * alignment);
  EXPECT_EQ(PeFile::FromBytes(out).FindResource(kResourceRcData, 42)->size, 5000u);
}

}  // namespace
}  // namespace qyl
