// The Ethernet module's web file system against the simulated module of
// sim/profiles/default.profile, the simulator paced at the real line rate (run it with
// QT_QPA_PLATFORM=offscreen):
//   (1) an image of 64 flash pages written from its start page with the progress form counting
//       every byte, then proved with the module's flash CRC (command 138): wall time per page and
//       wall / line time (LineBytes.h; goal at most 1.2);
//   (2) the PC's CRC-32 of one page: its time against one page's line time (goal under 1%).
#include <QApplication>
#include <QBuffer>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/common/BenchSimulator.h"
#include "bench/common/BenchWindow.h"
#include "bench/common/LineBytes.h"
#include "connection/TQylMsConnection.h"
#include "data/TMsDevice.h"
#include "datamodule/TNauriDataModule.h"
#include "prompt/ScriptedPrompt.h"
#include "tests/support/NoWindows.h"
#include "texts/TextSource.h"
#include "update/EthernetUpdate.h"
#include "update/Mycrc32.h"
#include "update/TFormAggiorna.h"

namespace {

constexpr int kPages = 64;
constexpr int kStartPage = 40;
constexpr int kCrcRounds = 20000;

// Counts every byte on the progress form, as the main window does.
class ProgressWindows final : public TNoWindows {
 public:
  void ShowFileSystemProgress(int, TUpdateProgressView* form) override {
    if (form) form->AddUpdateProgress(1, 1);
  }
};

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TBenchSimulator sim("default", true);

  qyl::ScriptedPrompt prompt;
  ProgressWindows windows;
  TNauriDataModule module(windows, windows);
  PrepareForSimulator(module);
  if (!module.Connect(3)) return std::printf("connect failed\n"), 1;
  module.SetRefreshMode(0);
  module.ModuloEthernet->SetSelectedDevice(0);

  QByteArray image(kPages * qyl::update::kFlashPageBytes, Qt::Uninitialized);
  for (qsizetype i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 31 % 251);
  tCrc32 crc;
  crc.Init();
  crc.Update(image.constData(), static_cast<unsigned>(image.size()));

  // (1) Written and proved.
  TFormAggiorna progress;
  progress.SetUpdateMode(2);
  progress.show();
  progress.FProgressTotal = static_cast<int>(image.size());
  QBuffer stream(&image);
  stream.open(QIODevice::ReadOnly);
  sim.Engine.ClearRequestLog();
  const auto start = std::chrono::steady_clock::now();
  const int written = module.WriteExtMemoryImage(&stream, &progress, kStartPage);
  const std::optional<uint32_t> moduleCrc = qyl::update::ModuleFlashCrc(
      module, kStartPage * qyl::update::kFlashPageBytes, static_cast<uint32_t>(image.size()));
  const double wall = Seconds(start);
  const std::vector<qyl::sim::SimRequest> log = sim.Engine.RequestLog();
  const double line = static_cast<double>(LineBytes(sim.Installation, log)) / kLineBytesPerSecond;
  const bool proved = written == 0 && moduleCrc == crc.GetCrc();
  std::printf("file system: %s, %d pages, %zu requests, %d bytes counted on the form\n",
              proved ? "written and proved" : "FAILED", kPages, log.size(), progress.FProgressCount);
  std::printf("  wall %.3f s per page; line %.3f s per page; wall / line = %.3f (goal at most 1.2)\n",
              wall / kPages, line / kPages, wall / line);

  // (2) The PC's CRC of a page.
  const auto crcStart = std::chrono::steady_clock::now();
  for (int round = 0; round < kCrcRounds; ++round) {
    crc.Init();
    crc.Update(image.constData() + (round % kPages) * qyl::update::kFlashPageBytes, qyl::update::kFlashPageBytes);
  }
  const double perPage = Seconds(crcStart) / kCrcRounds;
  const double pageLine = qyl::update::kFlashPageBytes / kLineBytesPerSecond;
  std::printf("CRC-32 of a page: %.3f us, %.5f%% of its line time %.0f ms (goal under 1%%; last %08X)\n", perPage * 1e6,
              100 * perPage / pageLine, pageLine * 1000, crc.GetCrc());
  qyl::SetTextSource(nullptr);
  return proved ? 0 : 1;
}
