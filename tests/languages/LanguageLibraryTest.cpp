// The built language libraries: KivLanguages.dll read by our PE reader and by pefile with the
// same answers, and the count and numbering rules on small libraries built for the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "pe/PeFile.h"
#include "pe/PeStringTable.h"

namespace qyl {
namespace {

const std::string kLibraries = QYL_TEST_LANGUAGES_DIR;

// Reads up to four bytes, least significant first; bytes missing from shorter data count as zero.
// An absent resource gives nullopt, which keeps it apart from a stored 0.
std::optional<uint32_t> Count(const PeFile& file, uint16_t id) {
  auto resource = file.FindResource(kResourceRcData, id);
  if (!resource) return std::nullopt;
  auto data = file.ResourceData(*resource);
  uint32_t value = 0;
  for (size_t i = 0; i < std::min<size_t>(4, data.size()); ++i) value |= uint32_t(data[i]) << (8 * i);
  return value;
}

// Writes each UTF-16 unit low byte first, so "A" becomes 4100. The buffer holds two digits and the
// closing zero.
std::string Hex(const std::u16string& text) {
  std::string out;
  char byte[3];
  for (char16_t c : text)
    for (unsigned b : {c & 0xFFu, unsigned(c) >> 8}) {
      std::snprintf(byte, sizeof byte, "%02x", b);
      out += byte;
    }
  return out;
}

std::string Name(const ResourceKey& key) {
  return key.IsNamed() ? std::string(key.Name().begin(), key.Name().end()) : std::to_string(key.id);
}

// The same listing as pe_dump.py prints, from our reader.
std::string OurListing(const PeFile& file) {
  std::vector<std::string> lines;
  for (const Export& e : file.Exports()) {
    std::ostringstream line;
    line << "export " << e.name << " 0x" << std::hex << e.rva;
    lines.push_back(line.str());
  }
  for (const Resource& r : file.Resources()) {
    lines.push_back("resource " + Name(r.type) + " " + Name(r.name) + " " + std::to_string(r.language) +
                    " " + std::to_string(r.size));
    if (!r.type.Matches(kResourceString)) continue;
    const StringBlock block = DecodeStringBlock(file.ResourceData(r));
    // A string block holds 16 consecutive ids and block names count from 1: slot 11 of block 20 is
    // string 19 * 16 + 11 = 315. Empty slots are not listed.
    for (size_t i = 0; i < block.size(); ++i)
      if (!block[i].empty())
        lines.push_back("string " + std::to_string((r.name.id - 1) * 16 + i) + " " + Hex(block[i]));
  }
  // The listings are compared as whole text, so sorting keeps the order of resources in the file
  // from mattering.
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

std::string PefileListing(const std::string& path) {
  const std::string command = "/usr/bin/python3 " QYL_PE_DUMP_SCRIPT " '" + path + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string out;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  // A script that fails is reported here with its path, and whatever it printed is still returned
  // for the comparison.
  EXPECT_EQ(pclose(pipe), 0) << "pefile could not read " << path;
  return out;
}

TEST(LanguageLibrary, PefileAndOurReaderAgree) {
  for (const std::string& path : {std::string(QYL_BIN_DIR "/KivLanguages.dll"), kLibraries + "/Three.dll"}) {
    const PeFile file = PeFile::FromFile(path);
    const std::string ours = OurListing(file);
    // These two checks make sure the listing holds real entries, since two empty listings would
    // also agree. The second expects resource type 10, name 10001, language 1033 and a size of 4
    // bytes.
    EXPECT_NE(ours.find("export _MaxLanguages"), std::string::npos);
    EXPECT_NE(ours.find("resource 10 10001 1033 4"), std::string::npos);
    EXPECT_EQ(ours, PefileListing(path)) << path;
  }
}

TEST(LanguageLibrary, KivLanguagesHoldsEnglishThenItalian) {
  const PeFile file = PeFile::FromFile(QYL_BIN_DIR "/KivLanguages.dll");
  // The strings of the second language follow directly on those of the first, so the count per
  // language is also the id of the second language's first string, its name. A missing count
  // becomes 0, which loads "English" and fails the Italian check.
  const uint32_t strings = Count(file, 10000).value_or(0);
  EXPECT_EQ(Count(file, 10001), 2u);
  EXPECT_EQ(file.LoadString(0), u"English");
  EXPECT_EQ(file.LoadString(strings), u"Italiano");
  for (const Resource& r : file.ResourcesOfType(kResourceString)) EXPECT_EQ(r.language, kLanguageEnglishUs);
}

TEST(LanguageLibrary, CountsAndNumbering) {
  const PeFile three = PeFile::FromFile(kLibraries + "/Three.dll");
  // With 156 strings to a language, string n of language k has the id k * 156 + n, both counted
  // from 0: 2 * 156 + 3 = 315. String 0 of a language is its name, hence ids 156 and 312 below.
  EXPECT_EQ(Count(three, 10000), 156u);
  EXPECT_EQ(Count(three, 10001), 3u);
  EXPECT_EQ(three.LoadString(315), u"two three");  // string 3 of language 2
  EXPECT_EQ(three.LoadString(156), u"One");
  EXPECT_EQ(three.LoadString(312), u"Two");

  // What the exports report: no RCDATA 10001 reads as 0, 0x0104 as its low byte 4.
  EXPECT_FALSE(Count(PeFile::FromFile(kLibraries + "/NoLanguageCount.dll"), 10001));
  // The mask takes the low byte of the stored number; a missing resource would give 0 and fail.
  EXPECT_EQ(Count(PeFile::FromFile(kLibraries + "/LanguageCount0104.dll"), 10001).value_or(0) & 0xFF, 4u);
  EXPECT_TRUE(PeFile::FromFile(kLibraries + "/NoExports.dll").Exports().empty());
}

}  // namespace
}  // namespace qyl
