#include "sim/SimPtySpeed.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace qyl::sim {

// Both ends of a pty share one set of line settings; termios2 carries the speed as a number.
uint32_t PeerLineSpeed(int ptyMasterFd) {
  termios2 settings{};
  return ::ioctl(ptyMasterFd, TCGETS2, &settings) == 0 ? settings.c_ospeed : 0;
}

}  // namespace qyl::sim
