// The program pages against the installation of sim/profiles/program-pages.profile: the main unit
// with reminders and function keys in the newer format, and two power units. The controller's
// clock stands at noon of 1 January 2030, as does the PC's.
#pragma once

#include <stdexcept>

#include "datamodule/TimeEncodings.h"
#include "sim/SimProfile.h"
#include "tests/forms/support/PageFixture.h"

class ProgramPageFixture : public qyl::test::PageFixture {
 protected:
  static constexpr int kFirstDay2030 = 10958;  // 1 January 2030 in the controller's day numbers

  // Connected to the program-pages installation with `change` applied.
  void StartPrograms(const Change& change = {}) {
    clock.SetNow(QDateTime(QDate(2030, 1, 1), QTime(12, 0)));
    Start([&change](qyl::sim::SimInstallation& system) {
      qyl::sim::ProfileResult profile = qyl::sim::LoadProfileFile(QYL_SOURCE_DIR "/sim/profiles/program-pages.profile");
      ASSERT_TRUE(profile.ok) << profile.error;
      system = profile.installation;
      if (change) change(system);
    });
    module->PcClockBase = FromQDateTime(clock.Now());
    module->ClockBase = module->PcClockBase;
  }

  static qyl::sim::SimItem& MainItem(qyl::sim::SimInstallation& system, const char* name) {
    for (qyl::sim::SimItem& item : system.devices[0].items)
      if (item.name == name) return item;
    throw std::runtime_error(name);
  }
  static std::vector<std::string> Lines(std::initializer_list<const char*> lines) { return {lines.begin(), lines.end()}; }
};
