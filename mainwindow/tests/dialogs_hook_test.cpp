// The window opens the administration dialogs and the full-text dialog, and
// acts on what they stored.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QTreeWidget>
#include <filesystem>

#include "app/settings.h"
#include "mainwindow/tests/window_fixture.h"

namespace oru::ui::testing {
namespace {

using DialogsHook = WindowTest;

void click(QWidget* dialog, const char* name) {
  auto* b = dialog->findChild<QAbstractButton*>(QString::fromLatin1(name));
  ASSERT_NE(b, nullptr) << name;
  b->click();
}

// Shift with the full-text command asks for the query in the dialog; its
// query and titles are searched.
TEST_F(DialogsHook, FulltextDialogQueryIsSearched) {
  open();
  type("horse");
  QString title;
  onNextModal([&](QWidget* dialog) {
    title = dialog->windowTitle();
    QLineEdit* query = dialog->findChild<QComboBox*>("cbHistory")->lineEdit();
    query->setText(QStringLiteral("jak"));
    click(dialog, "cmdAll");
    click(dialog, "cmdOK");
  });
  w().runFulltextSearch(0, Qt::ShiftModifier);
  EXPECT_EQ(title, "Fulltextové hledání");
  EXPECT_EQ(regReadString("Status\\Fulltext\\Queries", "query00", ""), "jak");
  EXPECT_EQ(w().currentListTab(), "full");
  auto* tree = w().findChild<QTreeWidget*>("treFulltext");
  ASSERT_EQ(tree->topLevelItemCount(), 2);  // both titles searched
  EXPECT_EQ(lib().getKeyword(), "yak");     // the first hit is shown
}

// Options: a new local directory is scanned at once and the result lists,
// which hold indices of the old catalogue, are emptied.
TEST_F(DialogsHook, OptionsWithANewDirectoryRescan) {
  open();
  type("horse");
  w().runGlobalSearch(1, Qt::NoModifier);
  ASSERT_GT(globalList()->count(), 0);
  const std::filesystem::path empty =
      std::filesystem::path(lib().getLocalPath()).parent_path() / "prazdny";
  std::filesystem::create_directories(empty);
  QAction* options = w().command(QStringLiteral("menuOptionsOptions"));
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options->text(), "Nastavení aplikace");
  onNextModal([&](QWidget* dialog) {
    dialog->findChild<QLineEdit*>("txtLocalPath")->setText(QString::fromStdString(empty.string()));
    click(dialog, "cmdOK");
  });
  options->trigger();
  EXPECT_EQ(lib().getLocalPath(), empty.string());
  EXPECT_EQ(lib().count(), 0);
  EXPECT_EQ(globalList()->count(), 0);
}

TEST_F(DialogsHook, GroupsDialogStoresTheGroup) {
  open();
  QAction* groups = w().command(QStringLiteral("menuOptionsSetGroups"));
  ASSERT_NE(groups, nullptr);
  EXPECT_EQ(groups->text(), "Skupiny");
  onNextModal([&](QWidget* dialog) {
    auto* list = dialog->findChild<QTreeWidget*>("lvDicts");
    list->topLevelItem(1)->setCheckState(0, Qt::Checked);
    click(dialog, "cmdOK");
  });
  groups->trigger();
  EXPECT_EQ(readValueList("Status\\SearchOrder", "dict"),
            std::vector<std::string>{lib().GetFileName(1)});
  // Both commands stand in the "Nastavení" menu.
  QMenu* menu = w().menuBar()->findChild<QMenu*>("menuOptions");
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->actions().contains(groups));
  EXPECT_TRUE(menu->actions().contains(w().command(QStringLiteral("menuOptionsOptions"))));
}

}  // namespace
}  // namespace oru::ui::testing
