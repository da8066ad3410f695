/*
 * Gives control tests one shared QApplication and a window to put controls in. The application is
 * a base class because bases are built before members, and the window member needs it to exist.
 * The locale is reset before and after each test, so a test may switch it freely.
 */
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QTest>
#include <QWidget>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

struct ApplicationInstance {
  ApplicationInstance() {
    static int argc = 1;
    static char name[] = "controls_test";
    static char* argv[] = {name, nullptr};
    // QApplication keeps references to argc and argv, so both are static. The instance is created
    // once and stays for all later tests.
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
};

// A window for the controls under test (shown and active on request), in the English locale.
class ControlsTest : public ::testing::Test, private ApplicationInstance {
 protected:
  void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
  void TearDown() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

  void ShowWindow() {
    window.resize(400, 300);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  QWidget window;
};
