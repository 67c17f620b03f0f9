// A DialogHost for tests: each dialog is shown (not modally) and handed to
// the next script, which drives it through its widgets; messages are
// recorded and questions answered from a list.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QTest>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "richtext/ui/tests/qt_test_app.h"
#include "userdict/ui/dialog_host.h"

namespace oru::ui::testing {

class ScriptedHost : public DialogHost {
 public:
  using Script = std::function<void(QDialog&)>;

  // Scripts for the next dialogs, in order.
  void then(Script script) { scripts.push_back(std::move(script)); }

  void run(QDialog& dialog) override {
    dialog.show();
    QApplication::processEvents();
    shown.push_back(dialog.objectName().toStdString());
    ASSERT_FALSE(scripts.empty()) << "no script for " << dialog.objectName().toStdString();
    Script script = std::move(scripts.front());
    scripts.pop_front();
    script(dialog);
    // A dialog that a script leaves open stays open only while it runs.
    stillOpen.push_back(dialog.isVisible());
    dialog.hide();
  }
  void error(QWidget*, const QString& text) override { errors.push_back(text.toStdString()); }
  void note(QWidget*, const QString& text) override { notes.push_back(text.toStdString()); }
  bool ask(QWidget*, const QString& title, const QString& text) override {
    questions.push_back(title.toStdString() + ": " + text.toStdString());
    EXPECT_FALSE(answers.empty()) << text.toStdString();
    if (answers.empty()) return false;
    const bool a = answers.front();
    answers.pop_front();
    return a;
  }
  void beep() override { ++beeps; }

  std::deque<Script> scripts;
  std::deque<bool> answers;
  std::vector<std::string> shown, errors, notes, questions;
  std::vector<bool> stillOpen;
  int beeps = 0;
};

// Clicks the button named name inside dialog.
inline void click(QWidget& dialog, const char* name) {
  auto* button = dialog.findChild<QAbstractButton*>(QString::fromLatin1(name));
  ASSERT_NE(button, nullptr) << name;
  QTest::mouseClick(button, Qt::LeftButton);
}

// Types text into widget one character at a time, as key events that carry
// the character (QTest::keyClicks knows only ASCII).
inline void typeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
  }
}

// Saves a picture of widget for looking at (under the build directory).
inline void saveScreenshot(QWidget& widget, const char* name) {
  const QString dir = QStringLiteral(ORU_BINARY_DIR "/screenshots");
  QDir().mkpath(dir);
  widget.grab().save(dir + QStringLiteral("/") + QString::fromLatin1(name) +
                     QStringLiteral(".png"));
}

}  // namespace oru::ui::testing
