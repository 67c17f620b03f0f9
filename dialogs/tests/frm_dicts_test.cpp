// The dictionary manager on a real library.
#include "dialogs/frm_dicts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>

#include "dialogs/frm_install.h"
#include "dialogs/tests/dict_dialogs_fixture.h"
#include "userdict/import/legacy_import.h"
#include "userdict/ui/tests/scripted_host.h"

namespace oru::testing {
namespace {

namespace fs = std::filesystem;

// Runs the manager on the four standard books. The dialogs it opens for new and edited
// dictionaries go through host_, which applies the action queued by then() to the next dialog it
// shows.
class ManagerTest : public DictDialogsTest {
 protected:
  // The books are made before openLibrary, so the scan catalogues them.
  void SetUp() override {
    DictDialogsTest::SetUp();
    makeStandardBooks();
    openLibrary();
  }
  // A manager on the library with recording hooks; frmNewDict runs under
  // host_ (scripted).
  std::unique_ptr<ui::frmDicts> manager() {
    auto m = std::make_unique<ui::frmDicts>(*library_);
    // Hooks and host are set before any button is pressed, so no real box or dialog appears unless
    // a test builds the manager itself.
    m->setHooks(hooks());
    m->setUserDictHost(&host_);
    return m;
  }
  QPushButton* button(QWidget& w, const char* name) {
    auto* b = w.findChild<QPushButton*>(QString::fromLatin1(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
  }
  // Each row as "column 0 | column 1", that is, long name and version. A title without a version
  // ends in "| " with nothing after it.
  std::vector<std::string> rows(const ui::frmDicts& m) const {
    std::vector<std::string> out;
    for (int r = 0; r < m.list()->topLevelItemCount(); ++r)
      out.push_back(m.list()->topLevelItem(r)->text(0).toStdString() + " | " +
                    m.list()->topLevelItem(r)->text(1).toStdString());
    return out;
  }
  // The current row's catalogue key is stored in column 0 under Qt::UserRole + 1. Gives "" when no
  // row is current.
  std::string currentKey(const ui::frmDicts& m) const {
    const QTreeWidgetItem* item = m.list()->currentItem();
    return item ? item->data(0, Qt::UserRole + 1).toString().toStdString() : "";
  }
  // Clicks the centre of the row's rectangle on the viewport, so selection follows the mouse path
  // rather than setCurrentItem.
  void clickRow(ui::frmDicts& m, int row) {
    QTreeWidget* list = m.list();
    const QRect rect = list->visualItemRect(list->topLevelItem(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  }

  // Records the names of the dialogs shown and their notes and errors, and runs the actions queued
  // with then() in order.
  ui::testing::ScriptedHost host_;
};

TEST_F(ManagerTest, ShowsCatalogueWithCaptions) {
  auto m = manager();
  // A fixed size gives the column widths a defined viewport before they are measured.
  m->resize(620, 400);
  screenshot(*m, "frmDicts");
  EXPECT_EQ(m->windowTitle().toStdString(), "Správa slovníků");
  EXPECT_EQ(m->findChild<QLabel*>("lblCaption")->text().toStdString(),
            "Správa slovníkových náplní");
  EXPECT_EQ(m->findChild<QLabel*>("lblSubCaption")->text().toStdString(),
            "V tomto dialogu můžete určit, se kterými slovníky budete chtít pracovat. Pokud "
            "chcete instalovat nový slovník z CD, stiskněte tlačítko 'Instalovat'.");
  EXPECT_EQ(m->list()->headerItem()->text(0).toStdString(), "Slovníkový titul");
  EXPECT_EQ(m->list()->headerItem()->text(1).toStdString(), "Verze");
  // The expected widths are taken from the viewport rather than the widget: column 0 gets 70% and
  // column 1 gets 20%, within 2 pixels of rounding.
  const int width = m->list()->viewport()->width();
  EXPECT_NEAR(m->list()->columnWidth(0), width * 0.7, 2);
  EXPECT_NEAR(m->list()->columnWidth(1), width * 0.2, 2);
  for (const auto& [name, text] :
       std::vector<std::pair<const char*, const char*>>{{"cmdInstall", "Instalovat"},
                                                        {"cmdUninstall", "Odinstalovat"},
                                                        {"cmdNew", "Nový"},
                                                        {"cmdEdit", "Opravit"},
                                                        {"cmdClear", "Smazat"},
                                                        {"cmdOK", "OK"},
                                                        {"cmdCancel", "Storno"},
                                                        {"cmdHelp", "Nápověda"},
                                                        {"cmdORUimport", "ORUimport"}})
    EXPECT_EQ(button(*m, name)->text().toStdString(), text);
  // The import button exists with its caption but stays hidden.
  EXPECT_FALSE(button(*m, "cmdORUimport")->isVisible());
  // Catalogue order, long name and version.
  EXPECT_EQ(rows(*m), (std::vector<std::string>{"Dlouhý Česky | 1.0", "Dlouhý Eng | ",
                                                "Dlouhý Moje | 1.0", "Dlouhý amer | "}));
  // After opening, the first catalogue row is current.
  EXPECT_EQ(currentKey(*m), "cz.mdb");
}

// Rows 0 and 2 are user dictionaries, 1 and 3 are titles. The clicks alternate between them, so
// each click must flip both Edit and Delete.
TEST_F(ManagerTest, EditAndDeleteOnlyForUserDictionaries) {
  auto m = manager();
  m->show();
  const std::vector<std::pair<int, bool>> clicks = {{1, false}, {2, true}, {3, false}, {0, true}};
  for (const auto& [row, user] : clicks) {
    clickRow(*m, row);
    EXPECT_EQ(button(*m, "cmdEdit")->isEnabled(), user) << row;
    EXPECT_EQ(button(*m, "cmdClear")->isEnabled(), user) << row;
  }
  // New is enabled whatever row is selected.
  EXPECT_TRUE(button(*m, "cmdNew")->isEnabled());
}

// No leaves the file, the rows and the changed flag alone. Yes removes the database, its -wal and
// -shm companions and its .chm help, and selects the row that moved into its place.
TEST_F(ManagerTest, DeleteAsksAndRemovesOnlyAfterYes) {
  auto m = manager();
  m->show();
  // A help file beside the dictionary, to show that deleting the dictionary takes it too.
  writeFile(book("moje.chm"), "help");
  clickRow(*m, 2);
  // The ask hook consumes answers_ from the front, one answer per expected question.
  answers_ = {false};
  QTest::mouseClick(button(*m, "cmdClear"), Qt::LeftButton);
  ASSERT_EQ(questions_.size(), 1u);
  EXPECT_EQ(questions_[0].title, "Smazat slovník");
  EXPECT_EQ(questions_[0].text, "Opravdu chcete smazat slovník Střední Moje");
  EXPECT_TRUE(fs::exists(book("moje.mdb")));
  EXPECT_EQ(rows(*m).size(), 4u);
  EXPECT_FALSE(m->changed());

  answers_ = {true};
  QTest::mouseClick(button(*m, "cmdClear"), Qt::LeftButton);
  // questions_ is never cleared, so the second question makes two.
  EXPECT_EQ(questions_.size(), 2u);
  EXPECT_FALSE(fs::exists(book("moje.mdb")));
  EXPECT_FALSE(fs::exists(book("moje.mdb-wal")));
  EXPECT_FALSE(fs::exists(book("moje.mdb-shm")));
  EXPECT_FALSE(fs::exists(book("moje.chm")));
  // A successful delete shows no message box.
  EXPECT_TRUE(boxes_.empty());
  EXPECT_TRUE(m->changed());
  EXPECT_EQ(library_->count(), 3);
  EXPECT_EQ(rows(*m),
            (std::vector<std::string>{"Dlouhý Česky | 1.0", "Dlouhý Eng | ", "Dlouhý amer | "}));
  EXPECT_EQ(currentKey(*m), "us.m14");  // the row that took its place
  // The other books' files are untouched.
  EXPECT_TRUE(fs::exists(book("cz.mdb")));
}

// The current dictionary is open, with its log beside it, and another
// program holds it open too: its files go, and nothing of it comes back when
// the library or the other program close it afterwards.
TEST_F(ManagerTest, DeletingTheCurrentDictionaryReleasesItFirst) {
  // Adding an entry through the library leaves a write-ahead log beside the database. The checks
  // make sure the -wal file exists before the delete.
  library_->setDictionary("moje.mdb", false);
  ASSERT_EQ(library_->getDictionary(), "moje.mdb");
  ASSERT_GT(library_->userAdd("nové", "{\\rtf1 nové}", false), 0);
  ASSERT_TRUE(fs::exists(book("moje.mdb-wal")));
  // Another program has it open too.
  clsUserDict other;
  // OpenDB takes the path without the .mdb extension and returns 0 on success.
  ASSERT_EQ(other.OpenDB(books_ + "/moje"), 0);
  auto m = manager();
  m->show();
  clickRow(*m, 2);
  answers_ = {true};
  // Called directly: it acts like the Smazat button on the current row, row 2.
  m->clearDict();
  EXPECT_TRUE(boxes_.empty());
  EXPECT_TRUE(m->changed());
  EXPECT_EQ(library_->count(), 3);
  // The library moves to another dictionary rather than being left with none current.
  EXPECT_NE(library_->getDictionary(), "moje.mdb");
  EXPECT_NE(library_->currentIndex(), -1);
  // The other program's changes no longer reach a file at that name.
  EXPECT_EQ(other.Add("pozdě", "{\\rtf1 x}", false), -1);
  other.CloseDB();
  // The manager, the other connection and the library are all closed before the files are checked,
  // because a close could write a journal or log back under the old name.
  m.reset();
  closeLibrary();
  for (const char* name : {"moje.mdb", "moje.mdb-wal", "moje.mdb-shm", "moje.mdb-journal"})
    EXPECT_FALSE(fs::exists(book(name))) << name;
}

// Without hooks, clearDict runs a real modal QMessageBox. The zero timer fires inside that box's
// own event loop, reads the box and answers No.
TEST_F(ManagerTest, DeleteQuestionIsARealYesNoBox) {
  ui::frmDicts real(*library_);  // the standard question box, no hooks
  real.show();
  clickRow(real, 2);
  std::string title, text, yes, no;
  // ASSERT_NE inside the lambda only returns from the lambda; the check after clearDict still
  // runs.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    title = box->windowTitle().toStdString();
    text = box->text().toStdString();
    yes = box->button(QMessageBox::Yes)->text().toStdString();
    no = box->button(QMessageBox::No)->text().toStdString();
    // No is the default button, so Enter does not delete.
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
    box->button(QMessageBox::No)->click();
  });
  real.clearDict();
  EXPECT_EQ(title, "Smazat slovník");
  EXPECT_EQ(text, "Opravdu chcete smazat slovník Střední Moje");
  EXPECT_EQ(yes, "Ano");
  EXPECT_EQ(no, "Ne");
  EXPECT_TRUE(fs::exists(book("moje.mdb")));
  EXPECT_FALSE(real.changed());
}

// A directory with content at the file's path cannot be removed as a file, so the delete fails
// whatever the user's rights.
TEST_F(ManagerTest, DeleteThatFailsIsReported) {
  auto m = manager();
  m->show();
  clickRow(*m, 2);
  // Something that cannot be unlinked takes the file's place (root may
  // delete read-only files, so a permission would not do).
  fs::remove(book("moje.mdb"));
  fs::create_directories(book("moje.mdb") + "/inside");
  answers_ = {true};
  m->clearDict();
  // A failed delete shows exactly one warning titled Chyba, whose text contains the fixed phrase;
  // more text may surround it.
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].icon, QMessageBox::Warning);
  EXPECT_EQ(boxes_[0].title, "Chyba");
  EXPECT_NE(boxes_[0].text.find("Slovník se nepodařilo smazat"), std::string::npos)
      << boxes_[0].text;
  EXPECT_TRUE(fs::exists(book("moje.mdb/inside")));
  // changed stays false when nothing was removed.
  EXPECT_FALSE(m->changed());
  EXPECT_EQ(library_->count(), 3);  // the scan leaves the directory out
}

TEST_F(ManagerTest, NewCreatesThroughFrmNewDictAndHighlights) {
  auto m = manager();
  // Storno in frmNewDict: nothing at all.
  host_.then([](QDialog& d) { ui::testing::click(d, "cmdCancel"); });
  QTest::mouseClick(button(*m, "cmdNew"), Qt::LeftButton);
  EXPECT_FALSE(m->changed());
  EXPECT_EQ(library_->count(), 4);

  // OK on the proposals.
  std::string proposedCopyright;
  host_.then([&](QDialog& d) {
    proposedCopyright = d.findChild<QLineEdit*>("txtCopyright")->text().toStdString();
    ui::testing::click(d, "cmdOK");
  });
  QTest::mouseClick(button(*m, "cmdNew"), Qt::LeftButton);
  // Both clicks opened frmNewDict through host_.
  EXPECT_EQ(host_.shown, (std::vector<std::string>{"frmNewDict", "frmNewDict"}));
  // The year is read when the test runs, so the expectation does not depend on a fixed year.
  EXPECT_EQ(proposedCopyright,
            "(c) Vaše jméno/společnost " + std::to_string(QDate::currentDate().year()));
  EXPECT_EQ(host_.notes, (std::vector<std::string>{"Slovník byl vytvořen"}));
  // The proposed file name is titulkr.mdb. The new row becomes current and shows the proposed long
  // name.
  EXPECT_TRUE(fs::exists(book("titulkr.mdb")));
  EXPECT_TRUE(m->changed());
  EXPECT_EQ(library_->count(), 5);
  EXPECT_EQ(currentKey(*m), "titulkr.mdb");
  EXPECT_EQ(m->list()->currentItem()->text(0).toStdString(), "Titul slovníku - dlouhá verze");
}

// OK after renaming rewrites the attributes, and the row stays current with the new name. A second
// manager on the same library then shows the stored name, and Storno there leaves changed false.
TEST_F(ManagerTest, EditRewritesAttributesAndKeepsTheRow) {
  auto m = manager();
  clickRow(*m, 2);
  std::string shownFile;
  host_.then([&](QDialog& d) {
    // The edit dialog shows the file name of the selected row.
    shownFile = d.findChild<QLabel*>("lblDBFilename")->text().toStdString();
    auto* name = d.findChild<QLineEdit*>("txtDictNameLong");
    name->clear();
    ui::testing::typeText(name, QStringLiteral("Nový dlouhý název"));
    ui::testing::click(d, "cmdOK");
  });
  QTest::mouseClick(button(*m, "cmdEdit"), Qt::LeftButton);
  EXPECT_EQ(shownFile, "moje.mdb");
  EXPECT_TRUE(host_.errors.empty());
  EXPECT_TRUE(m->changed());
  EXPECT_EQ(currentKey(*m), "moje.mdb");
  EXPECT_EQ(m->list()->currentItem()->text(0).toStdString(), "Nový dlouhý název");

  // Storno: the row and the flag as they were.
  auto again = manager();
  // selectKey and editDict are the direct forms of choosing a row and pressing Opravit.
  again->selectKey("moje.mdb");
  host_.then([](QDialog& d) { ui::testing::click(d, "cmdCancel"); });
  again->editDict();
  EXPECT_FALSE(again->changed());
  EXPECT_EQ(again->list()->currentItem()->text(0).toStdString(), "Nový dlouhý název");
}

// setInstallDialog replaces the install dialog with a function that drives frmInstall without
// showing it, installing a title prepared in a cd directory. The manager then catalogues the new
// file and selects it.
TEST_F(ManagerTest, InstallRescansAndHighlightsTheNewDictionary) {
  auto m = manager();
  const fs::path cd = root_ / "cd";
  fs::create_directories(cd);
  makeTitle(cd.string(), "nemcina.m14", "German", "Něm", {{"Haus", "dům"}});
  m->setInstallDialog([&](QWidget* owner, clsLibrary& library) {
    ui::frmInstall dialog(library, owner);
    dialog.setHooks(hooks());
    dialog.addPaths({QString::fromStdString(cd.string())});
    dialog.install();
    // Hands back the three values the manager reads after an install.
    return ui::InstallOutcome{dialog.installed(), dialog.installedFileName(), dialog.released()};
  });
  QTest::mouseClick(button(*m, "cmdInstall"), Qt::LeftButton);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_TRUE(m->changed());
  EXPECT_EQ(library_->count(), 5);
  EXPECT_EQ(currentKey(*m), "nemcina.m14");
  EXPECT_EQ(m->list()->currentItem()->text(0).toStdString(), "Dlouhý Něm");
}

// The button and F1 on the list both ask for the same page. The window is made active so the key
// reaches the list.
TEST_F(ManagerTest, OkCancelAndHelp) {
  auto m = manager();
  m->show();
  QTest::mouseClick(button(*m, "cmdHelp"), Qt::LeftButton);
  QApplication::setActiveWindow(m.get());
  m->list()->setFocus();
  QTest::keyClick(m->list(), Qt::Key_F1);
  EXPECT_EQ(helpPages_, (std::vector<std::string>{"frmDicts", "frmDicts"}));
  QTest::mouseClick(button(*m, "cmdOK"), Qt::LeftButton);
  // OK sets confirmed and hides the dialog. After reopening, Storno clears confirmed, and neither
  // button sets changed.
  EXPECT_TRUE(m->confirmed());
  EXPECT_FALSE(m->isVisible());
  m->show();
  QTest::mouseClick(button(*m, "cmdCancel"), Qt::LeftButton);
  EXPECT_FALSE(m->confirmed());
  EXPECT_FALSE(m->isVisible());
  EXPECT_FALSE(m->changed());
}

// The legacy file is a zeroed header followed by one entry. The import names the new dictionary
// cn0011.mdb and reports how many entries were converted.
TEST_F(ManagerTest, LegacyImportMakesUserDictionary) {
  auto m = manager();
  std::string old(legacy::kHeaderBytes, '\0');
  old += std::string("\x05") + "\xD4\x80\xB2\xAD" + "\x02" + "\x8A\xB7\x9F";  // "Haus": "dům"
  const std::string source = (root_ / "old.dat").string();
  writeFile(source, old);
  m->importLegacy(source);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].title, "Zpráva");
  EXPECT_EQ(boxes_[0].text, "Slovník cn0011.mdb byl vytvořen, převedeno hesel: 1.");
  EXPECT_EQ(currentKey(*m), "cn0011.mdb");
  EXPECT_TRUE(m->changed());
  // A second run would overwrite it: refused.
  m->importLegacy(source);
  // The refusal shows an error box, and the catalogue still holds five books: the four standard
  // ones plus the imported one.
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[1].title, "Chyba");
  EXPECT_EQ(library_->count(), 5);
}

}  // namespace
}  // namespace oru::testing
