// The program's window as a benchmark runs it: the data module with the built language library,
// settings in a temporary folder, serial port 1 set to the first entry of QYLMSBUS_PORTS without
// a search, and prompts answered from a script.
#pragma once

#include <QTemporaryDir>
#include <memory>

#include "datamodule/TNauriDataModule.h"
#include "forms/main/DataModuleLink.h"
#include "forms/main/TFormMainKiv.h"
#include "prompt/ScriptedPrompt.h"

// The program's language library as the source of the texts, and the bus library set to reach
// simulator port 1 without a port search.
void PrepareForSimulator(TNauriDataModule& module);

class TBenchWindow {
 public:
  TBenchWindow();
  ~TBenchWindow();
  TBenchWindow(const TBenchWindow&) = delete;
  TBenchWindow& operator=(const TBenchWindow&) = delete;

  // Waits out the splash, then connects; false when the system did not join.
  bool Connect();

 private:
  // Points the settings at the folder before the data module reads them.
  struct SettingsFolder {
    SettingsFolder();
    QTemporaryDir folder;
  } settings_;

 public:
  qyl::ScriptedPrompt Prompt;
  TDataModuleLink Link;
  TNauriDataModule Module;
  std::unique_ptr<TFormMainKiv> Window;
};
