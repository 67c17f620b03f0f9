// Start-up pieces that run inside a test process: the single-instance lock
// and the splash window's hand-over at the end of the main window's load.
#include "mainwindow/startup.h"

#include <sys/wait.h>
#include <unistd.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QSysInfo>
#include <QTranslator>

#include "mainwindow/single_instance.h"
#include "mainwindow/splash.h"
#include "mainwindow/tests/window_fixture.h"

namespace oru::ui::testing {
namespace {

// Qt's standard buttons, as its file and print dialogs show them, read Czech.
TEST(QtCzech, StandardButtonsReadCzech) {
  QTranslator translator;
  ASSERT_TRUE(installQtCzech(translator)) << "Qt's Czech translations (qt6-translations-l10n)";
  QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Yes | QDialogButtonBox::No);
  EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), "Zrušit");
  EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text().remove(QLatin1Char('&')), "Ano");
  EXPECT_EQ(box.button(QDialogButtonBox::No)->text().remove(QLatin1Char('&')), "Ne");
  QCoreApplication::removeTranslator(&translator);
}

TEST(InstanceLock, ASecondCopyIsRefusedAndAStaleLockRecovered) {
  oru::testing::DataRoot root;
  const QString dir = QString::fromStdString(root.path("run"));
  {
    InstanceLock first(dir);
    ASSERT_TRUE(first.acquired());
    InstanceLock second(dir);
    EXPECT_FALSE(second.acquired());
  }
  InstanceLock again(dir);  // released with the first
  EXPECT_TRUE(again.acquired());
}

TEST(InstanceLock, TheLockOfACopyThatDiedIsTakenOver) {
  oru::testing::DataRoot root;
  const QString dir = QString::fromStdString(root.path("run"));
  // A copy that took the lock and was killed before it could let go.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    InstanceLock dying(dir);
    ::_exit(dying.acquired() ? 0 : 1);  // exits holding the lock file
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  // QLockFile's destructor did not run in the child: its file is still there.
  ASSERT_TRUE(QFile::exists(QDir(dir).filePath("oru6.lock")));
  InstanceLock next(dir);
  EXPECT_TRUE(next.acquired());
}

using Splash = WindowTest;

TEST_F(Splash, StaysOneSecondMoreAndIsThenRemoved) {
  QPointer<frmSplash> splash = new frmSplash();
  splash->show();
  QElapsedTimer timer;
  timer.start();
  frmMain window(splash, &messages_);
  EXPECT_GE(timer.elapsed(), 1000);
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(splash.isNull());
}

TEST_F(Splash, WithoutASplashLoadingDoesNotWait) {
  QElapsedTimer timer;
  timer.start();
  frmMain window(nullptr, &messages_);
  EXPECT_LT(timer.elapsed(), 900);
}

}  // namespace
}  // namespace oru::ui::testing
