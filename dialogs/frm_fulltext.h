// frmFullText ("Fulltextové hledání"): the query of a full-text search over
// chosen titles. The query field keeps the last 25 queries
// ("Status\Fulltext\Queries", newest first); the list shows every title of
// the catalogue (user dictionaries have no full-text index), sorted by long
// name, with the titles of the last search ticked
// ("Status\Fulltext\Dictionaries").
//
// The dialog searches nothing. "Hledej" stores the query as "query00" ahead
// of the older ones, the operator choice ("defaultAND") and the ticked
// titles, and hides the dialog confirmed; the window then runs the library's
// full-text search over the stored titles (scope 2) with query().
#pragma once

#include <string>
#include <vector>

#include "dialogs/dialog_frame.h"

class QComboBox;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace oru {
class clsLibrary;
}

namespace oru::ui {

class frmFullText : public DialogFrame {
  Q_OBJECT
 public:
  static constexpr int kHelpTopic = 450;
  // Queries kept in the history.
  static constexpr int kMaxQueries = 25;

  // Lists the titles of library (which must outlive the dialog).
  explicit frmFullText(const clsLibrary& library, QWidget* parent = nullptr);

  // The query as it stands in the field (spaces around it removed); after
  // confirmation, the one stored as "query00".
  std::string query() const;
  // The keys (file names) of the rows, in list order, and of the ticked ones.
  std::vector<std::string> rowKeys() const;
  std::vector<std::string> tickedKeys() const;

  // The history stored after confirming query while the field's list shows
  // shown (newest first): query first unless it is the newest already, then
  // the shown queries, at most kMaxQueries in all. An older copy of query
  // further down stays where it is.
  static std::vector<std::string> nextQueryHistory(const std::vector<std::string>& shown,
                                                   const std::string& query);

  // The selection buttons.
  void tickAll();           // "Všechny"
  void tickOnlyThis();      // "Pouze tento": the highlighted row only
  void tickSameLanguage();  // "Stejný jazyk": rows of the highlighted row's source language
  void tickAsGlobal();      // "Jako globální": the titles of the global search group

 protected:
  bool confirm() override;

 private:
  void buildControls();
  void loadQueries();
  void refillDictionaries();
  // The first row of the catalogue's dictionary of this name (found
  // ignoring case, as every search finds it); nullptr when there is none.
  QTreeWidgetItem* rowOf(const std::string& name) const;
  void selectFirstChecked();
  std::string sourceLanguageOf(const QTreeWidgetItem* row) const;

  const clsLibrary& library_;
  QComboBox* cbHistory_ = nullptr;
  QRadioButton* rbOperatorAND_ = nullptr;
  QRadioButton* rbOperatorOR_ = nullptr;
  QTreeWidget* lvDicts_ = nullptr;
};

}  // namespace oru::ui
