/*
 * Moves two lists of settings between memory and an ini file. The lists decide which settings
 * exist: LoadData asks the store only for names already listed, so the defaults have to be set
 * before it is called. Loading, saving and deleting each open the store anew from the current
 * KeyName, and the destructor saves once more, so KeyName must still be right when the object
 * dies.
 */
#include "settings/TQylRegistryData.h"

#include <QSettings>

TQylRegistryData::TQylRegistryData(QObject* owner) : QObject(owner) {}

TQylRegistryData::~TQylRegistryData() { SaveData(); }

// Software\Org\App\Sub loses its first part and opens organisation Org with application "App/Sub".
// Nothing left after the split gives null, which the callers treat as no store.
std::unique_ptr<QSettings> TQylRegistryData::OpenKey() const {
  QStringList parts = KeyName.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
  if (!parts.isEmpty() && parts.first().compare(QLatin1String("Software"), Qt::CaseInsensitive) == 0)
    parts.removeFirst();
  if (parts.isEmpty()) return nullptr;
  auto settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, parts.first(),
                                              parts.mid(1).join(QLatin1Char('/')));
  if (settings->status() != QSettings::NoError) return nullptr;
  return settings;
}

bool TQylRegistryData::LoadData() {
  auto settings = OpenKey();
  if (!settings) return false;
  bool complete = true;
  // Names returns a copy, so Set may remove lines from the list during the loop.
  for (const QString& name : strings_.Names()) {
    QString value;
    if (settings->contains(name)) {
      value = settings->value(name).toString();
    } else {
      value = strings_.Value(name);
      if (OnMissingStringValue) OnMissingStringValue(this, name, value);
      complete = false;
    }
    strings_.Set(name, value);  // an empty value removes the setting from memory
  }
  for (const QString& name : integers_.Names()) {
    bool stored = false;
    // Stored text that is not an integer, such as "abc", counts as missing: the default and the
    // event supply the value.
    int value = settings->contains(name) ? settings->value(name).toString().toInt(&stored) : 0;
    if (!stored) {
      value = integers_.Value(name).toInt();
      if (OnMissingIntegerValue) OnMissingIntegerValue(this, name, value);
      complete = false;
    }
    integers_.Set(name, QString::number(value));
  }
  return complete;
}

bool TQylRegistryData::SaveData() {
  auto settings = OpenKey();
  if (!settings) return false;
  for (const QString& line : strings_.Lines())
    settings->setValue(NameValueList::NameOf(line), NameValueList::ValueOf(line));
  for (const QString& line : integers_.Lines())
    settings->setValue(NameValueList::NameOf(line), NameValueList::ValueOf(line).toInt());
  settings->sync();
  return settings->status() == QSettings::NoError;
}

int TQylRegistryData::GetIntData(const QString& name) const { return integers_.Value(name).toInt(); }

int TQylRegistryData::GetCount(int list) const {
  if (list == kStringList) return strings_.Count();
  if (list == kIntegerList) return integers_.Count();
  return 0;
}

void TQylRegistryData::DeleteStringValue(const QString& name, bool fromRegistry) {
  DeleteValue(strings_, name, fromRegistry);
}

void TQylRegistryData::DeleteIntegerValue(const QString& name, bool fromRegistry) {
  DeleteValue(integers_, name, fromRegistry);
}

void TQylRegistryData::DeleteValue(NameValueList& list, const QString& name, bool fromRegistry) {
  // The line has to leave memory as well; otherwise the save in the destructor would write the
  // setting back to the store.
  list.Remove(name);
  if (!fromRegistry) return;
  if (auto settings = OpenKey(); settings && settings->contains(name)) {
    settings->remove(name);
    settings->sync();
  }
}

void TQylRegistryData::SetStringList(int list, QStringList& source) {
  // Walking backwards keeps the positions still to be visited unchanged when a line is removed.
  for (qsizetype i = source.size() - 1; i >= 0; --i) {
    if (!source[i].contains(QLatin1Char('=')))
      source.removeAt(i);
    else
      source[i] = source[i].trimmed();
  }
  if (list == kStringList) {
    strings_.SetLines(source);
  } else if (list == kIntegerList) {
    QStringList lines;
    for (const QString& line : source) {
      bool isInteger = false;
      NameValueList::ValueOf(line).toInt(&isInteger);
      lines.append(isInteger ? line : NameValueList::NameOf(line) + QStringLiteral("=0"));
    }
    integers_.SetLines(lines);
  }
}
