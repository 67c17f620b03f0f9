// frmDictInfo: the dictionary information dialog ("Informace"). Shows the
// descriptive attributes of one dictionary of the catalogue: long name,
// version, publishing date, language direction (in Czech), copyright and
// authors, and for titles the web and e-mail addresses as links.
#pragma once

#include "dialogs/dialog_frame.h"

class QLabel;
class QPushButton;

namespace oru {
class clsLibrary;
}

namespace oru::ui {

class frmDictInfo : public DialogFrame {
  Q_OBJECT
 public:
  // Shows dictionary dictIndex of library (read once, here).
  frmDictInfo(const clsLibrary& library, int dictIndex, QWidget* parent = nullptr);

  int dictIndex() const { return dictIndex_; }

  // The link that an address becomes: "http://" before a web address without
  // its scheme, "mailto:" before an e-mail address; "" for a text that is no
  // web (http, https) or e-mail address, which is then shown as plain text.
  static QString webLink(const QString& www);
  static QString mailLink(const QString& email);

 private:
  int dictIndex_;
};

}  // namespace oru::ui
