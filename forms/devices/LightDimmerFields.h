// The marks of the light-dimmer items' values and the numbers the page gives its channels.
#pragma once

namespace qyl::devices {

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

}  // namespace qyl::devices
