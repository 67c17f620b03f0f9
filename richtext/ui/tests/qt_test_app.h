// The QApplication of widget tests that run under gtest_main: created on
// first use and kept for the life of the process. Tests run on the offscreen
// platform (ctest sets QT_QPA_PLATFORM=offscreen).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

namespace oru::testing {

inline QApplication& testApp() {
  static int argc = 1;
  static char name[] = "oru-ui-test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// A test that needs widgets: the application exists before the test body.
class WidgetTest : public ::testing::Test {
 protected:
  WidgetTest() { testApp(); }
};

}  // namespace oru::testing
