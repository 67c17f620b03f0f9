// frmNewDict, frmEnglish and the New and Edit commands.
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <filesystem>
#include <fstream>

#include "lang/languages.h"
#include "userdict/ui/dictionary_commands.h"
#include "userdict/ui/frm_english.h"
#include "userdict/ui/frm_new_dict.h"
#include "userdict/ui/tests/ui_fixture.h"

namespace oru::ui::testing {
namespace {

namespace fs = std::filesystem;
using oru::testing::WidgetTest;

// Converts a UTF-8 literal to QString; the cases below hold letters such as 'ů' and 'Ž', which
// fromLatin1 would not read correctly.
QString text(const char* s) { return QString::fromUtf8(s); }

// One frmNewDict per test, built on a language list and a ScriptedHost, so the dialogs it opens
// and the errors it reports are recorded in host instead of being shown to a user.
class NewDictDialogTest : public WidgetTest {
 protected:
  // Finds a line edit of the dialog by its object name, e.g. "txtDictNameShort".
  QLineEdit* field(const char* name) { return dialog.field(QString::fromLatin1(name)); }
  // The name as the label shows it, with ".mdb". In new mode this differs from dialog.fileName(),
  // which has no extension.
  std::string shownFileName() { return dialog.fileNameLabel()->text().toStdString(); }

