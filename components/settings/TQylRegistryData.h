// Named string and integer settings with defaults, read once from the user's settings store and
// written back when the component is destroyed. The store of the key "Software\Org\App" is the
// user's QSettings ini file of organisation "Org" and application "App".
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "settings/NameValueList.h"

class QSettings;

class TQylRegistryData : public QObject {
  Q_OBJECT

 public:
  using MissingIntegerEvent = std::function<void(TQylRegistryData*, const QString&, int&)>;
  using MissingStringEvent = std::function<void(TQylRegistryData*, const QString&, QString&)>;
  enum List { kStringList = 1, kIntegerList = 2 };

  explicit TQylRegistryData(QObject* owner = nullptr);
  ~TQylRegistryData() override;

  QString KeyName;
  MissingIntegerEvent OnMissingIntegerValue;
  MissingStringEvent OnMissingStringValue;

  // False when KeyName is empty or the store cannot be opened (memory unchanged), or when any
  // setting was missing (its default, possibly changed by the event, is kept).
  bool LoadData();
  bool SaveData();

  QString GetStringData(const QString& name) const { return strings_.Value(name); }
  int GetIntData(const QString& name) const;
  void SetStringData(const QString& name, const QString& value) { strings_.Set(name, value); }
  void SetIntData(const QString& name, int value) { integers_.Set(name, QString::number(value)); }
  int GetCount(int list) const;
  void DeleteStringValue(const QString& name, bool fromRegistry);
  void DeleteIntegerValue(const QString& name, bool fromRegistry);

  const QStringList& StringDataList() const { return strings_.Lines(); }
  const QStringList& IntegerDataList() const { return integers_.Lines(); }
  // Keeps the lines with a "=", trimmed, and stores them as list 1 or 2; in list 2 a value that
  // is not an integer becomes "0". The source is edited in place the same way.
  void SetStringList(int list, QStringList& source);

 private:
  std::unique_ptr<QSettings> OpenKey() const;
  void DeleteValue(NameValueList& list, const QString& name, bool fromRegistry);

  NameValueList strings_;
  NameValueList integers_;
};
