/*
 * Looks up an output state code in one table and derives from its row both the picture number and
 * the hint, so the two agree on which states exist. The colours of the sensor types are a separate
 * mapping.
 */
#include "forms/main/OutputStates.h"

namespace {

enum StateText { txAction = 166, txOn = 119, txOff = 120, txNoOutput = 358 };
constexpr int kNoText = 0;
constexpr int kStateNotUsed = 1;  // described by its text alone

struct TStateRow {
  int state;
  int icon;
  int text;
};

// Each row is state, picture and text id. The states are written without the on/off flag, and the
// search is linear, so the row order carries no meaning.
constexpr TStateRow kStates[] = {
    {0, kBlankStateIcon, kNoText}, {1, 42, txNoOutput}, {3, 31, 697},  {10, 31, 349},     {20, 31, 349},
    {30, 40, 116},                 {40, 39, 115},       {50, 43, 114}, {60, 32, 113},     {65, 58, 854},
    {70, 36, 350},                 {71, 50, 650},       {81, 50, 650}, {91, 50, 650},     {101, 50, 650},
    {111, 50, 650},                {80, 35, 351},       {90, 38, 352}, {100, 45, 353},    {103, 53, kNoText},
    {110, 37, 354},                {114, 54, kNoText},  {115, 55, kNoText}, {116, 56, kNoText}, {117, 57, kNoText},
    {120, 33, 355},                {123, 51, kNoText},  {124, 50, kNoText}, {126, 34, 356},  {127, 41, 357},
};

const TStateRow* FindState(int code) {
  // Clears bit 7 alone: 168 becomes state 40 with the output on. A negative code or one with
  // higher bits finds no row.
  const int state = code & ~kOutputOnFlag;
  for (const TStateRow& row : kStates)
    if (row.state == state) return &row;
  return nullptr;
}

}  // namespace

int StateCodeIcon(int code) {
  const TStateRow* row = FindState(code);
  return row ? row->icon : kNoStateIcon;
}

QString DescribeOutputState(int code, const std::function<QString(int id)>& text) {
  const TStateRow* row = FindState(code);
  if (!row) return {};
  if (row->state == kStateNotUsed) return text(row->text).trimmed();
  const QString onOff = text(txAction) + QStringLiteral(": ") + text(code & kOutputOnFlag ? txOn : txOff);
  // These rows have a picture but no text. Only state 0 still shows its on/off line; the others
  // get no hint.
  if (row->text == kNoText) return row->state == 0 ? onOff.trimmed() : QString();
  return (onOff + QStringLiteral("\n\n") + text(row->text)).trimmed();
}

qyl::forms::TColor SensorTypeColor(int sensorType) {
  using namespace qyl::forms;
  // Type 2 has no case of its own and falls to white.
  switch (sensorType) {
    case 0: return clInfoBk;
    case 1: return clAqua;
    case 3: return clSilver;
    case 4: return clLime;
    case 5: return clYellow;
    case 6: return clRed;
    case 7: return clGray;
    default: return clWhite;
  }
}
