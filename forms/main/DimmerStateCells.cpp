/*
 * Packs a dimmer channel's flags and level into one int, and turns that int back into a cell's
 * look or its hint. Both outputs unpack it with Flags() and Level() and share one test against
 * kFirstReadObject, so the packing and these helpers must change together.
 */
#include "forms/main/DimmerStateCells.h"

#include <algorithm>

namespace qyl::mainwindow {
namespace {

enum CellText { txOn = 119, txOff = 120, txState = 166, txNotRead = 358, txChannel = 359, txProgram = 568 };
constexpr int kManualInForce = 0x01;
constexpr int kProgramInForce = 0x02;
constexpr int kDemonstrationRunning = 0x04;
constexpr int kFirstReadObject = 0x100;  // objects below show no data
constexpr qyl::forms::TColor kDemonstrationColour = qyl::forms::clGray;

int Flags(int object) { return object >> 8; }
int Level(int object) { return object & 0xFF; }

// Yellow at 0 %, red from 128 %.
qyl::forms::TColor ProgramColour(int level) { return qyl::forms::RGB(255, std::max(0, 255 - 2 * level), 0); }

}  // namespace

// The shift is done unsigned because flags may be -1: with level 60 that gives -196, below
// kFirstReadObject, while flags 2 with level 60 give 572.
int DimmerCellObject(int flags, int level) { return static_cast<int>(static_cast<unsigned>(flags) << 8) | (level & 0xFF); }

TDimmerCellLook DimmerCellLook(int object) {
  TDimmerCellLook look;
  if (object < kFirstReadObject) {
    look.noData = true;
    return look;
  }
  const int flags = Flags(object);
  look.text = QString::number(Level(object)) + QLatin1Char('%');
  // The order sets the precedence: manual wins over a running demonstration, and that over the
  // program colour. With none of the three bits the background stays unset and the note unchanged.
  if (flags & kManualInForce) {
    look.background = qyl::forms::clAqua;
    look.demoNote = TDemoNote::Hidden;
  } else if (flags & kDemonstrationRunning) {
    look.background = kDemonstrationColour;
    look.demoNote = TDemoNote::Shown;
  } else if (flags & kProgramInForce) {
    look.background = ProgramColour(Level(object));
    look.demoNote = TDemoNote::Hidden;
  }
  return look;
}

QString DimmerStateHint(bool pumpGrid, const QString& name, int object, const std::function<QString(int)>& text) {
  QString state;
  if (object < kFirstReadObject) {
    state = text(txNotRead);
  } else {
    const int flags = Flags(object);
    // A pump's program bit is passed over, so flags 2 read as off there.
    const int id = !pumpGrid && (flags & kProgramInForce) ? txProgram : flags & kManualInForce ? txOn : txOff;
    state = text(id) + QString::number(Level(object));
  }
  return text(txChannel) + QStringLiteral(": ") + name + QLatin1Char('\n') + text(txState) + QStringLiteral(": ") + state;
}

}  // namespace qyl::mainwindow
