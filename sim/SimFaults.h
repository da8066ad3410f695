// Faults a test injects into one simulated device. Counters count down as the device answers;
// every answer (poll, identify, session opening or request) takes one from each counter that
// applies to it.
#pragma once

#include <cstdint>
#include <optional>

#include "sim/SimEthernet.h"
#include "sim/SimWire.h"

namespace qyl::sim {

struct SimBootFaults {
  uint32_t restartMs = 100;  // silence while the device restarts into or out of its boot loader
  // Version the application reports after a transfer ended; unchanged when not set.
  std::optional<uint8_t> versionLoAfter;
  std::optional<uint8_t> versionHiAfter;
  // The application comes back from a transfer with every item at its profile value, as new
  // firmware that starts from its defaults.
  bool itemsBackToProfile = false;
  int refuseRecord = 0;    // refuses record k (from 1) of transfer attempt refuseAttempt; 0 = none
  int refuseAttempt = 1;   // counted from 1 by the begin command
  bool silent = false;     // the boot loader never answers
  bool ignoresEnterBoot = false;  // accepts the command into the boot loader and stays where it is
  bool goneAfterTransfer = false; // the application never comes back after a transfer
};

struct SimFaults {
  int loseAnswers = 0;        // the next n answers are not sent (the request was not heard)
  int loseFromRequest = 0;    // from the k-th request on (counted from 1) nothing is answered
  int lateAnswers = 0;        // the next n answers go out lateMs late; busy with one, the device hears nothing
  uint32_t lateMs = 0;
  int busyAnswers = 0;        // the next n answers are busy (181)
  int codeAnswers = 0;        // the next n answers carry answerCode and no data
  uint8_t answerCode = 34;    // 34, 147, 215 or anything else
  int badChecksumAnswers = 0; // the next n answers carry a wrong checksum
  int badEscapeAnswers = 0;   // the next n answers carry an invalid escape sequence
  int wrongEchoFrames = 0;    // the next n echoed frames have their last byte echoed wrong
  int missingEchoFrames = 0;  // the next n frames are not echoed from their second byte on
  bool absent = false;        // left the bus: hears nothing, answers nothing
  int lostAfterAdvance = 0;   // the next n scrambled answers advance the key but never arrive
  int rawAnswers = 0;         // the next n answers are rawAnswer, sent as it stands
  Bytes rawAnswer;
  // System command refuseSubCode (-1: none) is answered with answerCode, not carried out, from its
  // (refuseSkip + 1)-th request on.
  int refuseSubCode = -1;
  int refuseSkip = 0;
  // Writes answered with answerCode, not carried out, from the (refuseWriteSkip + 1)-th on: data
  // writes to the item of serial code refuseWriteItem and memory writes to the space
  // refuseWriteSpace (-1: none).
  int refuseWriteItem = -1;
  int refuseWriteSpace = -1;
  int refuseWriteSkip = 0;
  uint8_t smsBatteryResult = 0;  // SMS module: the result byte of a new battery (command 131), 0 done
  SimBootFaults boot;
  SimEthernetFaults ethernet;
};

}  // namespace qyl::sim
