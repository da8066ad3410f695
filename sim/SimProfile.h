// Installation profiles: the text format of sim/profiles/*.profile (described in sim/README.md).
#pragma once

#include <string>

#include "sim/SimInstallation.h"

namespace qyl::sim {

struct ProfileResult {
  bool ok = false;
  SimInstallation installation;
  std::string error;  // "line N: what is wrong" when not ok
};

ProfileResult ParseProfile(const std::string& text);
ProfileResult LoadProfileFile(const std::string& path);

}  // namespace qyl::sim
