// The fixture of the dictionary dialogs' tests: a library on a fresh data
// root (the standard books: cz.mdb, en.m14, moje.mdb, us.m14), an
// application for the widgets, message boxes and questions recorded and
// answered from a script, and screenshots into the build tree.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QMessageBox>
#include <QPixmap>
#include <deque>
#include <string>
#include <vector>

#include "dialogs/dialog_frame.h"
#include "library/tests/library_fixture.h"
#include "richtext/ui/tests/qt_test_app.h"
#include "testsupport/scratch_dir.h"

namespace oru::testing {

class DictDialogsTest : public LibraryFixture {
 protected:
  struct Box {
    QMessageBox::Icon icon;
    std::string title, text;
  };

  void SetUp() override {
    testApp();
    LibraryFixture::SetUp();
  }

  // Hooks that record every box and answer questions from answers_ (a
  // question without a scripted answer fails the test and answers "Ne").
  ui::DialogHooks hooks() {
    ui::DialogHooks h;
    h.help = [this](const QString& page) { helpPages_.push_back(page.toStdString()); };
    h.message = [this](QMessageBox::Icon icon, const QString& title, const QString& text) {
      boxes_.push_back({icon, title.toStdString(), text.toStdString()});
    };
    h.ask = [this](const QString& title, const QString& text) {
      questions_.push_back({QMessageBox::Question, title.toStdString(), text.toStdString()});
      if (answers_.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return false;
      }
      const bool yes = answers_.front();
      answers_.pop_front();
      return yes;
    };
    return h;
  }

  // Saves a picture of widget as <name>.png in the screenshot directory.
  static void screenshot(QWidget& widget, const char* name) {
    QDir().mkpath(QStringLiteral(ORU_SCREENSHOT_DIR));
    widget.show();
    QApplication::processEvents();
    const QString file = QStringLiteral(ORU_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name));
    EXPECT_TRUE(widget.grab().save(file)) << file.toStdString();
  }

  std::string book(const std::string& name) const { return books_ + "/" + name; }

  std::vector<Box> boxes_;
  std::vector<Box> questions_;
  std::deque<bool> answers_;
  std::vector<std::string> helpPages_;
};

}  // namespace oru::testing
