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
};

class MessageBoxes : public WindowMessages {
 public:
  explicit MessageBoxes(QWidget* owner) : owner_(owner) {}
  void showNote(const std::string& text) override;
  void showError(const std::string& text) override;

 private:
  QPointer<QWidget> owner_;
};

}  // namespace oru::ui
