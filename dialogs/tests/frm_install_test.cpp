// The installation dialog: what it shows of the files offered, and copies
// into the local dictionary directory.
#include "dialogs/frm_install.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>

#include "dialogs/tests/dict_dialogs_fixture.h"
#include "testsupport/stardict_fixture.h"

namespace oru::testing {
namespace {

namespace fs = std::filesystem;

class InstallDialogTest : public DictDialogsTest {
 protected:
  void SetUp() override {
    DictDialogsTest::SetUp();
    makeStandardBooks();
    openLibrary();
    // The source folder is a sibling of the books folder, so a test can compare each installed
    // copy with its source and can see that nothing was written into the books folder.
    cd_ = root_ / "cd";
    fs::create_directories(cd_);
  }
  std::string cd(const std::string& name) const { return (cd_ / name).string(); }
  // The fixture's hooks catch the dialog's message boxes and questions, which the tests then read
  // through boxes_ and questions_ and answer through answers_.
  std::unique_ptr<ui::frmInstall> dialog() {
    auto d = std::make_unique<ui::frmInstall>(*library_);
    d->setHooks(hooks());
    return d;
  }
  // A CD: a German title of many topics, a user dictionary, a damaged title.
  void makeCd() {
    // The bulky content is 3000 topics of 300 characters each, about 900,000 bytes of text, so the
    // copy and the check have real work to do.
    Entries many;
    for (int i = 0; i < 3000; ++i)
      many.push_back({"wort" + std::to_string(i), std::string(300, 'x')});
    makeTitle(cd_.string(), "nemcina.m14", "German", "Něm", many);
    makeUserDict(cd_.string(), "slovicka", "English", "Slovíčka", {{"dog", "pes"}});
    // The damaged title gets the same content as the good one, so the damage written below is the
    // only difference between them.
    makeTitle(cd_.string(), "vadny.m14", "English", "Vadný", many);
    std::string bytes = readFile(cd("vadny.m14"));
    // This overwrites 8192 bytes with 'Z', starting at the middle of the file, and leaves the
    // start of the file untouched. For a 1,000,000-byte file that is bytes 500,000 to 508,191. The
    // file must be at least 16,384 bytes long to stay in range, and the 3000 topics ensure that.
    for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 8192; ++i) bytes[i] = 'Z';
    writeFile(cd("vadny.m14"), bytes);
  }
  // The result holds five strings, from columns 0, 1, 2, 3 and 5, in that order, which is the
  // shape the expected vectors use.
  static std::vector<std::string> row(const ui::frmInstall& d, int r) {
    std::vector<std::string> out;
    const QTreeWidgetItem* item = d.list()->topLevelItem(r);
    for (int c = 0; c < 6; ++c) {
      if (c == 4) continue;  // the size depends on the page layout
      out.push_back(item->text(c).toStdString());
    }
    return out;
  }
  // The names are sorted so that comparing a listing taken before a step with one taken after does
  // not depend on the order the directory is iterated in.
  std::vector<std::string> booksListing() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(books_)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path cd_;
};

TEST_F(InstallDialogTest, ShowsWhatEachFileIsAndOffersOnlyUsableOnes) {
  makeCd();
  // This file has a .mdb name but text inside. It is expected to be typed as a user dictionary by
  // its name and then flagged as "není slovník".
  writeFile(cd("zmatek.mdb"), "not a database");
  auto d = dialog();
  d->addPaths({QString::fromStdString(cd_.string())});
  screenshot(*d, "frmInstall");
  EXPECT_EQ(d->windowTitle().toStdString(), "Instalace slovníků");
  // The rows come in file-name order. Only rows 0 and 1 read as dictionaries, so only they show a
  // long name and a language pair.
  ASSERT_EQ(d->list()->topLevelItemCount(), 4);
  EXPECT_EQ(row(*d, 0), (std::vector<std::string>{"nemcina.m14", "Dlouhý Něm", "Německo/Český",
                                                  "slovníkový titul", ""}));
  EXPECT_EQ(row(*d, 1), (std::vector<std::string>{"slovicka.mdb", "Dlouhý Slovíčka",
                                                  "Anglicko/Český", "uživatelský slovník", ""}));
  EXPECT_EQ(row(*d, 2),
            (std::vector<std::string>{"vadny.m14", "", "", "slovníkový titul", "poškozený"}));
  EXPECT_EQ(row(*d, 3), (std::vector<std::string>{"zmatek.mdb", "", "", "uživatelský slovník",
                                                  "není slovník"}));
  // A usable row is ticked, checkable and enabled. The damaged file and the non-dictionary must be
  // unticked and disabled, so the user cannot choose them.
  for (int r = 0; r < 4; ++r) {
    const QTreeWidgetItem* item = d->list()->topLevelItem(r);
    const bool usable = r < 2;
    EXPECT_EQ(item->checkState(0), usable ? Qt::Checked : Qt::Unchecked) << r;
    EXPECT_EQ(bool(item->flags() & Qt::ItemIsUserCheckable), usable) << r;
    EXPECT_EQ(bool(item->flags() & Qt::ItemIsEnabled), usable) << r;
  }
  EXPECT_NE(d->list()->topLevelItem(2)->toolTip(0).toStdString().find("poškozený"),
            std::string::npos);
  // The same folder again adds nothing.
  d->addPaths({QString::fromStdString(cd_.string()), QString::fromStdString(cd("vadny.m14"))});
  EXPECT_EQ(d->list()->topLevelItemCount(), 4);
  EXPECT_TRUE(boxes_.empty());
  // A folder without dictionaries is a note.
  fs::create_directories(root_ / "empty");
  // A folder with no dictionaries yields exactly one message box, titled "Zpráva", and no rows.
  d->addPaths({QString::fromStdString((root_ / "empty").string())});
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].title, "Zpráva");
}

