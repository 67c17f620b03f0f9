// The program's message boxes: errors titled "Chyba" with the exclamation
// icon, notes titled "Zpráva" with the information icon, each with an OK
// button and owned by the main window.
#pragma once

#include <QPointer>
#include <QWidget>
#include <string>

#include "library/views.h"

namespace oru::ui {

// The messages of the window itself: notes and errors.
class WindowMessages : public MessageSink {
 public:
  // A note ("Zpráva").
  virtual void showNote(const std::string& text) = 0;
  // An error ("Chyba"); showMessage shows the core's messages this way,
  // since the core reports problems only.
  virtual void showError(const std::string& text) = 0;
  void showMessage(const std::string& text) override { showError(text); }
  // A message under a title of its own (the Zoruvur's "Zoruvur"): the
  // information icon, or the exclamation icon when problem is true.
  virtual void showTitled(const std::string& title, const std::string& text, bool problem) = 0;
};

class MessageBoxes : public WindowMessages {
 public:
  explicit MessageBoxes(QWidget* owner) : owner_(owner) {}
  void showNote(const std::string& text) override;
  void showError(const std::string& text) override;
  void showTitled(const std::string& title, const std::string& text, bool problem) override;

 private:
  QPointer<QWidget> owner_;
};

}  // namespace oru::ui
