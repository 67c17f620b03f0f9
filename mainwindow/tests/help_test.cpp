// The help: every help id and every link of every page leads to a page and
// an anchor that exist, the query examples are queries the engine accepts,
// the search finds words across pages, and F1 in the main window and in each
// dialog opens that window's page.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextCursor>
#include <functional>

#include "mainwindow/help_topics.h"
#include "mainwindow/help_window.h"
#include "mainwindow/tests/window_fixture.h"
#include "titles/engine/fulltext_query.h"
#include "titles/engine/mvengine.h"
#include "userdict/format.h"
#include "userdict/userdict.h"

namespace oru::ui::testing {
namespace {

QString pageSource(const QString& page) {
  QFile file(helpFolder() + QLatin1Char('/') + page);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

QSet<QString> anchorsOf(const QString& html) {
  QSet<QString> anchors;
  static const QRegularExpression name(QStringLiteral(R"re(<a name="([^"]+)")re"));
  for (const auto& m : name.globalMatch(html)) anchors.insert(m.captured(1));
  return anchors;
}

// "page.html#anchor" (or "#anchor" within from): empty when it resolves,
// else what is wrong.
QString brokenTarget(const QString& target, const QString& from) {
  const int hash = target.indexOf(QLatin1Char('#'));
  QString page = hash < 0 ? target : target.left(hash);
  const QString anchor = hash < 0 ? QString() : target.mid(hash + 1);
  if (page.isEmpty()) page = from;
  if (!helpPages().contains(page)) return QStringLiteral("no page ") + page;
  const QString html = pageSource(page);
  if (html.isEmpty()) return QStringLiteral("page not in the resource: ") + page;
  if (!anchor.isEmpty() && !anchorsOf(html).contains(anchor))
    return QStringLiteral("no anchor ") + anchor + QStringLiteral(" in ") + page;
  return {};
}

TEST(HelpPages, EveryHelpIdAndEveryLinkLeadsToAPageAndAnchor) {
  HelpWindow window;  // loads the resource
  // The resource holds exactly the listed pages.
  QStringList files = QDir(helpFolder()).entryList(QDir::Files);
  QStringList pages = helpPages();
  files.sort();
  pages.sort();
  EXPECT_EQ(files, pages);

  QSet<QString> ids;
  for (const HelpTopic& t : helpTopics()) {
    EXPECT_FALSE(ids.contains(QString::fromUtf8(t.id))) << "twice: " << t.id;
    ids.insert(QString::fromUtf8(t.id));
    EXPECT_EQ(brokenTarget(helpPageFor(QString::fromUtf8(t.id)), QString()), QString()) << t.id;
  }
  EXPECT_EQ(helpPageFor(QStringLiteral("neznamy")), QStringLiteral("index.html"));

  static const QRegularExpression href(QStringLiteral(R"re(href="([^"]*)")re"));
  static const QRegularExpression title(QStringLiteral("<title>[^<]+</title>"));
  QSet<QString> linkedFromContents;
  int links = 0;
  for (const QString& page : helpPages()) {
    const QString html = pageSource(page);
    EXPECT_TRUE(title.match(html).hasMatch()) << page.toStdString();
    for (const auto& m : href.globalMatch(html)) {
      const QString target = m.captured(1);
      if (target.startsWith(QLatin1String("http")) || target.startsWith(QLatin1String("mailto:")))
        continue;
      ++links;
      EXPECT_EQ(brokenTarget(target, page), QString())
          << page.toStdString() << " -> " << target.toStdString();
      if (page == QLatin1String("index.html")) linkedFromContents.insert(target.section('#', 0, 0));
    }
  }
  EXPECT_GT(links, 50);
  // Every page can be reached from the contents.
  for (const QString& page : helpPages()) {
    if (page == QLatin1String("index.html")) continue;
    EXPECT_TRUE(linkedFromContents.contains(page)) << page.toStdString();
  }
}

// The examples of the query page are queries that the full-text engine
// accepts; the example of a faulty query is refused.
TEST(HelpPages, QueryExamplesAreQueriesTheEngineAccepts) {
  HelpWindow window;
  const QString html = pageSource(QStringLiteral("dotazy.html"));
  const int first = html.indexOf(QStringLiteral(R"(<a name="slova">)"));
  const int errors = html.indexOf(QStringLiteral(R"(<a name="chyby">)"));
  ASSERT_GT(first, 0);
  ASSERT_GT(errors, first);
  // Every query written on the page before its section on faulty queries.
  static const QRegularExpression code(QStringLiteral("<tt>([^<]+)</tt>"));
  int checked = 0;
  for (const auto& m : code.globalMatch(html.mid(first, errors - first))) {
    const std::string query = m.captured(1).toStdString();
    std::string fts;
    int32_t at = -1;
    EXPECT_EQ(oru::mv::translateQuery(query, 0, 8, fts, at), oru::mv::kErrNone)
        << query << " at " << at;
    EXPECT_FALSE(fts.empty()) << query;
    ++checked;
  }
  EXPECT_GE(checked, 20);
  std::string fts;
  int32_t at = -1;
  EXPECT_NE(oru::mv::translateQuery("dog AND", 0, 8, fts, at), oru::mv::kErrNone);
  EXPECT_NE(oru::mv::translateQuery("\"in front of", 0, 8, fts, at), oru::mv::kErrNone);
}

TEST(HelpWindowSearch, FindsTheNextPlaceAcrossPagesAndGoesBack) {
  HelpWindow window;
  window.showHome();
  // Only the dictionary information page names the authors' field.
  ASSERT_TRUE(window.findText(QStringLiteral("autor/autoři")));
  EXPECT_EQ(window.currentPage(), QStringLiteral("informace.html"));
  EXPECT_EQ(window.browser()->textCursor().selectedText(), QStringLiteral("Autor/autoři"));
  // Back returns to the contents, forward to the found page.
  ASSERT_TRUE(window.browser()->isBackwardAvailable());
  window.browser()->backward();
  EXPECT_EQ(window.currentPage(), QStringLiteral("index.html"));
  window.browser()->forward();
  EXPECT_EQ(window.currentPage(), QStringLiteral("informace.html"));
  // A word on many pages: the next place is on the same page first.
  window.showPage(QStringLiteral("zoruvur.html"));
  ASSERT_TRUE(window.findText(QStringLiteral("Zoruvur")));
  const int first = window.browser()->textCursor().position();
  ASSERT_TRUE(window.findText(QStringLiteral("Zoruvur")));
  EXPECT_EQ(window.currentPage(), QStringLiteral("zoruvur.html"));
  EXPECT_GT(window.browser()->textCursor().position(), first);
  EXPECT_FALSE(window.findText(QStringLiteral("slovokteréneníniikde")));
  // Neither case nor diacritics matter.
  window.showPage(QStringLiteral("dotazy.html"));
  ASSERT_TRUE(window.findText(QStringLiteral("PRIKLADY")));
  EXPECT_EQ(window.currentPage(), QStringLiteral("dotazy.html"));
  EXPECT_EQ(window.browser()->textCursor().selectedText(), QStringLiteral("Příklady"));
  // A link to an anchor of another page.
  window.showTopic(QStringLiteral("430"));
  EXPECT_EQ(window.browser()->source().fileName(), QStringLiteral("nastaveni.html"));
  EXPECT_EQ(window.browser()->source().fragment(), QStringLiteral("adresare"));
}

// ---- F1 in the windows ----------------------------------------------------------

class HelpKeys : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    root_->addUserDict({"castle"});
  }
  void TearDown() override {
    closeHelp();
    WindowTest::TearDown();
  }
  static HelpWindow* help() {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* h = qobject_cast<HelpWindow*>(top); h && h->isVisible()) return h;
    return nullptr;
  }
  // The page the help window shows, with its anchor; empty without one.
  static std::string shownPage() {
    HelpWindow* h = help();
    if (!h) return {};
    const QUrl url = h->browser()->source();
    QString page = url.fileName();
    if (url.hasFragment()) page += QLatin1Char('#') + url.fragment();
    return page.toStdString();
  }
  static void closeHelp() {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (qobject_cast<HelpWindow*>(top)) top->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // F1 in the next modal dialog; returns the page it opened and closes the
  // dialog (after more, when given, has run on it).
  static void f1InNextModal(std::string& page, std::function<void(QWidget*)> more = {}) {
    onNextModal([&page, more](QWidget* dialog) {
      closeHelp();
      QApplication::setActiveWindow(dialog);  // as the window system does on showing it
      QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
      QTest::keyClick(target, Qt::Key_F1);
      page = shownPage();
      if (more) more(dialog);
      if (dialog->isVisible()) static_cast<QDialog*>(dialog)->reject();
    });
  }
};

TEST_F(HelpKeys, F1InTheMainWindowOpensItsPage) {
  open();
  QTest::keyClick(field(), Qt::Key_F1);
  EXPECT_EQ(shownPage(), "hlavni-okno.html");
  // "Pomoc" from the menu shows the contents.
  w().command(QStringLiteral("menuHelpContents"))->trigger();
  EXPECT_EQ(shownPage(), "index.html");
}

TEST_F(HelpKeys, F1InEveryDialogOpensThePageOfThatDialog) {
  open();
  struct Case {
    const char* command;
    const char* page;
  };
  const Case cases[] = {
      {"menuOptionsOptions", "nastaveni.html#obecne"}, {"menuOptionsSetGroups", "skupiny.html"},
      {"menuOptionsSetDicts", "sprava-slovniku.html"}, {"menuFileInfo", "informace.html"},
      {"menuSearchFulltextOptions", "fulltext.html"},  {"menuMemoEdit", "zoruvur.html"},
      {"menuMemoPrint", "zoruvur-tisk.html"},
  };
  type("apple");
  for (const Case& c : cases) {
    std::string page;
    f1InNextModal(page);
    QAction* a = w().command(QString::fromLatin1(c.command));
    ASSERT_TRUE(a->isEnabled()) << c.command;
    a->trigger();
    EXPECT_EQ(page, c.page) << c.command;
  }
  // The options dialog's help follows its tab.
  std::string page;
  f1InNextModal(page, [&page](QWidget* dialog) {
    auto* tabs = dialog->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(2);
    closeHelp();
    dialog->findChild<QAbstractButton*>(QStringLiteral("cmdHelp"))->click();
    page = shownPage();
  });
  w().command(QStringLiteral("menuOptionsOptions"))->trigger();
  EXPECT_EQ(page, "nastaveni.html#adresare");
}

TEST_F(HelpKeys, F1InTheUserDictionaryDialogsOpensTheirPages) {
  open();
  w().changeDictionary("moje.mdb");
  std::string editor;
  f1InNextModal(editor);
  w().command(QStringLiteral("menuWordAdd"))->trigger();
  EXPECT_EQ(editor, "editor.html");

  // The manager's "Nový", and "English" inside it.
  std::string newDict, english;
  onNextModal([&](QWidget* manager) {
    f1InNextModal(newDict, [&](QWidget* dialog) {
      f1InNextModal(english);
      dialog->findChild<QAbstractButton*>(QStringLiteral("cmdEnglish"))->click();
    });
    manager->findChild<QAbstractButton*>(QStringLiteral("cmdNew"))->click();
    static_cast<QDialog*>(manager)->reject();
  });
  w().command(QStringLiteral("menuOptionsSetDicts"))->trigger();
  EXPECT_EQ(newDict, "novy-slovnik.html");
  EXPECT_EQ(english, "novy-slovnik.html#anglicky-nazev");
}

}  // namespace
}  // namespace oru::ui::testing
