// The memory ini and the disk ini on one parser, and the string holder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include "dormant/ini/TDiskIniFile.h"
#include "dormant/ini/TMemIniData.h"
#include "dormant/ini/TQylString.h"

namespace {

// Builds what the memory ini reads: the text's length as four little-endian bytes, then the text.
// "x=1" becomes 03 00 00 00 and three characters, whatever the byte order of the host.
QByteArray Buffer(const QByteArray& text) {
  QByteArray buffer(4, '\0');
  qToLittleEndian<quint32>(static_cast<quint32>(text.size()), buffer.data());
  return buffer + text;
}

// Gives the sections as lines, where an empty line closes each section; the expected lists below
// therefore end in an empty string.
QStringList Strings(TIniSections& ini) {
  QStringList lines;
  ini.GetStrings(&lines);
  return lines;
}

TEST(MemIni, ParsesAndWritesBackByteForByte) {
  // The input mixes LF and CRLF, has a key before the first section and ends with a remark. The
  // key and the remark are dropped, and every line is written back with CRLF.
  QByteArray data = Buffer("stray=0\r\n[A]\nx=1\r; note\r\n");
  TMemIniData ini(&data);
  EXPECT_EQ(ini.ReadString("A", "x", "none"), "1");
  ASSERT_TRUE(ini.UpdateFile());
  // The zero byte is added after Buffer has counted, so the stored length is 12, the text alone,
  // while the data holds one byte more.
  EXPECT_EQ(data, Buffer("[A]\r\nx=1\r\n\r\n") + '\0');
}

TEST(MemIni, TrimsLinesAndNamesButNotValues) {
  QByteArray data = Buffer("[S]\r\n  key = some value \r\n\tplain \r\n[ T ]\r\n");
  TMemIniData ini(&data);
  // The whole line is trimmed first, which removes the blank after "value". Then only the name is
  // trimmed, so the blank after the equals sign stays part of the value.
  EXPECT_EQ(Strings(ini), (QStringList{"[S]", "key= some value", "plain", "", "[T]", ""}));
  EXPECT_EQ(ini.ReadString("S", "key", ""), " some value");
  QStringList names;
  ini.ReadSection("S", &names);
  // A line without an equals sign is kept as a line, but its name reads as empty.
  EXPECT_EQ(names, (QStringList{"key", ""}));
}

TEST(MemIni, WritesDeletesAndFindsTheFirstOfTwoSections) {
  // Two sections share the name Main, and lookups and writes go to the first: its a becomes 5
  // while the second keeps 3.
  QByteArray data = Buffer("[Main]\r\na=1\r\n[Tool]\r\nb=2\r\n[Toolbar]\r\n[tools]\r\n[Main]\r\na=3\r\n");
  TMemIniData ini(&data);
  EXPECT_EQ(ini.ReadString("main", "A", ""), "1");
  ini.WriteString("New", "c", "4");
  ini.WriteString("Main", "a", "5");
  QStringList sections;
  // The filter takes in longer names and ignores case, so "tools" is listed as well.
  ini.ReadSections("Tool", &sections);
  EXPECT_EQ(sections, (QStringList{"Tool", "Toolbar", "tools"}));
  sections.clear();
  ini.ReadSections(&sections);
  EXPECT_EQ(sections, (QStringList{"Main", "Tool", "Toolbar", "tools", "Main", "New"}));
  ini.DeleteKey("Tool", "b");
  ini.EraseSection("Toolbar");
  // Deleting the last key leaves Tool behind as an empty section, whereas erasing Toolbar removes
  // its header too.
  EXPECT_EQ(Strings(ini), (QStringList{"[Main]", "a=5", "", "[Tool]", "", "[tools]", "", "[Main]",
                                       "a=3", "", "[New]", "c=4", ""}));
  // The switch also works on sections already loaded: "main" found Main before and now yields the
  // default.
  ini.SetCaseSensitive(true);
  EXPECT_EQ(ini.ReadString("main", "a", "none"), "none");
}

TEST(MemIni, TypedValuesAreBuiltOnTheStrings) {
  QByteArray data;
  TMemIniData ini(&data);
  ini.WriteInteger("S", "i", -12);
  ini.WriteBool("S", "b", true);
  ini.WriteString("S", "h", "0x1F");
  ini.WriteString("S", "f", "12.5");
  EXPECT_EQ(ini.ReadInteger("S", "i", 0), -12);
  // Hexadecimal text is read as an integer, 0x1F being 31, but "12.5" is not one, so the next line
  // gets its default of 7.
  EXPECT_EQ(ini.ReadInteger("S", "h", 0), 31);
  EXPECT_EQ(ini.ReadInteger("S", "f", 7), 7);
  EXPECT_TRUE(ini.ReadBool("S", "b", false));
  EXPECT_TRUE(ini.ValueExists("S", "I"));
  EXPECT_FALSE(ini.ValueExists("S", "missing"));
  EXPECT_FALSE(ini.ValueExists("T", "i"));
  ini.WriteFloat("S", "g", 2.25);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "g", 0), 2.25);
}

