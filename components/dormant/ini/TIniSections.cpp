/*
 * Holds an ini as an ordered list of sections, each with its own list of text lines. Loading runs
 * from SplitIniLines into SetStrings, and saving runs back through GetStrings and Text to
 * SaveToFile; comments and empty lines are dropped on the way in, so they do not survive a round
 * trip. Keyed access goes through Find and LineOf, which stop at the first match under the current
 * case setting, so a later duplicate stays hidden until the first is removed.
 */
#include "dormant/ini/TIniSections.h"

#include <QSaveFile>

namespace {

QString NameOf(const QString& line) {
  const qsizetype equals = line.indexOf(QLatin1Char('='));
  return equals < 0 ? QString() : line.left(equals);
}

// Blanks and control characters, as the ini's lines are trimmed of them.
QString Trimmed(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text[begin].unicode() <= ' ') ++begin;
  while (end > begin && text[end - 1].unicode() <= ' ') --end;
  return text.mid(begin, end - begin);
}

}  // namespace

QStringList SplitIniLines(const QByteArray& text) {
  const qsizetype end = text.indexOf('\0');
  const QString all = QString::fromLatin1(end < 0 ? text : text.left(end));
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < all.size(); ++i) {
    if (all[i] != QLatin1Char('\r') && all[i] != QLatin1Char('\n')) continue;
    lines.append(all.mid(start, i - start));
    // Steps over the LF of a CR LF pair, which would otherwise add an empty line.
    if (all[i] == QLatin1Char('\r') && i + 1 < all.size() && all[i + 1] == QLatin1Char('\n')) ++i;
    start = i + 1;
  }
  // Keeps a last line without a line break; a text that ends in one gets no extra empty line.
  if (start < all.size()) lines.append(all.mid(start));
  return lines;
}

// The pointer leads into sections_, so it must not be used after sections are added or removed.
TIniSections::Section* TIniSections::Find(const QString& name) {
  for (Section& section : sections_)
    if (section.name.compare(name, Sensitivity()) == 0) return &section;
  return nullptr;
}

qsizetype TIniSections::LineOf(const Section& section, const QString& ident) const {
  for (qsizetype i = 0; i < section.lines.size(); ++i) {
    const QString& line = section.lines[i];
    // The test for "=" is needed because NameOf gives an empty name for a line without one, which
    // would match an empty ident.
    if (line.indexOf(QLatin1Char('=')) >= 0 && NameOf(line).compare(ident, Sensitivity()) == 0)
      return i;
  }
  return -1;
}

QString TIniSections::ReadString(const QString& section, const QString& ident, const QString& def) {
  const Section* found = Find(section);
  if (!found) return def;
  const qsizetype line = LineOf(*found, ident);
  // The matched name is as long as ident, so this skips it and the first "=": "Gain=5=6" read as
  // "gain" gives "5=6".
  return line < 0 ? def : found->lines[line].mid(ident.size() + 1);
}

void TIniSections::WriteString(const QString& section, const QString& ident, const QString& value) {
  Section* found = Find(section);
  QStringList& lines = found ? found->lines : AddSection(section);
  const QString line = ident + QLatin1Char('=') + value;
  const qsizetype index = found ? LineOf(*found, ident) : -1;
  if (index >= 0)
    lines[index] = line;
  else
    lines.append(line);
  Modified = true;
}

// Replaces the contents of names, while both ReadSections append to their list. A line without "="
// adds an empty name.
void TIniSections::ReadSection(const QString& section, QStringList* names) {
  names->clear();
  if (const Section* found = Find(section))
    for (const QString& line : found->lines) names->append(NameOf(line));
}

void TIniSections::ReadSections(QStringList* sections) {
  for (const Section& section : sections_) sections->append(section.name);
}

void TIniSections::ReadSections(const QString& prefix, QStringList* sections) {
  for (const Section& section : sections_)
    if (section.name.startsWith(prefix, Qt::CaseInsensitive)) sections->append(section.name);
}

void TIniSections::ReadSectionValues(const QString& section, QStringList* lines) {
  lines->clear();
  if (const Section* found = Find(section)) *lines = found->lines;
}

void TIniSections::EraseSection(const QString& section) {
  for (qsizetype i = 0; i < sections_.size(); ++i)
    if (sections_[i].name.compare(section, Sensitivity()) == 0) {
      sections_.removeAt(i);
      Modified = true;
      return;
    }
}

void TIniSections::DeleteKey(const QString& section, const QString& ident) {
  Section* found = Find(section);
  if (!found) return;
  const qsizetype line = LineOf(*found, ident);
  if (line < 0) return;
  found->lines.removeAt(line);
  Modified = true;
}

void TIniSections::Clear() {
  sections_.clear();
  Modified = true;
}

QStringList& TIniSections::AddSection(const QString& name) {
  sections_.append({name, {}});
  Modified = true;
  // The reference holds only until sections_ changes again.
  return sections_.last().lines;
}

void TIniSections::SetStrings(const QStringList& lines) {
  Clear();
  QStringList* current = nullptr;
  for (const QString& raw : lines) {
    const QString line = Trimmed(raw);
    if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      // Each new section can move the stored ones, so current is replaced in the same step and
      // never points at an old place.
      current = &AddSection(Trimmed(line.mid(1, line.size() - 2)));
      continue;
    }
    if (!current) continue;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    // Only the name side is trimmed here: "Gain = 5" is stored as "Gain= 5", so lookups by "Gain"
    // match and the blank stays in the value.
    current->append(equals < 0 ? line : Trimmed(line.left(equals)) + line.mid(equals));
  }
}

void TIniSections::GetStrings(QStringList* out) const {
  for (const Section& section : sections_) {
    out->append(QLatin1Char('[') + section.name + QLatin1Char(']'));
    out->append(section.lines);
    out->append(QString());
  }
}

QByteArray TIniSections::Text() const {
  QStringList lines;
  GetStrings(&lines);
  QByteArray text;
  for (const QString& line : lines) text += line.toLatin1() + "\r\n";
  return text;
}

bool TIniSections::SaveToFile(const QString& fileName) const {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const QByteArray text = Text();
  // A short write discards the temporary file, so the target is replaced only by a complete text.
  if (file.write(text) != text.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}
