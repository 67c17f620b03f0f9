// The dictionary information dialog.
#include "dialogs/frm_dict_info.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "dialogs/tests/dict_dialogs_fixture.h"

namespace oru::testing {
namespace {

// Writes two extra titles and a user dictionary into books_ before the library opens, so the
// catalogue scan includes all three. Each test then opens the dialog on one of them by key.
class InfoTest : public DictDialogsTest {
 protected:
  void SetUp() override {
    // The base SetUp goes first: it starts the application and the library fixture that books_ and
    // openLibrary belong to.
    DictDialogsTest::SetUp();
    // One topic with one keyword pointing at it is enough to make a writable title. The same
    // source is written twice, with only the info text changed.
    titlec::TitleSource t;
    t.sourceLanguage = "German";
    t.topics.push_back({"Haus", "dům"});
    t.keywords.push_back({"0", "Haus", 0, 0});
    // Every key the dialog shows gets its own value, so each label can be matched to exactly one
    // key.
    t.baggage["info.txt"] = titlec::makeInfoText({{"longtitle", "Velký německo-český slovník"},
                                                  {"title", "Německo-český"},
                                                  {"shorttitle", "NČ"},
                                                  {"source", "German"},
                                                  {"dest", "Czech"},
                                                  {"copyright", "(c) Telvan 2001"},
                                                  {"author", "Telvan s.r.o."},
                                                  {"version", "6.0"},
                                                  {"published", "2001"},
                                                  {"www", "www.telvan.cz"},
                                                  {"e-mail", "info@telvan.cz"}});
    std::string error;
    // writeTitle returns 0 on success and fills error otherwise. ASSERT stops the set-up, so no
    // test runs against a missing book.
    ASSERT_EQ(titlec::writeTitle(t, book("nc.m14"), error), 0) << error;
    // The second title has a long title only: no languages, version or addresses.
    // NoLanguagesShowASlash relies on this.
    t.baggage["info.txt"] = titlec::makeInfoText({{"longtitle", "Bez jazyků"}});
    ASSERT_EQ(titlec::writeTitle(t, book("zz.m14"), error), 0) << error;
    makeUserDict(books_, "moje", "English", "Moje", {{"cat", "kočka"}});
    // Opened last, so the scan sees nc.m14, zz.m14 and moje.mdb.
    openLibrary();
  }
  // Builds the dialog on the catalogue index of name; a negative index means the name was not
  // catalogued. Hooks are set before show, so help requests land in helpPages_ rather than a help
  // viewer.
  std::unique_ptr<ui::frmDictInfo> info(const std::string& name) {
    const int i = library_->getIndex(name);
    EXPECT_GE(i, 0) << name;
    auto d = std::make_unique<ui::frmDictInfo>(*library_, i);
    d->setHooks(hooks());
    d->show();
    return d;
  }
  // Gives "" for a missing label after the EXPECT has already failed, so the remaining checks
  // still run.
  static std::string label(const QWidget& d, const char* name) {
    const auto* l = d.findChild<QLabel*>(QString::fromLatin1(name));
    EXPECT_NE(l, nullptr) << name;
    return l ? l->text().toStdString() : "";
  }
  // isVisible is true only while the dialog itself is shown, which info() does.
  static bool shown(const QWidget& d, const char* name) {
    return d.findChild<QLabel*>(QString::fromLatin1(name))->isVisible();
  }
};

// Checks every caption and value of the full title, the link markup built from bare addresses, and
// the buttons: Help asks for the page named after the dialog, and Zavřít hides it.
TEST_F(InfoTest, TitleShowsEveryFieldAndLinks) {
  auto d = info("nc.m14");
  screenshot(*d, "frmDictInfo_title");
  EXPECT_EQ(d->windowTitle().toStdString(), "Informace");
  EXPECT_EQ(label(*d, "lblCaption"), "Informace o slovníku");
  EXPECT_EQ(label(*d, "lblSubCaption"),
            "V tomto dialogu můžete získat informace o vybraném slovníku  jeho aktuální verzi, "
            "autorech a dalších vlastnostech.");
  // Pairs of object name and expected text, kept verbatim: the double space in the subcaption
  // above and the space before most colons are part of the captions.
  const std::vector<std::pair<const char*, std::string>> fields = {
      {"lblDictNameLongCaption", "Název slovníku :"},
      {"lblDictNameLong", "Velký německo-český slovník"},
      {"lblVersionCaption", "Verze slovníku :"},
      {"lblVersion", "6.0"},
      {"lblPublishedCaption", "Vydání:"},
      {"lblPublished", "2001"},
      {"lblLanguagesCaption", "Jazykový směr :"},
      {"lblLanguages", "Německo/Český"},
      {"lblCopyrightCaption", "Copyright :"},
      {"lblCopyright", "(c) Telvan 2001"},
      {"lblCompanyCaption", "Autor/autoři :"},
      {"lblCompany", "Telvan s.r.o."},
      {"lblWWWcaption", "WWW :"},
      {"lblWWW", "<a href=\"http://www.telvan.cz\">www.telvan.cz</a>"},
      {"lblEmailCaption", "E-mail :"},
      {"lblEmail", "<a href=\"mailto:info@telvan.cz\">info@telvan.cz</a>"},
  };
  for (const auto& [name, text] : fields) EXPECT_EQ(label(*d, name), text) << name;
  // With both addresses present, both contact rows are visible, captions included.
  for (const char* name : {"lblWWWcaption", "lblWWW", "lblEmailCaption", "lblEmail"})
    EXPECT_TRUE(shown(*d, name)) << name;
  // Link clicks are handed to the system browser by the label itself.
  EXPECT_TRUE(d->findChild<QLabel*>("lblWWW")->openExternalLinks());
  for (const auto& [name, text] : std::vector<std::pair<const char*, const char*>>{
           {"cmdOK", "Zavřít"}, {"cmdCancel", "Storno"}, {"cmdHelp", "Nápověda"}})
    EXPECT_EQ(d->findChild<QPushButton*>(name)->text().toStdString(), text);
  // The click goes through the real button, so the button-to-help connection is exercised too.
  QTest::mouseClick(d->findChild<QPushButton*>("cmdHelp"), Qt::LeftButton);
  EXPECT_EQ(helpPages_, (std::vector<std::string>{"frmDictInfo"}));
  QTest::mouseClick(d->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
  EXPECT_FALSE(d->isVisible());
}

// A user dictionary has no web or mail address: both contact rows are hidden and their values are
// empty. The other values are whatever makeUserDict stored for the name Moje.
TEST_F(InfoTest, UserDictionaryHasNoContactRows) {
  auto d = info("moje.mdb");
  screenshot(*d, "frmDictInfo_user");
  EXPECT_EQ(label(*d, "lblDictNameLong"), "Dlouhý Moje");
  EXPECT_EQ(label(*d, "lblVersion"), "1.0");
  EXPECT_EQ(label(*d, "lblPublished"), "2024");
  EXPECT_EQ(label(*d, "lblLanguages"), "Anglicko/Český");
  EXPECT_EQ(label(*d, "lblCopyright"), "(c) Moje");
  for (const char* name : {"lblWWWcaption", "lblWWW", "lblEmailCaption", "lblEmail"})
    EXPECT_FALSE(shown(*d, name)) << name;
  EXPECT_EQ(label(*d, "lblWWW"), "");
  EXPECT_EQ(label(*d, "lblEmail"), "");
}

// With no source or destination language, the direction is two empty names around the slash. A
// title keeps its contact rows even when they are empty, unlike a user dictionary.
TEST_F(InfoTest, NoLanguagesShowASlash) {
  auto d = info("zz.m14");
  EXPECT_EQ(label(*d, "lblDictNameLong"), "Bez jazyků");
  EXPECT_EQ(label(*d, "lblLanguages"), "/");
  EXPECT_EQ(label(*d, "lblWWW"), "");  // a title without address: empty, still a row
  EXPECT_TRUE(shown(*d, "lblWWWcaption"));
}

TEST(InfoLinks, OnlyWebAndMailAddressesBecomeLinks) {
  const std::vector<std::pair<const char*, const char*>> web = {
      {"www.telvan.cz", "http://www.telvan.cz"},
      {" https://telvan.cz/oru ", "https://telvan.cz/oru"},
      {"HTTP://telvan.cz", "HTTP://telvan.cz"},
      {"javascript:alert(1)", ""},
      {"file:///etc/passwd", ""},
      {"ftp://telvan.cz", ""},
      {"telvan", ""},
      {"www.telvan.cz\" onclick=\"x", ""},
      {"", ""},
  };
  for (const auto& [in, out] : web)
    EXPECT_EQ(ui::frmDictInfo::webLink(QString::fromUtf8(in)).toStdString(), out) << in;
  // A plain address gains mailto:, and an existing mailto: is not doubled. A domain without a dot,
  // a missing @, a space in the local part or a query part all give "".
  const std::vector<std::pair<const char*, const char*>> mail = {
      {"info@telvan.cz", "mailto:info@telvan.cz"},
      {"mailto:info@telvan.cz", "mailto:info@telvan.cz"},
      {"info@telvan", ""},
      {"telvan.cz", ""},
      {"a b@telvan.cz", ""},
      {"info@telvan.cz?subject=x", ""},
  };
  for (const auto& [in, out] : mail)
    EXPECT_EQ(ui::frmDictInfo::mailLink(QString::fromUtf8(in)).toStdString(), out) << in;
}

}  // namespace
}  // namespace oru::testing
