// The window opens the administration dialogs and the full-text dialog, and
// acts on what they stored.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QTreeWidget>
#include <filesystem>

#include "app/settings.h"
#include "mainwindow/tests/window_fixture.h"
#include "userdict/format.h"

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

// The manager: a deleted user dictionary leaves the catalogue, and the result
// lists, which hold indices of the old catalogue, are emptied.
TEST_F(DialogsHook, DictionaryManagerDeletesAndListsAreEmptied) {
  UserDictAttributes a{"Moje dlouhé", "Mine long", "Moje", "Mine", "Moje", "Mine",
                       "English",     "Czech",     "",     "",     "1.0",  "2024"};
  std::string made;
  ASSERT_EQ(CreateUserDict(a, "moje", made, root_->books()), 0);
  open();
  type("horse");
  w().runGlobalSearch(1, Qt::NoModifier);
  ASSERT_GT(globalList()->count(), 0);
  int user = -1;
  for (int i = 0; i < lib().count() && user < 0; ++i)
    if (lib().getType(i) == 2) user = i;
  ASSERT_GE(user, 0);
  const std::string path = lib().GetPath(user);
  const int before = lib().count();
  QAction* manager = w().command(QStringLiteral("menuOptionsSetDicts"));
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->text(), "&Správa slovníků");
  onNextModal([&](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Správa slovníků");
    auto* list = dialog->findChild<QTreeWidget*>("lvDicts");
    list->setCurrentItem(list->topLevelItem(user));
    onNextModal([](QWidget* question) {
      auto* box = qobject_cast<QMessageBox*>(question);
      ASSERT_NE(box, nullptr);
      box->button(QMessageBox::Yes)->click();
    });
    click(dialog, "cmdClear");
    click(dialog, "cmdOK");
  });
  manager->trigger();
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(lib().count(), before - 1);
  EXPECT_EQ(globalList()->count(), 0);
}

TEST_F(DialogsHook, DictionaryInformationShowsTheCurrentDictionary) {
  open();
  QAction* info = w().command(QStringLiteral("menuFileInfo"));
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->isEnabled());
  QString name;
  onNextModal([&](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Informace");
    name = dialog->findChild<QLabel*>("lblDictNameLong")->text();
    click(dialog, "cmdOK");
  });
  info->trigger();
  EXPECT_EQ(name.toStdString(), lib().GetLongName(lib().currentIndex()));
}

}  // namespace
}  // namespace oru::ui::testing
