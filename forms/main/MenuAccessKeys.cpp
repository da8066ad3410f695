/*
 * Gives menu captions their access keys and reads them back. Marking walks each menu recursively:
 * it strips the old mark, picks a free character, records it as taken and writes the caption anew.
 * Taken keys are kept per menu, so the same letter may serve in a menu and in its submenu.
 */
#include "forms/main/MenuAccessKeys.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QShortcut>

namespace qyl::mainwindow {
namespace {

constexpr QChar kMark = u'&';

bool IsWordStart(const QString& text, qsizetype i) {
  return text[i].isLetterOrNumber() && (i == 0 || !text[i - 1].isLetterOrNumber());
}

// "&" cannot be a key, since a doubled one stands for the literal character.
bool IsOtherKey(QChar c) { return c.isPrint() && !c.isSpace() && c != kMark; }

// The index in `text` of the character to mark, -1 when every candidate is taken.
qsizetype ChooseKey(const QString& text, const QSet<QChar>& taken) {
  // Keys are compared in upper case. After "File" has taken F, "Find" finds no free word start and
  // falls back to its "i".
  const auto free = [&](qsizetype i) { return !taken.contains(text[i].toUpper()); };
  for (qsizetype i = 0; i < text.size(); ++i)
    if (IsWordStart(text, i) && free(i)) return i;
  for (qsizetype i = 0; i < text.size(); ++i)
    if (text[i].isLetterOrNumber() && free(i)) return i;
  for (qsizetype i = 0; i < text.size(); ++i)
    if (IsOtherKey(text[i]) && free(i)) return i;
  return -1;
}

// The plain text with its literal "&" doubled and the mark before the character at `key`.
QString Marked(const QString& text, qsizetype key) {
  // With key -1 no mark is added, but each literal "&" is still doubled.
  QString marked;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (i == key || text[i] == kMark) marked += kMark;
    marked += text[i];
  }
  return marked;
}

void MarkItems(const QList<QAction*>& actions) {
  QList<QAction*> items;
  // Two passes put the visible items first, so a hidden item cannot take a letter that a visible
  // one wants.
  for (bool visible : {true, false})
    for (QAction* action : actions)
      if (!action->isSeparator() && action->isVisible() == visible) items.append(action);
  QSet<QChar> taken;
  for (QAction* item : items) {
    // Without stripping first, an earlier mark would be taken for text and doubled.
    const QString text = WithoutAccessKey(item->text());
    const qsizetype key = ChooseKey(text, taken);
    if (key >= 0) taken.insert(text[key].toUpper());
    item->setText(Marked(text, key));
    if (const QMenu* menu = item->menu()) MarkItems(menu->actions());
  }
}

}  // namespace

void MarkAccessKeys(QMenuBar& bar) { MarkItems(bar.actions()); }

QString WithoutAccessKey(const QString& caption) {
  QString plain;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    // Skips the mark and copies what follows, even a second "&": "R&&D &Log" becomes "R&D Log". A
    // single mark at the end is dropped.
    if (caption[i] == kMark && ++i == caption.size()) break;
    plain += caption[i];
  }
  return plain;
}

QChar AccessKey(const QString& caption) {
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != kMark) continue;
    if (caption[i + 1] != kMark) return caption[i + 1].toUpper();
    // Steps over the second half of a doubled "&"; otherwise "A&&B" would report B as its key.
    ++i;
  }
  return {};
}

void AddMenuBarKey(QMainWindow& window) {
  auto* key = new QShortcut(QKeySequence(Qt::Key_F10), &window);
  key->setObjectName(QStringLiteral("ShortcutMenuBar"));
  QObject::connect(key, &QShortcut::activated, &window, [&window] {
    QMenuBar& bar = *window.menuBar();
    for (QAction* title : bar.actions()) {
      // A hidden or disabled title is passed over, so F10 lands on the first one that can be used.
      if (!title->isVisible() || !title->isEnabled()) continue;
      bar.setActiveAction(title);
      return;
    }
  });
}

}  // namespace qyl::mainwindow
