// frmEnglish: the English titles of a user dictionary (long, medium, short),
// opened by the "English" button of frmNewDict.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;
class QPushButton;

namespace oru::ui {

class frmEnglish : public QDialog {
  Q_OBJECT
 public:
  explicit frmEnglish(QWidget* parent = nullptr);

  // Puts the three titles into their fields.
  void setTitles(const std::string& longName, const std::string& mediumName,
                 const std::string& shortName);
  // The titles as OK took them from the fields.
  const std::string& dictNameLongEnglish() const { return long_; }
  const std::string& dictNameMediumEnglish() const { return medium_; }
  const std::string& dictNameShortEnglish() const { return short_; }
  // True after OK.
  bool dialogOK() const { return dialogOK_; }

  QLineEdit* field(const QString& objectName) const;
  static QString helpPage() { return QStringLiteral("frmEnglish"); }

 signals:
  void helpRequested(const QString& page);

 protected:
  void reject() override;

 private:
  QLineEdit* txtLong_;
  QLineEdit* txtMedium_;
  QLineEdit* txtShort_;
  std::string long_, medium_, short_;
  bool dialogOK_ = false;
};

}  // namespace oru::ui
