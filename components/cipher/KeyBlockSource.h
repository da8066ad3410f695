// Where the key block of a new container comes from. The program draws it from the system's
// random source; tests hand in a fixed block.
#pragma once

#include "cipher/CipherContainer.h"

class TKeyBlockSource {
 public:
  virtual ~TKeyBlockSource() = default;

  // Fills the block with fresh bytes; false when none can be had.
  virtual bool Fill(qyl::cipher::TKeyBlock& block) = 0;
};

// The system's random source (getrandom).
TKeyBlockSource& SystemKeyBlockSource();
