// The field numbers and marks of the light-dimmer tables.
#pragma once

namespace qyl::devices {

enum LightDimmerDefinitionField { ldfNumUscite = 0, ldfAddress = 1 };
enum ChannelStateField { csIntensitaAttuale = 0, csFlagStato = 1 };
enum LightSocketField { lsIndiceCiabatta = 0, lsPresaCiabatta = 1 };

// FlagStato bits.
inline constexpr int kManualInForce = 0x01;
inline constexpr int kProgramInForce = 0x02;
inline constexpr int kDemonstrationRunning = 0x04;

// A moon node's number: this plus the moon's index; light nodes carry the channel index.
inline constexpr int kMoonNode = 0xF0;
// At most this many lights and this many moons of a dimmer are listed.
inline constexpr int kMaxChannels = 16;
// LuceManuale and LunaManuale: 0-100 % a manual level, this value the programs.
inline constexpr int kHighestLevel = 100;
inline constexpr int kAutomatic = 255;
inline constexpr int kNoSocket = 255;

}  // namespace qyl::devices
