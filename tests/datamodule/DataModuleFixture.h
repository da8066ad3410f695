// The data module without a window: recorders for the host and the dialogs, a fake clock, and the
// settings in a temporary configuration folder.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

#include "datamodule/TNauriDataModule.h"
#include "clock/FakeClock.h"

// Keeps what the refresh tick handed over, in order: "sensor:raw,alarm,locked", "pumps:n",
// "lights:lights+moons", "pumpdimmer:n", "outputs:n", "sms", "status:flags,locked".
class RecordingHost final : public TDataModuleHost {
 public:
  void DisconnectSystem() override {
    ++disconnects;
    if (onDisconnect) onDisconnect();
  }
  void ShowSensorValue(int raw, bool alarm, bool locked) override {
    calls << QStringLiteral("sensor:%1,%2,%3").arg(raw).arg(alarm).arg(locked);
  }
  void ShowPumpStates(const int*, int pumpCount) override { calls << QStringLiteral("pumps:%1").arg(pumpCount); }
  void ShowLightDimmerStates(const int*, const int*, int lightCount, int moonCount) override {
    calls << QStringLiteral("lights:%1+%2").arg(lightCount).arg(moonCount);
  }
  void ShowPumpDimmerStates(const int*, const int*, int pumpCount) override {
    calls << QStringLiteral("pumpdimmer:%1").arg(pumpCount);
  }
  void ShowOutputStates(const int*, int maxOutputs) override { calls << QStringLiteral("outputs:%1").arg(maxOutputs); }
  void StepTestSms() override { calls << QStringLiteral("sms"); }
  void RefreshStatus(int flags, bool lockedNow) override {
    calls << QStringLiteral("status:%1,%2").arg(flags).arg(lockedNow);
  }
  bool SaveWaitsForSmsData() override { return saveWaits; }

  int disconnects = 0;
  QStringList calls;
  bool saveWaits = false;
  std::function<void()> onDisconnect;  // what the main window's disconnect does
};

// Keeps what the module showed, in order: "wait:caption|text", "text:...", "close", "busy", "idle".
class RecordingDialogs final : public TDataModuleDialogs {
 public:
  void ShowWaitBox(const QString& caption, const QString& text) override { shown << "wait:" + caption + "|" + text; }
  void SetWaitText(const QString& text) override {
    shown << "text:" + text;
    if (whileWaiting) whileWaiting();
  }
  void CloseWaitBox() override { shown << "close"; }
  void SetBusyCursor(bool busy) override { shown << (busy ? "busy" : "idle"); }
  QStringList shown;
  std::function<void()> whileWaiting;  // what the user does while the box lets messages through
};

class DataModuleTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() { SetUpApplicationAndSettings(); }
  static void TearDownTestSuite() { delete folder_; }


 protected:
  static void SetUpApplicationAndSettings() {
    static int argc = 1;
    static char name[] = "datamodule_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    folder_ = new QTemporaryDir;
    qputenv("XDG_CONFIG_HOME", folder_->path().toUtf8());
  }

  static QString SettingsFile() { return folder_->filePath("Pellumar/Quorin.ini"); }

  qyl::FakeClock clock{QDateTime(QDate(2027, 5, 19), QTime(19, 12, 10))};
  RecordingHost host;
  RecordingDialogs dialogs;

  static inline QTemporaryDir* folder_ = nullptr;
};