  clsLanguages languages;
  ScriptedHost host;
  // Declared after languages and host because members are initialised in declaration order, and
  // the dialog is given a reference to the one and a pointer to the other.
  frmNewDict dialog{languages, nullptr, &host};
};

// The cases show how the short title becomes a file name. Accents lose their marks ("Můj" gives
// "muj"). Spaces, dots and '!' drop out. '-', '_' and digits stay ("Ž-1_x" gives "z-1_x"). The
// result is lower case and shortened ("Titul krátce" gives "titulkr"). An input with nothing
// usable leaves an empty base, shown as ".mdb".
TEST_F(NewDictDialogTest, FileNameFollowsTheShortTitleWhileTyping) {
  dialog.show();
  struct Case {
    const char* typed;
    const char* shown;
  } cases[] = {
      {"M", "m.mdb"},
      {"Můj", "muj.mdb"},
      {"Můj slovník", "mujslov.mdb"},
      {"Titul krátce", "titulkr.mdb"},
      {"a b", "ab.mdb"},
      {"Ž-1_x", "z-1_x.mdb"},
      {"abc def gh", "abcdef.mdb"},
      {"  ..!", ".mdb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Clearing first makes each case start from an empty field instead of appending to the
    // previous text.
    field("txtDictNameShort")->clear();
    // typeText sends one key event per character, so the label is checked as it updates while
    // typing, accented letters included.
    typeText(field("txtDictNameShort"), text(c.typed));
    EXPECT_EQ(shownFileName(), c.shown);
    // fileName() has no extension in new mode, so ".mdb" is added before comparing.
    EXPECT_EQ(dialog.fileName() + ".mdb", c.shown);
  }
}

// In edit mode the name given to setFileName stays in the label and in fileName() while the short
// title changes.
TEST_F(NewDictDialogTest, EditModeKeepsTheStoredName) {
  dialog.setEditMode(true);
  dialog.setFileName("moje.mdb");
  dialog.show();
  typeText(field("txtDictNameShort"), text("Můj slovník"));
  EXPECT_EQ(shownFileName(), "moje.mdb");
  EXPECT_EQ(dialog.fileName(), "moje.mdb");
}

TEST_F(NewDictDialogTest, FieldsLimitsLanguagesAndWhatOkTakes) {
  const DictionaryInfo proposal = proposedUserDictionary(2031);
  EXPECT_EQ(proposal.copyright, "(c) Vaše jméno/společnost 2031");
  EXPECT_EQ(proposal.published, "2031");
  dialog.setValues(proposal);
  dialog.show();
  struct Limit {
    const char* field;
    int max;
  } limits[] = {{"txtDictNameLong", 64}, {"txtDictNameMedium", 40}, {"txtDictNameShort", 20},
                {"txtCopyright", 50},    {"txtCompany", 30},        {"txtVersion", 5},
                {"txtPublished", 4}};
  // Each field's maxLength must match its limit. For example, txtPublished allows 4 characters,
  // which fits a year such as "2031".
  for (const Limit& l : limits) EXPECT_EQ(field(l.field)->maxLength(), l.max) << l.field;
  EXPECT_EQ(field("txtDictNameLong")->text(), text("Titul slovníku - dlouhá verze"));
  EXPECT_EQ(shownFileName(), "titulkr.mdb");
  EXPECT_EQ(dialog.sourceLanguages()->currentData().toString(), QStringLiteral("English"));
  EXPECT_EQ(dialog.targetLanguages()->currentData().toString(), QStringLiteral("Czech"));
  // The source list holds one entry per language in clsLanguages, with the language name as item
  // data.
  EXPECT_EQ(dialog.sourceLanguages()->count(), languages.Counter());

  // Selecting by item data rather than by index keeps the test independent of list order.
  dialog.sourceLanguages()->setCurrentIndex(
      dialog.sourceLanguages()->findData(QStringLiteral("German")));
  field("txtVersion")->setText(QStringLiteral("2.0"));
  // OK sets dialogOK(). values() then returns the widgets' current contents: the chosen source
  // language, the edited version, and the English long title still at its proposed value.
  click(dialog, "cmdOK");
  EXPECT_TRUE(dialog.dialogOK());
  EXPECT_EQ(dialog.values().langSrc, "German");
  EXPECT_EQ(dialog.values().langDest, "Czech");
  EXPECT_EQ(dialog.values().version, "2.0");
  EXPECT_EQ(dialog.values().longNameEnglish, "Dictionary title - long");
}

// A source language not in clsLanguages must come back from values() unchanged after OK, not be
// replaced by an entry of the combo box.
TEST_F(NewDictDialogTest, AnUnknownLanguageOfAnExistingDictionaryIsKept) {
  DictionaryInfo info = proposedUserDictionary(2024);
  info.langSrc = "Klingon";
  dialog.setEditMode(true);
  dialog.setValues(info);
  dialog.show();
  click(dialog, "cmdOK");
  EXPECT_EQ(dialog.values().langSrc, "Klingon");
}

TEST_F(NewDictDialogTest, EmptyOrExistingFileNamesAreRefusedInTheDialog) {
  std::vector<std::string> asked;
  // The callback receives the base name without extension; only "moje" counts as taken. "Moje 2"
  // gives base "moje2", which passes.
  dialog.setNameTaken([&](const std::string& base) {
    asked.push_back(base);
    return base == "moje";
  });
  bool stored = false;
  // The store callback returns true, so OK can complete once both name checks pass.
  dialog.setStore([&](frmNewDict&) { return stored = true; });
  dialog.setValues(proposedUserDictionary(2024));
  dialog.show();

  // "!!" leaves no file name, so OK reports an error before the name-taken callback is ever
  // called.
  field("txtDictNameShort")->setText(QStringLiteral("!!"));
  click(dialog, "cmdOK");
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_NE(host.errors[0].find("nelze odvodit jméno souboru"), std::string::npos);
  field("txtDictNameShort")->setText(QStringLiteral("Moje"));
  click(dialog, "cmdOK");
  ASSERT_EQ(host.errors.size(), 2u);
  EXPECT_NE(host.errors[1].find("moje.mdb již existuje"), std::string::npos) << host.errors[1];
  // A refused OK keeps the dialog open with the user's input, and the store callback is not
  // called.
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(stored);

  field("txtDictNameShort")->setText(QStringLiteral("Moje 2"));
  click(dialog, "cmdOK");
  EXPECT_TRUE(stored);
  EXPECT_TRUE(dialog.dialogOK());
  // "!!" never reached the callback; only the two non-empty bases were checked.
  EXPECT_EQ(asked, (std::vector<std::string>{"moje", "moje2"}));
}

// Each cmdEnglish click opens frmEnglish through host. The first script changes a field and
// cancels; the second edits and confirms. Only the confirmed edit reaches values().
TEST_F(NewDictDialogTest, EnglishTitlesComeBackOnlyWithOk) {
  dialog.setValues(proposedUserDictionary(2024));
  dialog.show();
  // Scripts are used in the order they are queued, one per dialog shown.
  host.then([](QDialog& d) {
    auto& english = static_cast<frmEnglish&>(d);
    EXPECT_EQ(english.field(QStringLiteral("txtDictNameShortEnglish"))->text(),
              QStringLiteral("Title short"));
    english.field(QStringLiteral("txtDictNameShortEnglish"))->setText(QStringLiteral("Other"));
    click(d, "cmdCancel");
  });
  host.then([](QDialog& d) {
    auto& english = static_cast<frmEnglish&>(d);
    EXPECT_EQ(english.field(QStringLiteral("txtDictNameLongEnglish"))->maxLength(), 64);
    EXPECT_EQ(english.field(QStringLiteral("txtDictNameMediumEnglish"))->maxLength(), 40);
    EXPECT_EQ(english.field(QStringLiteral("txtDictNameShortEnglish"))->maxLength(), 20);
    english.field(QStringLiteral("txtDictNameShortEnglish"))->setText(QStringLiteral("Mine"));
    click(d, "cmdOK");
  });
  click(dialog, "cmdEnglish");
  // After Cancel the English short title keeps its proposed value.
  EXPECT_EQ(dialog.values().shortNameEnglish, "Title short");
  click(dialog, "cmdEnglish");
  EXPECT_EQ(dialog.values().shortNameEnglish, "Mine");
  EXPECT_EQ(host.shown, (std::vector<std::string>{"frmEnglish", "frmEnglish"}));
}

// Writes images under the build directory for inspection and asserts nothing. processEvents lets
// the dialog lay out and paint before grab().
TEST_F(NewDictDialogTest, Screenshots) {
  dialog.setValues(proposedUserDictionary(QDate::currentDate().year()));
  dialog.show();
  QApplication::processEvents();
  saveScreenshot(dialog, "frmNewDict");
  // frmEnglish is built directly, with no host, and filled through setTitles.
  frmEnglish english;
  english.setTitles("Dictionary title - long", "Dictionary title - medium", "Title short");
  english.show();
  QApplication::processEvents();
  saveScreenshot(english, "frmEnglish");
}

// ---- The New and Edit commands on a data root ---------------------------------------

class DictionaryCommandsTest : public LibraryWidgetTest {
 protected:
  // Runs the base fixture's SetUp, then creates the standard books and opens a library over them
  // before each test.
  void SetUp() override {
    LibraryWidgetTest::SetUp();
    makeStandardBooks();
    openLibrary();
  }
  // The books directory listing, sorted so that before/after comparisons do not depend on
  // directory order.
  std::vector<std::string> booksFiles() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(books_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  clsLanguages languages;
};

// Accepting every proposal creates "titulkr.mdb" and reports one note. The library is rescanned,
// so the new file has an index and its stored attributes equal the proposal for the current year.
TEST_F(DictionaryCommandsTest, NewWithTheProposalsCreatesTitulkr) {
  host.then([](QDialog& d) { click(d, "cmdOK"); });
  EXPECT_EQ(newUserDictionary(*library_, languages, nullptr, &host), "titulkr.mdb");
  EXPECT_EQ(host.notes, std::vector<std::string>{"Slovník byl vytvořen"});
  const int i = library_->getIndex("titulkr.mdb");
  ASSERT_GE(i, 0);  // the library was rescanned
  DictionaryInfo info;
  ASSERT_EQ(library_->GetUserDictAttr(i, info), 0);
  const std::string year = std::to_string(QDate::currentDate().year());
  EXPECT_EQ(info, proposedUserDictionary(QDate::currentDate().year()));
  EXPECT_EQ(info.published, year);
  EXPECT_EQ(info.langSrc, "English");
}

// userDictNameTaken matches a file name in any letter case ("MUJSLOV.MDB" for "mujslov") and also
// names the catalogue already holds ("moje").
TEST_F(DictionaryCommandsTest, ExistingNamesAreRefusedBeforeAnythingIsCreated) {
  // A file in the local directory in other letters, and a catalogue name.
  std::ofstream(books_ + "/MUJSLOV.MDB") << "not a dictionary";
  EXPECT_TRUE(userDictNameTaken(*library_, "mujslov"));
  EXPECT_TRUE(userDictNameTaken(*library_, "moje"));
  EXPECT_FALSE(userDictNameTaken(*library_, "novy"));

  const auto before = booksFiles();
  // The script enters a title whose base is taken, sees OK refused with the dialog still open,
  // then cancels. Cancel makes newUserDictionary return "".
  host.then([](QDialog& d) {
    auto& dialog = static_cast<frmNewDict&>(d);
    dialog.field(QStringLiteral("txtDictNameShort"))->setText(QString::fromUtf8("Můj slovník"));
    click(d, "cmdOK");
    EXPECT_TRUE(d.isVisible());
    click(d, "cmdCancel");
  });
  EXPECT_EQ(newUserDictionary(*library_, languages, nullptr, &host), "");
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_NE(host.errors[0].find("mujslov.mdb již existuje"), std::string::npos);
  EXPECT_TRUE(host.notes.empty());
  // No file was added to or removed from the books directory.
  EXPECT_EQ(booksFiles(), before);
}

TEST_F(DictionaryCommandsTest, AFailedCreationIsReportedAndLeavesNoFile) {
  const auto before = booksFiles();
  // The frmEnglish script is queued from inside the outer script, because that dialog opens only
  // when cmdEnglish is clicked in the running frmNewDict.
  host.then([this, &before](QDialog& d) {
    // The English short title cleared: the store refuses the empty name.
    host.then([](QDialog& english) {
      static_cast<frmEnglish&>(english).field(QStringLiteral("txtDictNameShortEnglish"))->clear();
      click(english, "cmdOK");
    });
    click(d, "cmdEnglish");
    click(d, "cmdOK");
    EXPECT_TRUE(d.isVisible());  // the user's input is still there
    // Checked while the dialog is still open: the refused store left no partial file behind.
    EXPECT_EQ(booksFiles(), before);
    click(d, "cmdCancel");
  });
  EXPECT_EQ(newUserDictionary(*library_, languages, nullptr, &host), "");
  EXPECT_EQ(host.errors, std::vector<std::string>{"Chyba při vytváření slovníku"});
  EXPECT_EQ(booksFiles(), before);
  // The library has no entry for the proposed name either.
  EXPECT_EQ(library_->getIndex("titulkr.mdb"), -1);
}

// Edit rewrites the attributes in the existing file. A new short title "Nové" does not rename it
// to "nove.mdb".
TEST_F(DictionaryCommandsTest, EditRewritesTheAttributesAndKeepsTheFile) {
  const int i = library_->getIndex("moje.mdb");
  host.then([](QDialog& d) {
    auto& dialog = static_cast<frmNewDict&>(d);
    // Edit mode shows the stored file name and the stored titles, not a name derived from the
    // title.
    EXPECT_EQ(dialog.fileNameLabel()->text(), QStringLiteral("moje.mdb"));
    EXPECT_EQ(dialog.field(QStringLiteral("txtDictNameShort"))->text(), QStringLiteral("Moje"));
    dialog.field(QStringLiteral("txtDictNameShort"))->setText(QStringLiteral("Nové"));
    click(d, "cmdOK");
  });
  EXPECT_TRUE(editUserDictionary(*library_, languages, i, nullptr, &host));
  // The index is looked up again after the edit instead of reusing i.
  const int j = library_->getIndex("moje.mdb");
  ASSERT_GE(j, 0);
  EXPECT_EQ(library_->GetShortName(j), "Nové");
  EXPECT_EQ(library_->getIndex("nove.mdb"), -1);

  // An empty title is refused by the store: the dialog stays with the input.
  host.then([](QDialog& d) {
    static_cast<frmNewDict&>(d).field(QStringLiteral("txtDictNameLong"))->clear();
    click(d, "cmdOK");
    EXPECT_TRUE(d.isVisible());
    click(d, "cmdCancel");
  });
  // After the store refuses an empty long title and the user cancels, editUserDictionary returns
  // false, reports one error, and the earlier short title "Nové" is kept.
  EXPECT_FALSE(editUserDictionary(*library_, languages, j, nullptr, &host));
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_NE(host.errors[0].find("nepodařilo uložit"), std::string::npos);
  EXPECT_EQ(library_->GetShortName(library_->getIndex("moje.mdb")), "Nové");
}

}  // namespace
}  // namespace oru::ui::testing
