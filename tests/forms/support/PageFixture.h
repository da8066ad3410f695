// A device page against the simulated installation of sim/profiles/device-pages.profile on a pty:
// the data module connected over the real bus and language libraries with its refresh stopped, a
// page host standing in for the main window (its members, page buttons and image lists), scripted
// prompts and dialogs, a fake clock, and the trace of what reached the devices.
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QWidget>
#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "clock/FakeClock.h"
#include "datamodule/TNauriDataModule.h"
#include "dns/DnsResolver.h"
#include "forms/common/TFormMainMembers.h"
#include "forms/common/TImageList.h"
#include "forms/common/TPageHost.h"
#include "prompt/ScriptedPrompt.h"
#include "sim/SimEngine.h"
#include "sim/SimPty.h"
#include "tests/forms/support/WriteTrace.h"
#include "tests/support/NoWindows.h"

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace qyl::test {

// Presses a push button of a dialog by its name, as the user does.
void Press(QDialog& dialog, const char* button);

// Records the page buttons pressed and the controls set blinking.
class TestPageHost final : public TPageHost {
 public:
  TestPageHost();
  TFormMainMembers& Members() override { return members; }
  void SelectPageButton(int pageId) override { pageButtons.push_back(pageId); }
  void SetControlBlinking(QWidget*, bool) override {}
  TImageList& BigImages() override { return big; }
  TImageList& SmallImages() override { return small; }
  qyl::DnsResolver& Resolver() override { return resolver; }

  TFormMainMembers members;
  std::vector<int> pageButtons;
  TImageList big;
  TImageList small;
  qyl::DnsResolver resolver;
};

// The recorders the data module reports to.
class TestModuleHost final : public TNoWindows {
 public:
  void DisconnectSystem() override { ++disconnects; }
  int disconnects = 0;
};

class PageFixture : public ::testing::Test {
 public:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

 protected:
  using Change = std::function<void(qyl::sim::SimInstallation&)>;

  // The data module with the language library, not connected.
  void CreateModule();
  // The installation with `change` applied, connected; the trace starts after the connection.
  void Start(const Change& change = {});
  // The profile Start loads, a file of sim/profiles without its suffix.
  std::string profileName = "device-pages";
  void TearDown() override;

  QString Text(int id) const;
  // The lines the trace took since the last call.
  std::vector<std::string> Writes() { return trace->Take(); }

  qyl::FakeClock clock;
  qyl::ScriptedPrompt prompt;
  TestModuleHost moduleHost;
  TestPageHost host;
  qyl::sim::SimInstallation installation;
  std::unique_ptr<qyl::sim::SimEngine> engine;
  std::unique_ptr<qyl::sim::SimPty> pty;
  std::unique_ptr<TNauriDataModule> module;
  std::unique_ptr<WriteTrace> trace;
  std::unique_ptr<QWidget> place;  // the sheet the page fills
};

}  // namespace qyl::test
