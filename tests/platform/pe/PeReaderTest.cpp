/*
 * Checks the PE reader and the resource writer against the built language library and against
 * small images assembled in memory. The library shows that real exports, strings and numbers come
 * out right, while the small images fix the exact resources, so that lookups by type, name,
 * language and string id have known answers. Those images are themselves made by ReplaceResources,
 * so a fault in the writer can also fail the reader's tests. The last test sends the library
 * through the writer twice and reads it back each time.
 */
#include <gtest/gtest.h>

#include "pe/PeFile.h"
#include "tests/platform/pe/PeFixtures.h"

namespace qyl {
namespace {

using testing::ImageWithResources;
using testing::RcDataItem;
using testing::StringBlockItem;

const std::string kLanguageLibrary = QYL_BIN_DIR "/KivLanguages.dll";

uint32_t RcDataValue(const PeFile& file, uint16_t id) {
  auto resource = file.FindResource(kResourceRcData, id);
  EXPECT_TRUE(resource.has_value());
  // EXPECT does not end the function, and ASSERT cannot be used in one that returns a value, so
  // this return keeps the dereference below from an empty result.
  if (!resource) return 0;
  auto data = file.ResourceData(*resource);
  EXPECT_GE(data.size(), 4u);
  return data[0] | data[1] << 8 | data[2] << 16 | uint32_t(data[3]) << 24;
}

TEST(PeReader, ReadsTheBuiltLanguageLibrary) {
  const PeFile file = PeFile::FromFile(kLanguageLibrary);
  EXPECT_TRUE(file.IsPe32Plus());
  for (const char* name : {"_MaxLanguages", "_MaxStrings"}) {
    auto found = file.FindExport(name);
    ASSERT_TRUE(found) << name;
    EXPECT_FALSE(found->forwarded);
    ASSERT_TRUE(found->fileOffset);
    EXPECT_LT(*found->fileOffset, file.Bytes().size());
  }
  EXPECT_FALSE(file.FindExport("MaxStrings"));

  // Resource 10000 holds the number of strings per language and 10001 the number of languages. The
  // second language follows the first, so its text for id 1001 is at strings + 1001.
  const uint32_t strings = RcDataValue(file, 10000);
  EXPECT_EQ(RcDataValue(file, 10001), 2u);
  EXPECT_GT(strings, 1000u);
  EXPECT_EQ(file.LoadString(0, kLanguageEnglishUs), u"English");
  EXPECT_EQ(file.LoadString(strings), u"Italiano");
  EXPECT_EQ(file.LoadString(1001), u"Connection");
  EXPECT_EQ(file.LoadString(strings + 1001), u"Connessione");
  EXPECT_EQ(file.LoadString(5), u"");  // absent from an existing block: empty
  EXPECT_FALSE(file.LoadString(2 * strings + 32));  // past both languages: in no block
}

TEST(PeReader, FindsResourcesByTypeNameAndLanguage) {
  const PeFile file = PeFile::FromBytes(ImageWithResources(
      {{ResourceKey::Named("FILE"), ResourceKey::Named("FIRMWARE"), 0, 0, {1, 2, 3}},
       {ResourceKey::Named("FILE"), 7, 0, 0, {4}},
       RcDataItem(5, {9, 9}),
       {kResourceRcData, 5, 1040, 0, {8}}},
      /*pe32Plus=*/false));
  EXPECT_FALSE(file.IsPe32Plus());
  EXPECT_EQ(file.ResourcesOfType(ResourceKey::Named("file")).size(), 2u);
  auto firmware = file.FindResource(ResourceKey::Named("FILE"), ResourceKey::Named("firmware"));
  ASSERT_TRUE(firmware);
  auto data = file.ResourceData(*firmware);
  EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.end()), (std::vector<uint8_t>{1, 2, 3}));
  // The two resources with id 5 differ in length, 1 byte for 1040 and 2 for 1033, so the size
  // tells which one was found.
  EXPECT_EQ(file.FindResource(kResourceRcData, 5, 1040)->size, 1u);
  EXPECT_EQ(file.FindResource(kResourceRcData, 5, 1033)->size, 2u);
  EXPECT_TRUE(file.FindResource(kResourceRcData, 5, 2052));  // other language: the first one
  EXPECT_FALSE(file.FindResource(kResourceRcData, 6));
  EXPECT_FALSE(file.Version());
}

