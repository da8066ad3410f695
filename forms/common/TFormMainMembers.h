// What the main window keeps for all its pages: texts the language sets, the current rows of the
// pages, the chart axes, the status flags and blink list, the save handshake and the test queues.
// The main window owns the one instance; pages reach it through their page host.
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

// One value axis of a chart.
struct TAxisState {
  int SensorType = 255;  // 255: no sensor on this axis
  QString Unit;
  bool Automatic = true;
  double Margin = 0.1;
  int Decimals = 1;
};

// A control or a status-bar icon that blinks with the main timer.
struct TBlinkEntry {
  enum Kinds : uint8_t { Control = 1, StatusIcon = 2 };
  uint8_t Kind = Control;
  int ImageIndex = 0;        // StatusIcon
  QPointer<QWidget> Target;  // Control
  int X = 0;                 // StatusIcon: position on the status bar
  int Y = 0;
};

struct TCell {
  int Row = 0;
  int Col = 0;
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
  int FSensorProgramRow = -1;
  int FSensorOutputRow = -1;
  int FFunctionKeyRow = -1;
  int FPumpProgramRow = -1;
  int FReferenceCurveRow = -1;
  int FAgendaRow = -1;
  bool FReferenceBusy = false;
  QList<QObject*> FChartTraces;  // one per trace list item: its series, or null
  std::array<TAxisState, 2> FAxisState;
  int FClickedAxis = -1;
  int FNextTraceColor = 0;
  int FStatusFlags = 0;
  std::vector<TBlinkEntry> FBlinkList;
  bool FBlinkPhase = false;
  int FLevelProgramRow = -1;
  bool FStatusBalloonPending = false;
  TCell FOutputHintCell;
  TCell FStateHintCell;
  double FSavedReference = 0.0;
  bool FFunctionKeyNameEdited = false;
  bool FUpdatingControls = false;
  QStringList FFileSystemPackages;
  std::array<std::vector<double>, 2> FCurveBuffer;  // empty while not connected
  int FCurvePoints = 0;
  uint64_t FCreationTick = 0;  // monotonic milliseconds
  uint64_t FTestMailTick = 0;  // monotonic milliseconds, 0 none
  uint8_t FSaveState = 0;      // 0 idle, 1 waiting for module data, 2 written, 3 failed or cancelled
  int FSaveCheckCount = 0;
  int FSaveTickDivider = 0;
  int FSmsTestIndex = -1;
  QStringList FSmsTestNumbers;
  QString FSmsTestText;
  // While this connection runs the light demonstration: per listed light dimmer, the manual levels
  // of its lights, then of its moons.
  std::vector<std::vector<uint8_t>> FDemoSavedLevels;
  bool FBlinkListActive = false;

  // Removes the blink entries of a kind (TBlinkEntry::Kinds), all of them for 0.
  void ClearBlinkList(uint8_t kind) {
    std::erase_if(FBlinkList, [kind](const TBlinkEntry& entry) { return kind == 0 || entry.Kind == kind; });
    FBlinkListActive = !FBlinkList.empty();
  }
};
