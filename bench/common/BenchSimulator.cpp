/*
 * Loads a named profile, lets the caller change it, and serves it on a pseudo-terminal whose path
 * goes into the environment. The path must be set before a connection looks for its ports.
 */
#include "bench/common/BenchSimulator.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "sim/SimProfile.h"

qyl::sim::SimInstallation LoadBenchProfile(const char* name) {
  const std::string file = std::string(QYL_SOURCE_DIR "/sim/profiles/") + name + ".profile";
  qyl::sim::ProfileResult profile = qyl::sim::LoadProfileFile(file);
  if (!profile.ok) {
    std::fprintf(stderr, "%s profile: %s\n", name, profile.error.c_str());
    std::exit(1);
  }
  return profile.installation;
}

namespace {

// Works on its own copy and returns it, so the change is complete before the engine is built from
// the result. An empty function changes nothing.
qyl::sim::SimInstallation Adjusted(qyl::sim::SimInstallation installation, const TBenchSimulator::Adjust& adjust) {
  if (adjust) adjust(installation);
  return installation;
}

}  // namespace

TBenchSimulator::TBenchSimulator(const char* profileName, bool paced, const Adjust& adjust)
    : Installation(Adjusted(LoadBenchProfile(profileName), adjust)),
      Engine(Installation),
      Pty(Engine, qyl::sim::SimPty::Options{paced}) {
  setenv("QYLMSBUS_PORTS", Pty.SlavePath().c_str(), 1);
}
