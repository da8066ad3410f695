// Numbers of the texts the main window shows itself.
#pragma once

enum TMainWindowText : int {
  txStatusConnected = 42,
  txStatusDisconnected = 43,
  txStatusVersion = 44,
  txProgramTab = 41,
  txWaveTab = 39,
  txTideTab = 40,
  txSequenceName = 787,
  txConfirmDisconnect = 495,
};
