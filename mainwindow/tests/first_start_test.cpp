// The first start: without dictionaries the window says what to do and
// offers the dictionary manager in place of empty lists and views; with
// dictionaries it opens on the last dictionary at the last entry.
#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "app/settings.h"
#include "app/settings_catalog.h"
#include "mainwindow/first_start_panel.h"
#include "mainwindow/help_window.h"
#include "mainwindow/tests/window_fixture.h"
#include "userdict/format.h"
#include "userdict/userdict.h"

namespace oru::ui::testing {
namespace {

HelpWindow* shownHelp() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* h = qobject_cast<HelpWindow*>(top); h && h->isVisible()) return h;
  return nullptr;
}

// Runs f on the next modal dialog once it shows; f must close it.
void nextModal(std::function<void(QWidget*)> f) {
  auto* poll = new QTimer;
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [poll, f] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog || !dialog->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    f(dialog);
  });
  poll->start();
}

void closeHelp() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (qobject_cast<HelpWindow*>(top)) top->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(FirstStart, WithoutDictionariesThePanesSayWhatToDoAndOpenTheManager) {
  oru::testing::DataRoot root;  // no settings, no dictionaries
  RecordedMessages messages;
  frmMain window(nullptr, &messages);
  window.resize(800, 600);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* panel = window.findChild<FirstStartPanel*>();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  // It covers the lists and the views, so no empty pane shows.
  for (const char* pane : {"grdIndex", "tabListType", "rtfView", "picMViewBorder"}) {
    auto* w = window.findChild<QWidget*>(pane);
    ASSERT_NE(w, nullptr) << pane;
    const QRect onPanel(panel->mapFrom(w->parentWidget(), w->geometry().topLeft()), w->size());
    EXPECT_TRUE(panel->rect().contains(onPanel)) << pane;
  }
  const QString text = panel->text()->text();
  const QString steps = panel->findChild<QLabel*>(QStringLiteral("lblFirstStartSteps"))->text();
  EXPECT_TRUE(steps.contains(QStringLiteral("Správa slovníků"))) << steps.toStdString();
  EXPECT_TRUE(text.contains(QString::fromStdString(root.books()))) << text.toStdString();

  auto* manage = panel->findChild<QPushButton*>(QStringLiteral("cmdFirstStartDicts"));
  ASSERT_NE(manage, nullptr);
  EXPECT_EQ(manage->text(), QStringLiteral("Správa slovníků"));
  QString opened;
  nextModal([&](QWidget* dialog) {
    opened = dialog->windowTitle();
    static_cast<QDialog*>(dialog)->reject();
  });
  manage->click();
  EXPECT_EQ(opened, QStringLiteral("Správa slovníků"));

  // Its help and F1 show the page on the first steps.
  panel->findChild<QPushButton*>(QStringLiteral("cmdFirstStartHelp"))->click();
  ASSERT_NE(shownHelp(), nullptr);
  EXPECT_EQ(shownHelp()->currentPage(), QStringLiteral("zaciname.html"));
  closeHelp();
  QApplication::setActiveWindow(&window);
  QTest::keyClick(window.findChild<QLineEdit*>("txtTopicName"), Qt::Key_F1);
  ASSERT_NE(shownHelp(), nullptr);
  EXPECT_EQ(shownHelp()->currentPage(), QStringLiteral("zaciname.html"));
  closeHelp();

  // A dictionary arrives (the manager rescans after an installation): the
  // panel gives way to the dictionary.
  root.addTitle("fruit.m14", "Ovoce", oru::testing::fruitEntries());
  window.library()->Rescan(1);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_EQ(window.library()->getIndex(""), 0);
}

// Deleting the only dictionary in the manager brings the panel back.
TEST(FirstStart, DeletingTheLastDictionaryInTheManagerShowsThePanelAgain) {
  oru::testing::DataRoot root;
  root.addUserDict({});
  RecordedMessages messages;
  frmMain window(nullptr, &messages);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* panel = window.findChild<FirstStartPanel*>();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->isVisible());
  nextModal([](QWidget* manager) {
    auto* list = manager->findChild<QTreeWidget*>(QStringLiteral("lvDicts"));
    list->setCurrentItem(list->topLevelItem(0));
    nextModal(
        [](QWidget* box) { static_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click(); });
    manager->findChild<QAbstractButton*>(QStringLiteral("cmdClear"))->click();
    manager->findChild<QAbstractButton*>(QStringLiteral("cmdOK"))->click();
  });
  window.showDictsDialog();
  EXPECT_EQ(window.library()->count(), 0);
  EXPECT_TRUE(panel->isVisible());
}

// With dictionaries, a new start opens on the dictionary and the entry where
// the last run ended.
TEST_F(WindowTest, ANewStartOpensOnTheLastDictionaryAtTheLastEntry) {
  open();
  w().changeDictionary("zoo.m14");
  lib().GotoAtTopic(2, true);
  const std::string keyword = lib().getKeyword();
  ASSERT_FALSE(keyword.empty());
  w().close();  // ends the run as the user does

  open();
  EXPECT_EQ(lib().GetFileName(lib().getIndex("")), "zoo.m14");
  EXPECT_EQ(lib().getKeyword(), keyword);
  EXPECT_EQ(grid()->currentRow(), 2);
  EXPECT_EQ(dictTabs()->tabText(dictTabs()->currentIndex()), "Zoo");
  EXPECT_FALSE(w().findChild<FirstStartPanel*>()->isVisible());
}

}  // namespace
}  // namespace oru::ui::testing
