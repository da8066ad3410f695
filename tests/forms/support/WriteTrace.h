// What the program did to the simulated devices, as a test reads it: one line per data write
// naming the device, the item, the element and every field the write changed with its new value
// ("PowerUnit1 ProgrammiOrari[3] Uscita=0", a matrix element as [row][column]; a one-element
// write that changed nothing ends in "unchanged", the unchanged elements of a longer write are
// left out), and one line per device command ("SensorModule command 131 1 0 0 0"). Field names,
// widths and byte orders come from the installation.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "sim/SimEngine.h"

namespace qyl::test {

class WriteTrace {
 public:
  // Counts the requests that come after this moment, against the devices' present contents.
  WriteTrace(const qyl::sim::SimEngine& engine, const qyl::sim::SimInstallation& installation);

  // The lines of the writes and commands since construction or the last Take.
  std::vector<std::string> Take();
  // Forgets what happened so far.
  void Skip() { Take(); }

 private:
  void AddWrite(const qyl::sim::SimDevice& device, const qyl::sim::SimRequest& request,
                std::vector<std::string>& lines);

  const qyl::sim::SimEngine& engine_;
  const qyl::sim::SimInstallation& installation_;
  size_t seen_ = 0;
  std::map<std::pair<uint8_t, uint16_t>, qyl::sim::Bytes> contents_;
};

}  // namespace qyl::test
