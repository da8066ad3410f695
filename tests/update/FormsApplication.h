// The application the headless form tests share.
#pragma once

#include <QApplication>

inline void EnsureFormsApplication() {
  static int argc = 1;
  static char name[] = "update_dialogs_test";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}
