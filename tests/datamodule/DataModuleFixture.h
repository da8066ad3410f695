// The data module without a window: recorders for the host and the dialogs, a fake clock, and the
// settings in a temporary configuration folder.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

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
  void ShowFileSystemProgress(int percent, TUpdateProgressView*) override {
    fileSystemPercents.push_back(percent);
    if (duringProgress) duringProgress();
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
  std::vector<int> fileSystemPercents;
  std::function<void()> duringProgress;  // what the user does while an image is written
  QStringList calls;
  bool saveWaits = false;
  std::function<void()> onDisconnect;  // what the main window's disconnect does
};

// A progress window that writes into the dialogs' record.
class RecordingProgress final : public TLoadProgressView {
 public:
  explicit RecordingProgress(QStringList& shown) : shown_(shown) { shown_ << "progress"; }
  ~RecordingProgress() override { shown_ << "progress closed"; }
  void SetLoadMode(uint8_t mode) override { shown_ << QStringLiteral("mode %1").arg(mode); }
  void SetLoadStep(uint8_t row) override { shown_ << QStringLiteral("row %1").arg(row); }
  void SetLoadStepResult(uint8_t ok) override { shown_ << QStringLiteral("result %1").arg(ok); }

 private:
  QStringList& shown_;
};

// Keeps what the module showed, in order: "wait:caption|text", "text:...", "close", "busy", "idle",
// the progress window's calls ("progress", "mode 1", "row 2", "result 0", "progress closed") and the
// mapping dialogs ("mapping 0" with the kind's number), which `mapping` answers.
class RecordingDialogs final : public TDataModuleDialogs {
 public:
  void ShowWaitBox(const QString& caption, const QString& text) override { shown << "wait:" + caption + "|" + text; }
  void SetWaitText(const QString& text) override {
    shown << "text:" + text;
    if (whileWaiting) whileWaiting();
  }
  void CloseWaitBox() override { shown << "close"; }
  void SetBusyCursor(bool busy) override { shown << (busy ? "busy" : "idle"); }
  std::unique_ptr<TLoadProgressView> OpenLoadProgress() override { return std::make_unique<RecordingProgress>(shown); }
  TMappingResult RunDeviceMapping(TDeviceMappingModel& model) override {
    shown << QStringLiteral("mapping %1").arg(static_cast<int>(model.Kind()));
    return mapping ? mapping(model) : TMappingResult::Cancel;
  }
  QStringList shown;
  std::function<TMappingResult(TDeviceMappingModel&)> mapping;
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