TEST_F(InstallDialogTest, InstallsTickedFilesAndCloses) {
  makeCd();
  auto d = dialog();
  d->show();
  d->addPaths({QString::fromStdString(cd_.string())});
  // The user dictionary stays unticked.
  d->list()->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
  int64_t lastCopied = 0, total = 0;
  bool barShown = false;
  // The hook keeps the last values it was given and checks that the progress bar is visible while
  // copying. A screenshot is taken only if a report lands exactly on 1 MiB copied.
  d->setProgressHook([&](int64_t copied, int64_t all) {
    lastCopied = copied;
    total = all;
    barShown = d->findChild<QWidget*>("prgCopy")->isVisible();
    if (copied == (1 << 20)) screenshot(*d, "frmInstall_copying");
  });
  QTest::mouseClick(d->findChild<QPushButton*>("cmdInstall"), Qt::LeftButton);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_TRUE(d->installed());
  EXPECT_EQ(d->installedFileName(), "nemcina.m14");
  EXPECT_FALSE(d->released());
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_FALSE(d->isVisible());
  EXPECT_TRUE(barShown);
  // The total equals the source file's size, and the last report reaches that total, so the
  // progress is counted in bytes copied.
  EXPECT_EQ(total, static_cast<int64_t>(fs::file_size(cd("nemcina.m14"))));
  EXPECT_EQ(lastCopied, total);
  EXPECT_EQ(readFile(book("nemcina.m14")), readFile(cd("nemcina.m14")));
  EXPECT_FALSE(fs::exists(book("slovicka.mdb")));
  // Column 5 is the status column. After a successful copy it reads "nainstalován".
  EXPECT_EQ(d->list()->topLevelItem(0)->text(5).toStdString(), "nainstalován");
}

TEST_F(InstallDialogTest, ExistingNameAsksBeforeReplacing) {
  // moje.mdb already exists in the books folder as one of the standard books, so installing this
  // file from the source folder clashes with it.
  makeUserDict(cd_.string(), "moje", "English", "Jiná moje", {{"cat", "kočka"}});
  const std::string before = readFile(book("moje.mdb"));
  auto d = dialog();
  d->addPaths({QString::fromStdString(cd("moje.mdb"))});

  // The first answer is "no": install() returns false, the existing file keeps its bytes, and the
  // library still holds 4 dictionaries with nothing released.
  answers_ = {false};
  EXPECT_FALSE(d->install());
  ASSERT_EQ(questions_.size(), 1u);
  EXPECT_EQ(questions_[0].text, "Slovník moje.mdb už ve složce slovníků je. Nahradit?");
  EXPECT_EQ(readFile(book("moje.mdb")), before);
  EXPECT_FALSE(d->released());
  EXPECT_EQ(library_->count(), 4);

  // The answer "yes" makes the dialog release the open dictionary before it overwrites the file.
  // Rescan(1) then picks up the new short name.
  answers_ = {true};
  EXPECT_TRUE(d->install());
  EXPECT_TRUE(boxes_.empty()) << boxes_[0].text;
  EXPECT_TRUE(d->released());  // the open dictionary was closed first
  EXPECT_EQ(readFile(book("moje.mdb")), readFile(cd("moje.mdb")));
  library_->Rescan(1);
  EXPECT_EQ(library_->GetShortName(library_->getIndex("moje.mdb")), "Jiná moje");
}

