// Sizes a grid to its contents: every column, and at most a given number of rows with a vertical
// scroll bar when it holds more.
#pragma once

class TStringGrid;

namespace qyl::forms {

void FitGridRows(TStringGrid& grid, int maxShown);

}  // namespace qyl::forms
