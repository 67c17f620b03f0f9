// The program's help: Czech HTML pages built into the program, shown in a
// window of their own (no owner), with back, forward and contents. Links to
// other places open in the desktop's browser.
#pragma once

#include <QWidget>

class QTextBrowser;

namespace oru::ui {

class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  // The window deletes itself when closed.
  explicit HelpWindow(QWidget* parent = nullptr);

  // Shows the contents page and brings the window to the front.
  void showHome();
  QTextBrowser* browser() const { return browser_; }

 private:
  QTextBrowser* browser_;
};

}  // namespace oru::ui
