// The pump module's tables: field numbers.
#pragma once

// ProgrammiPompe: the dosing programs.
namespace PumpProgram {
enum Field { kPump = 0, kMillilitres = 1, kDay = 2, kSeconds = 3, kRepeat = 4, kDilutionMinutes = 5 };
}
