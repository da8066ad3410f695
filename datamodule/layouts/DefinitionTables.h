// The main unit's definition tables: which module or probe each row stands for, by field number.
#pragma once

// DefinizioneCiabatte, DefinizionePompe, DefinizioneModuloSMS, DefinizioneDimmerLuce,
// DefinizioneModuloEthernet, DefinizioneDimmerPompe: the module's output, pump or channel count
// (unused by the SMS and Ethernet modules) and its bus address.
namespace ModuleDefinition {
enum Field { kCount = 0, kAddress = 1 };
}

// DefinizioneSensori: the probe's sensor type, its sensor module's address and its probe there.
namespace SensorDefinition {
enum Field { kType = 0, kAddress = 1, kProbe = 2 };
}
