// The framed area below a tab bar, drawn as the style draws the page of a
// tab widget. The main window places its lists and views on it.
#pragma once

#include <QWidget>

namespace oru::ui {

class TabPane : public QWidget {
  Q_OBJECT
 public:
  explicit TabPane(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace oru::ui
