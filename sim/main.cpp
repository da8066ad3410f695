// qylbus-sim: serves a simulated installation on a pseudo-terminal.
//   qylbus-sim --profile FILE [--paced]
// Prints the path of the serial port to open, then serves until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "sim/SimPty.h"
#include "sim/SimProfile.h"

int main(int argc, char** argv) {
  std::string profile;
  qyl::sim::SimPty::Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--profile") == 0 && i + 1 < argc) {
      profile = argv[++i];
    } else if (std::strcmp(argv[i], "--paced") == 0) {
      options.paced = true;
    } else {
      profile.clear();
      break;
    }
  }
  if (profile.empty()) {
    std::fprintf(stderr, "usage: qylbus-sim --profile FILE [--paced]\n");
    return 2;
  }
  qyl::sim::ProfileResult loaded = qyl::sim::LoadProfileFile(profile);
  if (!loaded.ok) {
    std::fprintf(stderr, "qylbus-sim: %s: %s\n", profile.c_str(), loaded.error.c_str());
    return 2;
  }

  // Block the stop signals before any thread starts, so that only sigwait takes them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  try {
    qyl::sim::SimEngine engine(std::move(loaded.installation));
    qyl::sim::SimPty pty(engine, options);
    std::printf("%s\n", pty.SlavePath().c_str());
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "qylbus-sim: %s\n", error.what());
    return 1;
  }
  return 0;
}