TEST_F(InstallDialogTest, CancelDuringCopyLeavesNothingAndStaysOpen) {
  makeCd();
  const std::vector<std::string> before = booksListing();
  auto d = dialog();
  d->show();
  d->addPaths({QString::fromStdString(cd("nemcina.m14"))});
  // The hook clicks "Storno" on every progress report. The first click is enough to stop the copy.
  d->setProgressHook([&](int64_t, int64_t) {
    // "Storno" while copying stops the copy, not the dialog.
    QTest::mouseClick(d->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
  });
  EXPECT_FALSE(d->install());
  EXPECT_FALSE(d->installed());
  EXPECT_TRUE(d->isVisible());
  // An unchanged listing shows that the stopped copy left no partial file in the books folder.
  EXPECT_EQ(booksListing(), before);
  EXPECT_EQ(d->list()->topLevelItem(0)->text(5).toStdString(), "přerušeno");
  EXPECT_FALSE(d->findChild<QWidget*>("prgCopy")->isVisible());
  // Now "Storno" closes.
  QTest::mouseClick(d->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
  EXPECT_FALSE(d->isVisible());
}

// A CD with a dictd dictionary that does not name its languages and a
// StarDict dictionary that does (in a folder of its own).
void makeForeignCd(const fs::path& cd, int entries = 3) {
  // The headwords are word100000, word100001 and so on. The dictd files are written under the base
  // name "tajemny", which the dialog lists as tajemny.index.
  DictdFixture d;
  for (int i = 0; i < entries; ++i)
    d.entries.push_back({"word" + std::to_string(100000 + i), "slovo " + std::to_string(i)});
  d.write((cd / "tajemny").string());
  fs::create_directories(cd / "zoo");
  StarDictFixture f;
  f.bookname = "Zoo";
  // The "en-cs" language tag is what gives this dictionary the Anglicko/Český column shown by the
  // dialog.
  f.extraInfo = {{"lang", "en-cs"}};
  f.add("cat", StarDictFixture::field('h', "<b>kočka</b>"));
  f.synonyms = {{"kitty", 0}};
  f.write((cd / "zoo" / "zoo").string());
}

TEST_F(InstallDialogTest, CompilesForeignDictionariesAskingForMissingLanguages) {
  makeForeignCd(cd_);
  auto d = dialog();
  d->show();
  d->addPaths({QString::fromStdString(cd_.string())});
  ASSERT_EQ(d->list()->topLevelItemCount(), 2);
  EXPECT_EQ(row(*d, 0), (std::vector<std::string>{"tajemny.index", "tajemny", "neuvedeno",
                                                  "slovník dictd (převede se)", ""}));
  EXPECT_EQ(row(*d, 1), (std::vector<std::string>{"zoo.ifo", "Zoo", "Anglicko/Český",
                                                  "slovník StarDict (převede se)", ""}));
  screenshot(*d, "frmInstall_foreign");
  std::vector<std::string> asked;
  // Only the dictd file is asked about, because the StarDict one names its languages. The chooser
  // mixes a code ("de") with a name ("Czech"), and the library later reports German, so both forms
  // are accepted.
  d->setLanguageChooser([&](const InstallCandidate& c, std::string& src, std::string& dest) {
    asked.push_back(c.sourceName);
    src = "de";
    dest = "Czech";
    return true;
  });
  QTest::mouseClick(d->findChild<QPushButton*>("cmdInstall"), Qt::LeftButton);
  EXPECT_TRUE(boxes_.empty()) << boxes_[0].text;
  EXPECT_EQ(asked, (std::vector<std::string>{"tajemny.index"}));
  // Both foreign dictionaries are converted and installed as .m14 titles under their base names.
  EXPECT_EQ(d->installedFiles(), (std::vector<std::string>{"tajemny.m14", "zoo.m14"}));
  EXPECT_EQ(d->result(), QDialog::Accepted);
  library_->Rescan(1);
  const int t = library_->getIndex("tajemny.m14");
  ASSERT_GE(t, 0);
  EXPECT_EQ(library_->GetLangSrc(t), "German");
  ASSERT_GE(library_->getIndex("zoo.m14"), 0);
}

TEST_F(InstallDialogTest, DecliningTheLanguagesInstallsNothingOfThatDictionary) {
  makeForeignCd(cd_);
  auto d = dialog();
  // A path typed into the dialog's field is added with Enter.
  auto* field = d->findChild<QLineEdit*>("txtPath");
  ASSERT_NE(field, nullptr);
  QTest::keyClicks(field, QString::fromStdString(cd("tajemny.index")));
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_EQ(d->list()->topLevelItemCount(), 1);
  EXPECT_TRUE(field->text().isEmpty());
  // Declining the languages drops that dictionary: install() fails, the row reads "bez jazyků",
  // and no .m14 file is written.
  d->setLanguageChooser([](const InstallCandidate&, std::string&, std::string&) { return false; });
  EXPECT_FALSE(d->install());
  EXPECT_EQ(d->list()->topLevelItem(0)->text(5).toStdString(), "bez jazyků");
  EXPECT_FALSE(fs::exists(book("tajemny.m14")));
}

// The language question itself: the language table's languages, or a
// language typed in.
TEST_F(InstallDialogTest, LanguageQuestionOffersTheLanguageTable) {
  makeForeignCd(cd_);
  auto d = dialog();
  d->addPaths({QString::fromStdString(cd("tajemny.index"))});
  bool seen = false;
  // A zero timer fires only once the modal language dialog opened inside install() runs its event
  // loop, so the lambda can inspect that dialog and press its OK button.
  QTimer::singleShot(0, [&] {
    QWidget* q = QApplication::activeModalWidget();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->objectName().toStdString(), "frmInstallLanguages");
    auto* src = q->findChild<QComboBox*>("cboLangSrc");
    auto* dest = q->findChild<QComboBox*>("cboLangDest");
    ASSERT_TRUE(src && dest);
    // The source box holds the 4 languages of the language table and starts on Anglicko, with
    // Český as the destination. Typing "fr" into the editable destination box must turn into
    // French.
    EXPECT_EQ(src->count(), 4);
    EXPECT_EQ(src->currentText().toStdString(), "Anglicko");
    EXPECT_EQ(dest->currentText().toStdString(), "Český");
    src->setCurrentIndex(src->findText(QStringLiteral("Německo")));
    dest->setEditText(QStringLiteral("fr"));
    screenshot(*q, "frmInstallLanguages");
    seen = true;
    q->findChild<QPushButton*>("cmdOK")->click();
  });
  EXPECT_TRUE(d->install());
  EXPECT_TRUE(seen);
  library_->Rescan(1);
  const int t = library_->getIndex("tajemny.m14");
  ASSERT_GE(t, 0);
  EXPECT_EQ(library_->GetLangSrc(t), "German");
  EXPECT_EQ(library_->GetLangDest(t), "French");
}

TEST_F(InstallDialogTest, StornoStopsACompile) {
  // With 9000 entries the compile reports progress with done > 0 before it ends, and the hook
  // cancels on the first such report.
  makeForeignCd(cd_, 9000);
  const std::vector<std::string> before = booksListing();
  auto d = dialog();
  d->show();
  d->addPaths({QString::fromStdString(cd("tajemny.index"))});
  d->setLanguageChooser([](const InstallCandidate&, std::string& src, std::string& dest) {
    src = "English";
    dest = "Czech";
    return true;
  });
  d->setProgressHook([&](int64_t done, int64_t) {
    if (done > 0) QTest::mouseClick(d->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
  });
  EXPECT_FALSE(d->install());
  EXPECT_EQ(booksListing(), before);
  EXPECT_EQ(d->list()->topLevelItem(0)->text(5).toStdString(), "přerušeno");
  EXPECT_TRUE(d->isVisible());
}

TEST_F(InstallDialogTest, NothingTickedInstallsNothing) {
  auto d = dialog();
  // A path that does not exist still gets a row, with the status "nelze přečíst". Nothing is
  // ticked, so the install button is disabled and install() returns false.
  d->addPaths({QString::fromStdString(cd("missing.m14"))});
  ASSERT_EQ(d->list()->topLevelItemCount(), 1);
  EXPECT_EQ(d->list()->topLevelItem(0)->text(5).toStdString(), "nelze přečíst");
  EXPECT_FALSE(d->findChild<QPushButton*>("cmdInstall")->isEnabled());
  EXPECT_FALSE(d->install());
  EXPECT_FALSE(d->installed());
}

}  // namespace
}  // namespace oru::testing