TEST(MemIni, ALengthBeyondTheBytesFailsAndChangesNothing) {
  QByteArray data = Buffer("[A]\r\nx=1\r\n");
  // The length now claims 100 bytes where only 10 follow.
  qToLittleEndian<quint32>(100, data.data());
  const QByteArray before = data;
  TMemIniData ini(&data);
  EXPECT_FALSE(ini.LoadValues());
  EXPECT_TRUE(Strings(ini).isEmpty());
  // UpdateFile still succeeds after the failed load but leaves the buffer alone; writing the empty
  // section list back would wipe out the data.
  ASSERT_TRUE(ini.UpdateFile());
  EXPECT_EQ(data, before);
  // Two bytes cannot even hold the four-byte length. A null buffer, on the other hand, loads as an
  // empty ini.
  QByteArray shortBuffer("\x01\x00", 2);
  EXPECT_FALSE(TMemIniData(&shortBuffer).LoadValues());
  EXPECT_TRUE(TMemIniData(nullptr).LoadValues());
}

TEST(DiskIni, ReadsWithTheSameParserAndSavesAtomically) {
  QTemporaryDir folder;
  const QString path = folder.filePath("items.ini");
  {
    // The inner block destroys the QFile, which flushes and closes it before the ini reads the
    // path.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[A]\nx = 1\n");
  }
  TDiskIniFile ini(path);
  EXPECT_EQ(ini.ReadString("A", "x", ""), " 1");
  ini.WriteString("A", "y", "2");
  ASSERT_TRUE(ini.UpdateFile());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // On disk there is no length in front and no zero byte behind, only the text.
  EXPECT_EQ(file.readAll(), QByteArray("[A]\r\nx= 1\r\ny=2\r\n\r\n"));
  // The folder "missing" was never created, so the save has nowhere to write and returns false.
  EXPECT_FALSE(ini.SaveToFile(folder.filePath("missing/items.ini")));
  EXPECT_TRUE(TDiskIniFile(folder.filePath("none.ini")).SectionExists("A") == false);
}

TEST(QylString, TextJoinsTheLinesWithoutTheLastBreakAndTranslatesByItem) {
  TQylString holder;
  holder.SetItems({"a", "b", ""});
  // Joining the three items gives "a\r\nb\r\n", and the break at the end is then dropped, so an
  // empty last item does not survive in the text.
  EXPECT_EQ(holder.Text(), "a\r\nb");
  holder.SetText("one\ntwo\r\nthree\r\n");
  EXPECT_EQ(holder.Items(), (QStringList{"one", "two", "three"}));
  const QList<TTranslatableComponent::Text> texts = holder.TranslatableTexts();
  ASSERT_EQ(texts.size(), 3);
  // The path carries the zero-based index of the item, and the same path given to
  // SetTranslatedText replaces that item alone.
  EXPECT_EQ(texts[1].path, "->Items->Strings[1]");
  holder.SetTranslatedText("->Items->Strings[1]", "due");
  EXPECT_EQ(holder.Items()[1], "due");
}

}  // namespace
