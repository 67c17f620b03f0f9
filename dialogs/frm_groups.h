// frmGroups ("Pořadí prohledávání"): which dictionaries the group search
// asks, and in which order. Every dictionary of the catalogue stands in one
// checkable list: the stored group first, ticked, in its order, then the
// others, unticked. OK stores the ticked lines in list order as the group
// ("Status\SearchOrder"), followed by the stored names of dictionaries that
// are not installed now, so that they stay in the group. The global search
// reads the group at every search, so the new order applies at once.
#pragma once

#include <string>
#include <vector>

#include "dialogs/dialog_frame.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace oru {
class clsLibrary;
}

namespace oru::ui {

class frmGroups : public DialogFrame {
  Q_OBJECT
 public:
  static constexpr int kHelpTopic = 440;

  // Lists the dictionaries of library (which must outlive the dialog).
  explicit frmGroups(const clsLibrary& library, QWidget* parent = nullptr);

  // Moves the selected line one place up / down; at the end of the list it
  // only beeps.
  void moveUp();
  void moveDown();

  // The lines in list order: key (dictionary file name) and tick.
  struct Line {
    std::string key;
    bool ticked;
    bool operator==(const Line&) const = default;
  };
  std::vector<Line> lines() const;
  // Stored names whose dictionary is not installed, in stored order.
  const std::vector<std::string>& missingNames() const { return missing_; }

 protected:
  bool confirm() override;

 private:
  void buildControls();
  void loadGroup();
  // Moves the selected line by delta places, or beeps when it cannot.
  void moveSelected(int delta);

  const clsLibrary& library_;
  std::vector<std::string> missing_;
  QTreeWidget* lvDicts_ = nullptr;
  class QPushButton* cmdUp_ = nullptr;
  class QPushButton* cmdDown_ = nullptr;
};

}  // namespace oru::ui
