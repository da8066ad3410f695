// Profile files: the shipped profiles load, values land in the device's byte order, and bad
// lines are refused with their line number.
#include <gtest/gtest.h>

#include <set>

#include "sim/SimProfile.h"

namespace qyl::sim {
namespace {

// Gives the first item with this code, or null when there is none. The pointer leads into the
// device's own list, so it holds only while that device lives and its items stay unchanged.
const SimItem* FindItem(const SimDevice& device, uint16_t serialCode) {
  for (const SimItem& item : device.items) {
    if (item.serialCode == serialCode) return &item;
  }
  return nullptr;
}

TEST(SimProfile, ShippedProfilesLoad) {
  for (const char* name :
       {"default", "main-two-slaves", "three-sensors", "device-pages", "history", "ten-power-units"}) {
    // The path starts at the source directory set by the build, so the test does not depend on
    // where it is run.
    const ProfileResult result = LoadProfileFile(std::string(QYL_SOURCE_DIR) + "/sim/profiles/" + name + ".profile");
    EXPECT_TRUE(result.ok) << name << ": " << result.error;
  }
  const ProfileResult result = LoadProfileFile(std::string(QYL_SOURCE_DIR) + "/sim/profiles/default.profile");
  ASSERT_TRUE(result.ok);
  std::set<uint16_t> models;
  for (const SimDevice& device : result.installation.devices) models.insert(device.model);
  // A set drops repeats, so this asks that each model occurs at least once and no other does,
  // however many devices share one.
  EXPECT_EQ(models, (std::set<uint16_t>{256, 257, 258, 259, 260, 261, 262, 263}));
  const SimItem* names = FindItem(result.installation.devices[0], 4);
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(names->elementSize, 24);
  // The widths must add up to the element size: 22 + 1 + 1 = 24.
  EXPECT_EQ(names->fieldWidths, (std::vector<uint8_t>{22, 1, 1}));
  EXPECT_EQ(names->byteCount(), 32u * 24u);
  EXPECT_TRUE(result.installation.master.expectGuestEcho);  // as the program joins
}

// The language names as the program finds them: at each PuntatoriLingue element (0xFFFF ends the
// list) a start and an end offset, least significant byte first on this main unit.
TEST(SimProfile, DefaultLanguageAreaHoldsTheNamesBehindTheirOffsets) {
  const ProfileResult result = LoadProfileFile(std::string(QYL_SOURCE_DIR) + "/sim/profiles/default.profile");
  ASSERT_TRUE(result.ok);
  const SimDevice& main = result.installation.devices[0];
  // The lambda below reads low byte first, which is right only for a device that is not
  // big-endian.
  ASSERT_FALSE(main.bigEndian);
  const SimItem* pointers = FindItem(main, 8);
  const SimItem* area = FindItem(main, 5);
  ASSERT_TRUE(pointers && area);
  const auto word = [](const Bytes& bytes, size_t at) { return bytes.at(at) | bytes.at(at + 1) << 8; };
  std::vector<std::string> names;
  // Each two-byte pointer is an offset into the area. The four bytes found there are the name's
  // start and end, themselves offsets into the same area. The element count bounds the loop should
  // the 0xFFFF be absent.
  for (size_t i = 0; i < pointers->elementCount() && word(pointers->contents, 2 * i) != 0xFFFF; ++i) {
    const size_t entry = word(pointers->contents, 2 * i);
    const size_t start = word(area->contents, entry);
    const size_t end = word(area->contents, entry + 2);
    // A start behind its end would be an invalid range for the string built below, so the test
    // stops here. The end is exclusive, and equal offsets give an empty name.
    ASSERT_LE(start, end);
    names.emplace_back(area->contents.begin() + start, area->contents.begin() + end);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"English", "Italiano"}));
  EXPECT_EQ(main.compatibility, (Bytes{0, 0x81}));
}

