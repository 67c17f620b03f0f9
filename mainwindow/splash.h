// frmSplash: the window shown while the program starts (when the user has
// not switched it off): the product, its version and "Všechna práva
// vyhrazena". It has no buttons and ignores input; the main window removes
// it at the end of its load.
#pragma once

#include <QSplashScreen>

namespace oru::ui {

class frmSplash : public QSplashScreen {
  Q_OBJECT
 public:
  frmSplash();

 protected:
  void mousePressEvent(QMouseEvent* event) override;  // ignored
};

// The splash picture at a device pixel ratio.
QPixmap splashPicture(qreal devicePixelRatio);

}  // namespace oru::ui
