// The fixture of the dialog tests: a fresh data root and library (see
// library_fixture.h) with the Qt application in place, hooks that record
// message boxes, beeps and help requests instead of showing them, and the
// checks of a dialog's look (nothing clipped, a screenshot to look at).
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "app/appdirs.h"
#include "dialogs/dialog_frame.h"
#include "library/tests/library_fixture.h"
#include "richtext/ui/tests/qt_test_app.h"
#include "testsupport/scratch_dir.h"

namespace oru::testing {

struct Message {
  QMessageBox::Icon icon;
  QString title, text;
};

// What a dialog asked of the program.
struct Recorder {
  std::vector<Message> messages;
  int beeps = 0;
  std::vector<int> helps;

  ui::DialogHooks hooks() {
    ui::DialogHooks h;
    h.message = [this](QMessageBox::Icon icon, const QString& title, const QString& text) {
      messages.push_back({icon, title, text});
    };
    h.beep = [this] { ++beeps; };
    h.help = [this](const QString& id) { helps.push_back(id.toInt()); };
    return h;
  }
};

class DialogTest : public LibraryFixture {
 protected:
  DialogTest() { testApp(); }

  // The settings file as bytes ("" when there is none).
  static std::string settingsBytes() { return readFile(settingsPath()); }

  template <class W>
  static W* child(QWidget* dialog, const char* name) {
    W* w = dialog->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  static void click(QWidget* dialog, const char* button) {
    child<QAbstractButton>(dialog, button)->click();
  }

  Recorder recorder_;
};

// Lays the dialog out at its own size, saves it as <name>.png among the
// screenshots and checks that every caption of its visible labels, check
// boxes, option buttons and push buttons fits its widget.
inline void checkLook(QWidget* dialog, const std::string& name) {
  dialog->adjustSize();
  dialog->show();
  QApplication::processEvents();
  QDir().mkpath(QStringLiteral(ORU_SCREENSHOT_DIR));
  const QString file = QStringLiteral(ORU_SCREENSHOT_DIR "/") + QString::fromStdString(name) +
                       QStringLiteral(".png");
  EXPECT_TRUE(dialog->grab().save(file)) << file.toStdString();

  for (QWidget* w : dialog->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(dialog)) continue;
    const bool caption = qobject_cast<QAbstractButton*>(w) ||
                         (qobject_cast<QLabel*>(w) && !qobject_cast<QLabel*>(w)->wordWrap());
    if (!caption) continue;
    EXPECT_GE(w->width(), w->minimumSizeHint().width())
        << name << ": " << w->objectName().toStdString() << " is clipped";
    EXPECT_GE(w->height(), w->minimumSizeHint().height())
        << name << ": " << w->objectName().toStdString() << " is clipped";
  }
  EXPECT_GE(dialog->width(), dialog->minimumSizeHint().width()) << name;
  dialog->hide();
}

}  // namespace oru::testing
