// The texts of the pages as rows of (kind, object name, text ids): captions, captions with hints,
// hints alone, item lists, header cells, tab lists, numbered tabs, composed captions, attached
// labels and lists copied from another control. A row whose object the window does not hold (a
// page not built yet) is skipped.
#pragma once

#include <QString>
#include <functional>
#include <initializer_list>
#include <span>

class QObject;

namespace qyl::forms {

struct TPageTextRow {
  enum Kind {
    Caption,       // ids: {caption}
    CaptionHint,   // ids: {caption, hint}: Hint = the new caption + "|" + hint
    Hint,          // ids: {hint}: the hint alone
    Items,         // ids: the items of a combo box, in order; the list is cleared first
    UnitPairs,     // ids: {a, b1, c1, b2, c2, ...}: items a + "1 / " + a + "2", then b + " / " + c
    Header,        // ids: {column, text, column, text, ...}: row-0 cells or column captions
    Tabs,          // ids: the tabs of a tab bar, in order
    NumberedTabs,  // ids: {prefix text}: every tab i present = prefix text + " " + (i + 1)
    Composed,      // ids: {text, digit}: the text with the digit in place of its "%s"
    EditLabel,     // ids: {caption}: the caption of the label attached to the edit (its buddy)
    ChartTitle,    // ids: {title}: the chart's only title line
    CopyItems,     // source: the combo box whose items the object takes
    CopyHeader,    // source: the grid; ids: {column, source column, ...}
  };
  Kind kind;
  const char* name;
  std::initializer_list<int> ids;
  const char* source = nullptr;  // CopyItems, CopyHeader: the control copied; NumberedTabs: the
                                 // text before the prefix
  bool selectFirst = false;      // Items, Tabs: the first item or tab is selected afterwards
};

struct TTextLookup {
  std::function<QString(int id)> text;
  std::function<QString(int id, const QString& arg)> composed;
};

void ApplyPageTextRows(QObject& root, std::span<const TPageTextRow> rows, const TTextLookup& texts);

// The rows of every page, in the order the language is applied, from the settings page to the
// pump-dimmer page.
std::span<const TPageTextRow> PageTextRows();

}  // namespace qyl::forms
