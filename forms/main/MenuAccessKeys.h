// Access keys of the main menu: a letter of each title and item marked at run time (as "&"
// before it), so that the texts keep their words in every language, and F10 opening the first
// menu.
#pragma once

#include <QString>

class QMainWindow;
class QMenuBar;

namespace qyl::mainwindow {

// Marks one character of every title of the bar and of every item of its menus and submenus,
// unique within each menu: the first letter or digit of a word not taken yet, else any such
// character, else any other visible one. Visible items choose before hidden ones. Marks already
// there are replaced, so marking again after a change of a few texts is safe.
void MarkAccessKeys(QMenuBar& bar);

// The caption as shown, without its access-key mark ("&&" stands for "&").
QString WithoutAccessKey(const QString& caption);

// The key of a caption's mark, upper-cased; null when it has none.
QChar AccessKey(const QString& caption);

// F10 opens the first menu of the window's menu bar.
void AddMenuBarKey(QMainWindow& window);

}  // namespace qyl::mainwindow
