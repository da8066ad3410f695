// What the main window and several of its pages share: texts the language sets, the chart's
// traces, the status flags and blink list, the save handshake, the reference curve buffers, the
// web file-system packages, the language upload's count, the test mail's time and the flag that
// quiets a page while it fills. What one page alone
// keeps lives in that page. The main window owns the one instance; pages reach it through their
// page host.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "forms/common/TColor.h"

// A control or a status-bar icon that blinks with the main timer.
struct TBlinkEntry {
  enum Kinds : uint8_t { Control = 1, StatusIcon = 2 };
  uint8_t Kind = Control;
  int ImageIndex = 0;        // StatusIcon
  QPointer<QWidget> Target;  // Control
  int X = 0;                 // StatusIcon: position on the status bar
  int Y = 0;
};

struct TFormMainMembers {
  QString FTextConnected;
  QString FTextDisconnected;
  QString FTextVersion;
  QString FTextProgramTab;
  QString FTextWaveTab;
  QString FTextTideTab;
  QString FTextSequenceName;
  qyl::forms::TColor FStatusColor = qyl::forms::clRed;
  int FUploadedStringCount = 0;
  QList<QObject*> FChartTraces;  // one per trace list item: its series, or null
  int FStatusFlags = 0;
  std::vector<TBlinkEntry> FBlinkList;
  bool FBlinkPhase = false;
  bool FStatusBalloonPending = false;
  bool FUpdatingControls = false;
  QStringList FFileSystemPackages;
  std::array<std::vector<double>, 2> FCurveBuffer;  // empty while not connected
  int FCurvePoints = 0;
  uint64_t FCreationTick = 0;  // monotonic milliseconds
  uint64_t FTestMailTick = 0;  // monotonic milliseconds, 0 none
  uint8_t FSaveState = 0;      // 0 idle, 1 waiting for module data, 2 written, 3 failed or cancelled
  int FSaveCheckCount = 0;
  int FSaveTickDivider = 0;
  bool FBlinkListActive = false;

  // Removes the blink entries of a kind (TBlinkEntry::Kinds), all of them for 0.
  void ClearBlinkList(uint8_t kind) {
    std::erase_if(FBlinkList, [kind](const TBlinkEntry& entry) { return kind == 0 || entry.Kind == kind; });
    FBlinkListActive = !FBlinkList.empty();
  }
};
