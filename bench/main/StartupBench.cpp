// Starts the built program five times on the offscreen platform and prints the median time from
// the process start to the splash shown and to the usable window (its start-up log lines). Then,
// in this process, the window connected to the simulated default installation: VmRSS and VmHWM
// after 120 intervals of the full refresh.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "bench/common/BenchSimulator.h"
#include "bench/common/BenchWindow.h"

namespace {

// The count is odd, so Median returns a measured middle value.
constexpr int kRuns = 5;
// This limits the silence between two chunks of output, not the whole wait, because each chunk
// that arrives starts it afresh.
constexpr int kLineWaitMs = 30000;
constexpr int kRefreshIntervals = 120;
constexpr int kFullRefreshMs = 250;

struct StartTimes {
  double splashMs = 0;
  double usableMs = 0;
};

// Reads the program's error output until the line holding `text`; the milliseconds since start.
std::optional<double> WaitForLine(QProcess& program, const QElapsedTimer& since, const char* text, QByteArray& seen) {
  // The text collected so far is searched before waiting. If one chunk brought both awaited lines,
  // the second call returns at once.
  while (!seen.contains(text)) {
    // False comes after the timeout, and also when the program ends or never started.
    if (!program.waitForReadyRead(kLineWaitMs)) return std::nullopt;
    seen += program.readAllStandardError();
  }
  return double(since.nsecsElapsed()) / 1e6;
}

std::optional<StartTimes> StartOnce() {
  // A fresh, empty settings folder for each start keeps one run's saved settings from influencing
  // the next.
  QTemporaryDir settings;
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("QT_LOGGING_RULES", "quorin.startup=true");
  environment.insert("XDG_CONFIG_HOME", settings.path());
  environment.insert("QYLMSBUS_PORTS", "/nonexistent/tty");
  program.setProcessEnvironment(environment);
  // waitForReadyRead reports on the current read channel only, which is standard output unless
  // changed, while WaitForLine needs the error output.
  program.setReadChannel(QProcess::StandardError);
  QElapsedTimer since;
  // The clock starts before the process does, so creating and loading it count too.
  since.start();
  program.start(QStringLiteral(QYL_BIN_DIR "/PellumarController"), {});
  QByteArray seen;
  StartTimes times;
  const auto splash = WaitForLine(program, since, "splash shown", seen);
  // Without a splash line the second wait is skipped, which saves another timeout.
  const auto usable = splash ? WaitForLine(program, since, "usable", seen) : std::nullopt;
  // Reached on failure as well, so no run leaves a program behind to compete with the next one.
  program.kill();
  program.waitForFinished();
  if (!usable) return std::nullopt;
  return StartTimes{*splash, *usable};
}

// Works on a copy, so the caller's order stays. Needs at least one value; of 5 sorted values it
// takes index 2.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The field name includes its colon: "VmRSS:" followed by blanks and "51234 kB" gives 51234. The
// result is -1 if the file or the field is missing.
long StatusKb(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLong();
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);

  std::vector<double> splash, usable;
  for (int run = 0; run < kRuns; ++run) {
    const auto times = StartOnce();
    if (!times) return std::printf("run %d: the program did not report a usable window\n", run + 1), 1;
    splash.push_back(times->splashMs);
    usable.push_back(times->usableMs);
  }
  std::printf("start to splash shown: median %.0f ms of %d runs\n", Median(splash), kRuns);
  std::printf("start to usable:       median %.0f ms (goal <= 3500 ms; the splash alone takes 3300 ms)\n",
              Median(usable));

  // Declared before the window, so the simulator is destroyed after it.
  TBenchSimulator sim("default", false, [](qyl::sim::SimInstallation& installation) { installation.master.expectGuestEcho = true; });
  TBenchWindow bench;
  if (!bench.Connect()) return std::printf("connecting to the simulator failed\n"), 1;
  QEventLoop refresh;
  // 120 intervals of 250 ms keep the event loop running for 30 seconds.
  QTimer::singleShot(kRefreshIntervals * kFullRefreshMs, &refresh, &QEventLoop::quit);
  refresh.exec();
  // VmHWM is the peak since this process began, connecting included. The programs started above
  // are separate processes and do not count.
  std::printf("connected, after %d refresh intervals: VmRSS %ld kB, VmHWM %ld kB (goal < 150 MB; this process "
              "holds the simulator too)\n",
              kRefreshIntervals, StatusKb("VmRSS:"), StatusKb("VmHWM:"));
  return 0;
}