TEST(SimProfile, WritesValuesInTheDeviceByteOrder) {
  const ProfileResult result = ParseProfile(
      "device a\n byte-order big\n wide-index yes\n"
      " item 300 x vector 3 fields 2s:Offset,1,3t:Name fill 0xEE = -2 7 \"ab\"\n"
      " item 2 y matrix 2 2 size 2 = 0x0102\n"
      " memory 192 4 0xFF = 0xAC 0xCA\n");
  ASSERT_TRUE(result.ok) << result.error;
  const SimDevice& device = result.installation.devices[0];
  // The fields take 2 + 1 + 3 = 6 bytes, and the vector has three elements: 18 bytes.
  EXPECT_EQ(FindItem(device, 300)->contents.size(), 18u);
  // The first element holds -2 high byte first, then 7, then the text padded with a zero to its
  // three bytes. The seventh byte opens the second element, which has no values and so shows the
  // fill.
  EXPECT_EQ(Bytes(FindItem(device, 300)->contents.begin(), FindItem(device, 300)->contents.begin() + 7),
            (Bytes{0xFF, 0xFE, 7, 'a', 'b', 0, 0xEE}));
  // Four elements of two bytes, of which only the first has a value; without a fill the rest is
  // zero.
  EXPECT_EQ(FindItem(device, 2)->contents, (Bytes{1, 2, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(device.memorySpaces.at(192), (Bytes{0xAC, 0xCA, 0xFF, 0xFF}));
  const std::vector<SimFieldLabel>& labels = FindItem(device, 300)->fieldLabels;
  // A field without a name still has its label entry, so labels and fields keep the same
  // positions.
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0].name, "Offset");
  EXPECT_TRUE(labels[0].isSigned);
  EXPECT_EQ(labels[1].name, "");
  EXPECT_EQ(labels[2].name, "Name");
  EXPECT_TRUE(labels[2].text);
}

TEST(SimProfile, RefusesBadLinesWithTheirNumber) {
  // Lines count from 1, the device line included. The last two cases carry no line number: they
  // concern the profile as a whole, such as two devices that give no address and so both stand at
  // 0.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"address 1\n", "line 1: 'address' outside a device"},
      {"device a\n address 239\n", "line 2: '239' is outside 0..238"},
      {"device a\n item 1 x vector 2 size 1 = 1 2 3\n", "line 2: more values than elements"},
      {"device a\n item 300 x scalar size 1\n", "line 2: item code above 255 needs wide-index"},
      {"device a\n item 1 x scalar fields 2,3t = 1\n", "line 2: values end inside an element"},
      {"device a\n item 1 x scalar fields 3t = \"abcd\"\n", "line 2: text of at most 3 characters expected"},
      {"device a\n item 1 x scalar size 1 = 256\n", "line 2: '256' is outside 0..255"},
      {"device a\n memory 1 2 = 1 2 3\n", "line 2: more bytes than the memory holds"},
      {"device a\ndevice b\n", "device b: address 0 used twice"},
      {"device a\n main-unit\n address 230\n", "the guest address is a device's address"},
  };
  for (const auto& c : cases) {
    const ProfileResult result = ParseProfile(c.text);
    EXPECT_FALSE(result.ok) << c.text;
    EXPECT_EQ(result.error, c.error) << c.text;
  }
  EXPECT_EQ(LoadProfileFile("/nonexistent.profile").error, "cannot open the profile");
}

// Items, memory spaces and flash of all devices together stay within 64 MiB; the line that passes
// the limit is named before its contents are held.
TEST(SimProfile, RefusesAProfileThatDeclaresMoreThanTheLimit) {
  std::string spaces = "device a\n";
  for (int space = 0; space < 256; ++space) spaces += " memory " + std::to_string(space) + " 16777216\n";
  const char* limit = "items, memory and flash of the profile exceed 64 MiB";
  // The second case shows that devices share one limit, as the flash of device b fails where that
  // of device a was taken. In the third the item needs 65535 * 255 = 16711425 bytes on top of the
  // flash.
  const struct {
    std::string text;
    std::string error;  // empty: taken
  } cases[] = {
      {spaces, std::string("line 6: ") + limit},  // the fifth space of 16 MiB
      {"device a\n flash 8 8192 512\ndevice b\n address 1\n flash 8 8192 512\n", std::string("line 5: ") + limit},
      {"device a\n flash 8 8192 1000\n item 1 x vector 65535 fields 255t\n", std::string("line 3: ") + limit},
      // A space or flash declared again replaces the earlier one.
      {"device a\n flash 8 8192 1000\n flash 8 8192 1000\n memory 0 65536\n memory 0 65536\n", ""},
  };
  for (const auto& c : cases) {
    const ProfileResult result = ParseProfile(c.text);
    // The first text runs to thousands of characters, so a failure prints only its beginning.
    EXPECT_EQ(result.ok, c.error.empty()) << c.text.substr(0, 80);
    EXPECT_EQ(result.error, c.error) << c.text.substr(0, 80);
  }
}

}  // namespace
}  // namespace qyl::sim
