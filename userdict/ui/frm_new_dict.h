// frmNewDict: the titles, languages and publishing details of a user
// dictionary — for a new one (the file name is derived from the short title
// while it is typed) or for an existing one (Edit mode: the file name stays).
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "lang/dictionary_info.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace oru {
class clsLanguages;
}

namespace oru::ui {

class DialogHost;

class frmNewDict : public QDialog {
  Q_OBJECT
 public:
  // languages fills the two language lists; it must outlive the dialog.
  explicit frmNewDict(const clsLanguages& languages, QWidget* parent = nullptr,
                      DialogHost* host = nullptr);

  // Edit mode: an existing dictionary; the file name shown is fileName()
  // as the caller set it. Set before setValues.
  void setEditMode(bool edit);
  bool editMode() const { return editMode_; }
  // The twelve attributes (www and email are not used): the texts go into
  // their fields, the languages (international names) select their list
  // items. A language the table does not know is offered as it is.
  void setValues(const DictionaryInfo& info);
  // The attributes as OK took them (before OK: as set).
  const DictionaryInfo& values() const { return info_; }
  // New: the base name derived from the short title (without ".mdb");
  // Edit: the name the caller set.
  void setFileName(const std::string& fileName);
  const std::string& fileName() const { return fileName_; }
  // Whether a dictionary file of this base name exists already (new mode).
  void setNameTaken(std::function<bool(const std::string& baseName)> taken);
  // Called by OK after the checks; false keeps the dialog open (the
  // function has told the user why). Unset: OK always closes.
  void setStore(std::function<bool(frmNewDict& dialog)> store);
  // True after OK.
  bool dialogOK() const { return dialogOK_; }

  // Shows the file name: Edit mode the one set, else the one derived from
  // the short title, followed by ".mdb".
  void refreshDBFilename();

  QLineEdit* field(const QString& objectName) const;
  QComboBox* sourceLanguages() const { return cbLangSrc_; }
  QComboBox* targetLanguages() const { return cbLangDest_; }
  QLabel* fileNameLabel() const { return lblDBFilename_; }
  static QString helpPage() { return QStringLiteral("frmNewDict"); }

  // The English button: frmEnglish with the three English titles.
  void editEnglishTitles();
  // OK: takes the fields, refuses an empty or existing file name (new
  // mode), stores, closes.
  void confirm();

 signals:
  void helpRequested(const QString& page);

 protected:
  void reject() override;

 private:
  void selectLanguage(QComboBox* list, const std::string& international);

  const clsLanguages& languages_;
  DialogHost* host_;
  QLineEdit* txtDictNameLong_;
  QLineEdit* txtDictNameMedium_;
  QLineEdit* txtDictNameShort_;
  QComboBox* cbLangSrc_;
  QComboBox* cbLangDest_;
  QLineEdit* txtCopyright_;
  QLineEdit* txtCompany_;
  QLineEdit* txtVersion_;
  QLineEdit* txtPublished_;
  QLabel* lblDBFilename_;
  DictionaryInfo info_;
  std::string fileName_;
  std::function<bool(const std::string&)> nameTaken_;
  std::function<bool(frmNewDict&)> store_;
  bool editMode_ = false;
  bool dialogOK_ = false;
};

}  // namespace oru::ui
