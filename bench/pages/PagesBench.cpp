// Builds the trees of the power-unit page and of the sensor page (every sensor kind) and fills the
// page for every node, the data module connected to the simulator's default installation
// (unpaced): the processor time of the GUI thread per fill, median and worst, against the goal of
// 20 ms. Filling reads the data module's copies of
// the items only, so the line's speed does not count.
#include <QApplication>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "connection/TQylMsConnection.h"
#include "datamodule/TNauriDataModule.h"
#include "dns/DnsResolver.h"
#include "forms/common/TImageList.h"
#include "forms/devices/TPowerUnitPage.h"
#include "forms/devices/TSensorPage.h"
#include "forms/main/Pictures.h"
#include "bench/common/ThreadCpu.h"
#include "prompt/ScriptedPrompt.h"
#include "sim/SimProfile.h"
#include "tests/support/NoWindows.h"
#include "sim/SimPty.h"
#include "translator/TTranslator.h"
#include "ui_TPowerUnitPage.h"
#include "ui_TSensorPage.h"

namespace {

// Takes the window's place on both sides: the data module gets it for its two window arguments,
// and the pages get it as their host. Requests to select a button or blink a control do nothing,
// so a fill's time holds no work of a main window.
class NoWindows final : public TNoWindows, public TPageHost {
 public:
  NoWindows() : big(QStringLiteral("ImageListBig"), QSize(32, 32), nullptr), small(QStringLiteral("ImageListSmall"), QSize(16, 16), nullptr) {
    // The lists are filled here, before a page can ask for them, so no fill pays for making the
    // pictures.
    FillImageListBig(big);
    FillImageListSmall(small);
  }
  TFormMainMembers& Members() override { return members; }
  void SelectPageButton(int) override {}
  void SetControlBlinking(QWidget*, bool) override {}
  TImageList& BigImages() override { return big; }
  TImageList& SmallImages() override { return small; }
  qyl::DnsResolver& Resolver() override { return resolver; }

  // The accessors hand out references to these members, so this object has to outlive the module
  // and the pages. In main it is declared before them.
  TFormMainMembers members;
  TImageList big;
  TImageList small;
  qyl::DnsResolver resolver;
};

}  // namespace

int main(int argc, char** argv) {
  // The last argument 0 keeps a platform already set in the environment, so the bench can also run
  // on a real display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  qyl::sim::ProfileResult profile = qyl::sim::LoadProfileFile(QYL_SOURCE_DIR "/sim/profiles/default.profile");
  if (!profile.ok) return std::printf("default profile: %s\n", profile.error.c_str()), 1;
  qyl::sim::SimEngine engine(profile.installation);
  qyl::sim::SimPty pty(engine);
  // Set before the module connects, so that the bus library finds the simulator's pty.
  setenv("QYLMSBUS_PORTS", pty.SlavePath().c_str(), 1);

  qyl::ScriptedPrompt prompt;
  NoWindows windows;
  TNauriDataModule module(windows, windows);
  module.QylMsConnection->SetLibraryFolder(QStringLiteral(QYL_BIN_DIR));
  module.Translator->SetDllName(QStringLiteral(QYL_BIN_DIR "/KivLanguages.dll"));
  module.Translator->LoadLanguageLibrary();
  if (!module.Connect(3)) return std::printf("connect failed\n"), 1;
  // Keeps the periodic refresh from adding its work to the measurements.
  module.SetRefreshMode(0);

  QWidget place;
  TPowerUnitPage page(windows, module, &place);
  QTreeWidget& tree = *page.Form().TreeViewUP;
  std::vector<double> fills;
  // Only the call itself is timed. The loops below never process events, so painting left for the
  // event loop is not in the figures.
  const auto timed = [&fills](auto&& fill) {
    const double start = ThreadCpuMs();
    fill();
    fills.push_back(ThreadCpuMs() - start);
  };
  // Needs at least one recorded fill. It sorts them, judges the goal by the worst one rather than
  // the median, and empties the list so that the next page starts afresh.
  const auto report = [&fills](const char* name) {
    std::sort(fills.begin(), fills.end());
    std::printf("%s: %zu fills, median %.2f ms, worst %.2f ms of processor time (goal 20 ms)\n", name, fills.size(),
                fills[fills.size() / 2], fills.back());
    const bool met = fills.back() <= 20.0;
    fills.clear();
    return met;
  };
  constexpr int kRounds = 20;
  for (int round = 0; round < kRounds; ++round) {
    // Building the tree is recorded as a fill of its own. The nodes are looked up anew after it in
    // each round, so no item pointer is kept across a rebuild.
    timed([&page] { page.ActionPotenzaExecute(); });
    for (int unit = 0; unit < tree.topLevelItemCount(); ++unit) {
      QTreeWidgetItem* node = tree.topLevelItem(unit);
      timed([&page, node] { page.TreeViewUPChange(node); });
      // With 2 units of 8 outputs each, a round records 1 + 2 + 16 = 19 fills, and 20 rounds give
      // 380.
      for (int output = 0; output < node->childCount(); ++output)
        timed([&page, node, output] { page.TreeViewUPChange(node->child(output)); });
    }
  }
  // Kept instead of returned at once, so the sensor page is measured even when this page misses
  // the goal.
  const bool powerUnitsMet = report("power-unit page");

  QWidget sensorPlace;
  TSensorPage sensors(windows, module, &sensorPlace);
  QTreeWidget& sensorTree = *sensors.Form().TreeViewSensori;
  constexpr int kSensorKinds = 8;
  for (int round = 0; round < kRounds; ++round)
    for (int kind = 0; kind < kSensorKinds; ++kind) {
      // The tree is built for this kind before its nodes are counted. A kind without nodes still
      // adds this one fill, so the report has at least 20 * 8 = 160.
      timed([&sensors, kind] { sensors.ActionTemperaturaExecute(kind); });
      for (int node = 0; node < sensorTree.topLevelItemCount(); ++node)
        timed([&sensors, &sensorTree, node] { sensors.TreeViewSensoriChange(sensorTree.topLevelItem(node)); });
    }
  const bool sensorsMet = report("sensor page");
  return powerUnitsMet && sensorsMet ? 0 : 1;
}
