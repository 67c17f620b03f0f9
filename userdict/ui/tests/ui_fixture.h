// A fresh data root with the standard books (library/tests/library_fixture.h)
// for the widget tests, with the application and a scripted dialog host.
#pragma once

#include <QApplication>

#include "library/tests/library_fixture.h"
#include "userdict/ui/tests/scripted_host.h"

namespace oru::ui::testing {

class LibraryWidgetTest : public oru::testing::LibraryFixture {
 protected:
  LibraryWidgetTest() { oru::testing::testApp(); }

  ScriptedHost host;
};

}  // namespace oru::ui::testing
