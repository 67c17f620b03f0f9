// frmRTFedit: the modal editor of one entry of a user dictionary — the
// keyword field, the rich-text body with its formatting toolbar, and the
// buttons "Aktualizovat", "Storno", "Nápověda". The editor writes nothing to
// the dictionary itself: on confirmation it checks the keyword and hands the
// entry to the store function that its caller gave; the editor closes only
// when that function reports the entry stored.
#pragma once

#include <QDialog>
#include <QToolButton>
#include <functional>
#include <string>

class QAction;
class QActionGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;

namespace oru::ui {

class DialogHost;
class RtfEdit;
class frmColors;

// A check button of the toolbar (bold, italic, underline) that can also show
// a mixed state: the selection has the attribute in part.
class FormatButton : public QToolButton {
  Q_OBJECT
 public:
  using QToolButton::QToolButton;
  bool isMixed() const { return mixed_; }
  void setMixed(bool mixed);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool mixed_ = false;
};

// The colour button: a click applies the colour it shows, its arrow (or
// Alt+Down, F4) opens the palette.
class ColorButton : public QToolButton {
  Q_OBJECT
 public:
  explicit ColorButton(QWidget* parent = nullptr);
  // The area of the arrow, in the button's coordinates.
  QRect arrowRect() const;

 signals:
  void arrowPressed();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

class frmRTFedit : public QDialog {
  Q_OBJECT
 public:
  explicit frmRTFedit(QWidget* parent = nullptr, DialogHost* host = nullptr);

  // True: a new entry (the keyword can be typed); false: an existing entry
  // (the keyword is fixed). Set before showing.
  void modeEdit(bool newEntry);
  bool isNewEntry() const { return newEntry_; }
  // True after a confirmation that stored the entry.
  bool dialogOK() const { return dialogOK_; }

  void setKeyword(const std::string& keyword);
  std::string keyword() const;
  // The body as RTF (not RTF: shown as plain text) / as stored: framed by
  // the entry prefix and suffix.
  void setBodyRtf(const std::string& rtf);
  std::string bodyRtf() const;

  // In new-entry mode, whether the dictionary holds keyword already. Unset:
  // never.
  void setKeywordExists(std::function<bool(const std::string& keyword)> exists);
  // Stores the entry on confirmation; false keeps the editor open (the
  // function has told the user why). Unset: always stored.
  void setStore(std::function<bool(frmRTFedit& editor)> store);

  // The confirmation ("Aktualizovat", menuTopicUpdate) and the cancel
  // ("Storno", menuTopicCancel).
  void confirm();
  void cancel();
  // The toolbar's command of key (compared in lower case): "copy", "cut",
  // "paste", "bold", "italic", "underline", "largefont", "smallfont",
  // "parleft", "parcenter", "parright", "colors".
  void toolbarClick(const QString& key);
  // The colour button's arrow: opens the palette below the button; a choice
  // is shown on the button and applied.
  void openPalette();
  // The colour index the colour button holds (-1: "Auto").
  int colorIndex() const { return colorIndex_; }

  // Controls, for the window and tests.
  QLineEdit* keywordField() const { return txtKeyword_; }
  RtfEdit* body() const { return rtfEdit_; }
  QToolBar* toolbar() const { return tbRTFEdit_; }
  QAction* toolAction(const QString& key) const;
  FormatButton* formatButton(const QString& key) const;
  ColorButton* colorButton() const { return colorButton_; }

  static QString helpPage() { return QStringLiteral("frmRTFedit"); }

 signals:
  // "Nápověda" or F1: the program's help on page.
  void helpRequested(const QString& page);

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  void makeToolbar();
  void makeMenus(QWidget* menuHost);
  // Brings the toolbar in line with the body's selection.
  void syncToolbar();
  void toggleAttribute(const QString& key);
  void applyColor();
  void setColorIndex(int index);

  DialogHost* host_;
  QLabel* label1_;
  QLineEdit* txtKeyword_;
  RtfEdit* rtfEdit_;
  QToolBar* tbRTFEdit_;
  FormatButton* boldButton_ = nullptr;
  FormatButton* italicButton_ = nullptr;
  FormatButton* underlineButton_ = nullptr;
  ColorButton* colorButton_ = nullptr;
  QActionGroup* alignment_ = nullptr;
  QPushButton* cmdOK_;
  QPushButton* cmdCancel_;
  QPushButton* command1_;
  std::function<bool(const std::string&)> keywordExists_;
  std::function<bool(frmRTFedit&)> store_;
  bool newEntry_ = true;
  bool dialogOK_ = false;
  int colorIndex_ = -1;
};

}  // namespace oru::ui
