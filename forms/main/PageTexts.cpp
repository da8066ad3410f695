/*
 * Puts the texts of a language on a page's widgets as a table of rows directs. ApplyPageTextRows
 * finds each row's object by name below the root, and ApplyRow looks up the row's texts and sets
 * them in the way its kind demands. Rows are applied in order, which matters for the kinds that
 * copy from another widget. An object that is absent or of another class than its kind expects is
 * mostly passed over silently.
 */
#include "forms/main/PageTexts.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <vector>

#include "forms/common/Hint.h"
#include "forms/common/LanguageRows.h"
#include "forms/common/TStringGrid.h"

namespace qyl::forms {
namespace {

// A tab bar, or the tab bar of a page control.
QTabBar* TabBarOf(QObject* object) {
  if (auto* bar = qobject_cast<QTabBar*>(object)) return bar;
  if (auto* pages = qobject_cast<QTabWidget*>(object)) return pages->tabBar();
  return nullptr;
}

void SetItems(QComboBox& combo, const QStringList& items, bool selectFirst) {
  // Clearing also drops the current choice, so a user's selection does not survive a change of
  // texts.
  combo.clear();
  combo.addItems(items);
  if (selectFirst) combo.setCurrentIndex(0);
}

QString HeaderCell(QObject* object, int column) {
  if (auto* tree = qobject_cast<QTreeWidget*>(object)) return tree->headerItem()->text(column);
  if (auto* table = qobject_cast<QTableWidget*>(object))
    if (QTableWidgetItem* cell = table->item(0, column)) return cell->text();
  return {};
}

// Row 0 of a grid holds its column captions; a list view has a header of its own.
void SetHeaderCell(QObject* object, int column, const QString& text) {
  if (auto* tree = qobject_cast<QTreeWidget*>(object)) {
    tree->headerItem()->setText(column, text);
  } else if (auto* grid = qobject_cast<TStringGrid*>(object)) {
    grid->SetCells(column, 0, text);
  } else if (auto* table = qobject_cast<QTableWidget*>(object)) {
    // A table without a row 0 or without that column is left as it is.
    if (table->rowCount() < 1 || column >= table->columnCount()) return;
    QTableWidgetItem* cell = table->item(0, column);
    // item() is null for a cell never set, so one is created here; the table takes ownership of
    // it.
    if (!cell) table->setItem(0, column, cell = new QTableWidgetItem);
    cell->setText(text);
  }
}

// The label attached to an edit: the one whose buddy it is.
QLabel* AttachedLabel(QObject& root, QObject* edit) {
  // The search covers all descendants of the root, as label and edit need not share a parent.
  for (QLabel* label : root.findChildren<QLabel*>())
    if (label->buddy() == edit) return label;
  return nullptr;
}

void ApplyRow(QObject& root, QObject* object, const TPageTextRow& row, const TTextLookup& texts) {
  const std::vector<int> ids(row.ids);
  QStringList list;
  // Made for every kind, though Header, Composed and CopyHeader also keep plain numbers among the
  // ids; those kinds work from ids instead. Elsewhere value() gives an empty string for a missing
  // entry.
  for (int id : ids) list.append(texts.text(id));
  switch (row.kind) {
    case TPageTextRow::Caption:
      SetCaption(object, list.value(0));
      break;
    case TPageTextRow::CaptionHint:
      SetCaption(object, list.value(0));
      // The caption is set first because the hint is built from the caption read back from the
      // object.
      SetHint(object, Caption(object) + QLatin1Char('|') + list.value(1));
      break;
    case TPageTextRow::Hint:
      SetHint(object, list.value(0));
      break;
    case TPageTextRow::Items:
      if (auto* combo = qobject_cast<QComboBox*>(object)) SetItems(*combo, list, row.selectFirst);
      break;
    case TPageTextRow::UnitPairs:
      if (auto* combo = qobject_cast<QComboBox*>(object)) {
        // The first text is numbered to form the first item, and the rest are joined two by two:
        // "Unit", "A", "B" give "Unit1 / Unit2" and "A / B". A text left without a partner is
        // dropped.
        QStringList items{list.value(0) + QStringLiteral("1 / ") + list.value(0) + QLatin1Char('2')};
        for (qsizetype i = 1; i + 1 < list.size(); i += 2) items.append(list[i] + QStringLiteral(" / ") + list[i + 1]);
        SetItems(*combo, items, row.selectFirst);
      }
      break;
    case TPageTextRow::Header:
      // The ids are pairs of column and text id: 2, 120 puts text 120 in column 2.
      for (size_t i = 0; i + 1 < ids.size(); i += 2) SetHeaderCell(object, ids[i], texts.text(ids[i + 1]));
      break;
    case TPageTextRow::Tabs:
      if (QTabBar* bar = TabBarOf(object)) {
        // A tab bar of its own takes the list; the tabs of a page control are its pages.
        const bool own = qobject_cast<QTabBar*>(object) != nullptr;
        while (own && bar->count() > 0) bar->removeTab(bar->count() - 1);
        // For a page control, texts beyond its pages are ignored, and pages beyond the texts keep
        // their captions.
        for (qsizetype i = 0; i < list.size(); ++i) {
          if (own)
            bar->addTab(list[i]);
          else if (i < bar->count())
            bar->setTabText(int(i), list[i]);
        }
        if (row.selectFirst && bar->count() > 0) bar->setCurrentIndex(0);
      }
      break;
    case TPageTextRow::NumberedTabs:
      if (QTabBar* bar = TabBarOf(object)) {
        // Here source is a literal prefix and not an object's name: "x-" with the text "Unit"
        // gives "x-Unit 1", "x-Unit 2" and so on.
        const QString prefix = QString::fromLatin1(row.source ? row.source : "") + list.value(0);
        for (int i = 0; i < bar->count(); ++i) bar->setTabText(i, prefix + QLatin1Char(' ') + QString::number(i + 1));
      }
      break;
    case TPageTextRow::Composed:
      // The second id is passed on as a decimal number, not looked up as a text. The row needs two
      // ids, as at() throws when one is missing.
      SetCaption(object, texts.composed(ids.at(0), QString::number(ids.at(1))));
      break;
    case TPageTextRow::EditLabel:
      // The row names the edit, but the text goes to its label.
      if (QLabel* label = AttachedLabel(root, object)) label->setText(list.value(0));
      break;
    case TPageTextRow::ChartTitle:
      if (auto* view = qobject_cast<QChartView*>(object)) view->chart()->setTitle(list.value(0));
      break;
    case TPageTextRow::CopyItems: {
      auto* combo = qobject_cast<QComboBox*>(object);
      auto* source = root.findChild<QComboBox*>(QString::fromLatin1(row.source));
      if (!combo || !source) break;
      QStringList items;
      // Copies the item texts as they are now, so the row that fills the source must come earlier
      // in the table. Item data is not copied.
      for (int i = 0; i < source->count(); ++i) items.append(source->itemText(i));
      SetItems(*combo, items, row.selectFirst);
      break;
    }
    case TPageTextRow::CopyHeader: {
      QObject* source = root.findChild<QObject*>(QString::fromLatin1(row.source));
      // The ids are pairs of target column and source column. The source's captions must already
      // be in the new language, and a source cell that does not exist empties the target's
      // caption.
      for (size_t i = 0; source && i + 1 < ids.size(); i += 2) SetHeaderCell(object, ids[i], HeaderCell(source, ids[i + 1]));
      break;
    }
  }
}

}  // namespace

// The root itself is not matched, only objects below it. If several share a name, just one of them
// gets the text.
void ApplyPageTextRows(QObject& root, std::span<const TPageTextRow> rows, const TTextLookup& texts) {
  for (const TPageTextRow& row : rows)
    if (QObject* object = root.findChild<QObject*>(QString::fromLatin1(row.name))) ApplyRow(root, object, row, texts);
}

}  // namespace qyl::forms
