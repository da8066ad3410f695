// The line speed the program has set on its end of a pseudo-terminal, read on the simulator's end.
#pragma once

#include <cstdint>

namespace qyl::sim {

// The speed in baud, 0 when the descriptor does not tell.
uint32_t PeerLineSpeed(int ptyMasterFd);

}  // namespace qyl::sim