TEST(PeReader, StringIdsMapToBlocksOfSixteen) {
  StringBlock block;
  block[11] = u"text 315";
  // 315 / 16 = 19, and blocks count from 1, so the text is in block 20, at place 315 - 19 * 16 =
  // 11. Id 314 is an empty place in that block; 332 belongs to block 21, which does not exist
  // here.
  const PeFile file = PeFile::FromBytes(ImageWithResources({StringBlockItem(315 / 16 + 1, block)}));
  EXPECT_EQ(file.LoadString(315), u"text 315");
  EXPECT_EQ(file.LoadString(314), u"");
  EXPECT_FALSE(file.LoadString(316 + 16));
}

TEST(PeReader, ReadsTheFixedFileVersion) {
  // The key starts at 6 and takes 30 bytes, its terminator ends at 38, and padding brings the
  // fixed part to 40; with its 52 bytes that makes 92.
  std::vector<uint8_t> info(92, 0);
  testing::Put(info, 0, info.size(), 2);
  testing::Put(info, 2, 52, 2);
  const std::u16string key = u"VS_VERSION_INFO";
  for (size_t i = 0; i < key.size(); ++i) testing::Put(info, 6 + 2 * i, key[i], 2);
  testing::Put(info, 40, 0xFEEF04BD, 4);
  // Each field packs two numbers, the first in the high 16 bits: here 4 and 2, in the next one 7
  // and 1234.
  testing::Put(info, 48, 4u << 16 | 2, 4);
  testing::Put(info, 52, 7u << 16 | 1234, 4);
  const PeFile file = PeFile::FromBytes(ImageWithResources({{kResourceVersion, 1, 1033, 0, info}}));
  auto version = file.Version();
  ASSERT_TRUE(version);
  EXPECT_EQ(version->major, 4u);
  EXPECT_EQ(version->minor, 2u);
  EXPECT_EQ(version->release, 7u);
  EXPECT_EQ(version->build, 1234u);
}

TEST(PeWriter, ReplacingResourcesKeepsTheRestOfTheLibrary) {
  const PeFile original = PeFile::FromFile(kLanguageLibrary);
  auto items = CopyResources(original);
  // Block 1 holds the ids 0 to 15, so changing its first place changes string 0.
  StringBlock block = DecodeStringBlock(original.ResourceData(*original.FindResource(kResourceString, 1)));
  block[0] = u"Changed";
  for (auto& item : items)
    if (item.type.Matches(kResourceString) && item.name.Matches(1)) item.data = EncodeStringBlock(block);

  // First rewrite appends a section (the resource section is not the last one), the second
  // rebuilds that new section in place.
  const PeFile once = PeFile::FromBytes(ReplaceResources(original, items));
  EXPECT_EQ(once.Sections().size(), original.Sections().size() + 1);
  const PeFile twice = PeFile::FromBytes(ReplaceResources(once, CopyResources(once)));
  EXPECT_EQ(twice.Sections().size(), once.Sections().size());
  EXPECT_EQ(twice.Bytes().size(), once.Bytes().size());
  for (const PeFile* file : {&once, &twice}) {
    EXPECT_EQ(file->LoadString(0), u"Changed");
    EXPECT_EQ(file->LoadString(1001), u"Connection");
    EXPECT_EQ(file->Resources().size(), original.Resources().size());
    // Code and data refer to each other by RVA, so the rewrite must leave the exports at their
    // addresses.
    EXPECT_EQ(file->FindExport("_MaxStrings")->rva, original.FindExport("_MaxStrings")->rva);
    EXPECT_EQ(RcDataValue(*file, 10001), 2u);
  }
}

}  // namespace
}  // namespace qyl
