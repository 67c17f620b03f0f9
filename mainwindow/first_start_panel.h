// What the main window shows in place of its lists and views while no
// dictionary is installed: what to do first, a button that opens the
// dictionary manager and one that opens the help on the first steps.
#pragma once

#include <QFrame>

class QIcon;
class QLabel;
class QPushButton;

namespace oru::ui {

class FirstStartPanel : public QFrame {
  Q_OBJECT
 public:
  explicit FirstStartPanel(QWidget* parent = nullptr);

  // Names the local dictionary folder under the steps (shown as given).
  void setBooksFolder(const QString& path);
  // The icon of the dictionary manager's command, for its button.
  void setManagerIcon(const QIcon& icon);
  // The line that names the folder.
  QLabel* text() const { return lblText_; }

 signals:
  // "Správa slovníků": the user wants to install or create a dictionary.
  void manageDictionaries();
  // "Nápověda": the help on the first steps.
  void helpRequested();

 private:
  QLabel* lblText_;
  QPushButton* cmdDicts_;
  QPushButton* cmdHelp_;
};

}  // namespace oru::ui
