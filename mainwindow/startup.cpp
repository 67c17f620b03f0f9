#include "mainwindow/startup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QTranslator>

#include "app/settings.h"
#include "app/settings_catalog.h"
#include "lang/languages.h"
#include "mainwindow/app_icon.h"
#include "mainwindow/frmmain.h"
#include "mainwindow/single_instance.h"
#include "mainwindow/splash.h"
#include "mainwindow/termination.h"

namespace oru::ui {

namespace s = oru::settings;

bool installQtCzech(QTranslator& translator) {
  if (!translator.load(QLocale(QLocale::Czech), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return false;
  return QCoreApplication::installTranslator(&translator);
}

int Main(int argc, char** argv) {
  // 1. Another running copy: end at once, without a word.
  const InstanceLock instance;
  if (!instance.acquired()) return 0;

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("oru6"));
  QApplication::setDesktopFileName(QStringLiteral("oru6"));
  QApplication::setWindowIcon(appIcon());
  // The program ends when its main window is unloaded, not when its last
  // visible window closes (it may live hidden, or the help window may close
  // last).
  QApplication::setQuitOnLastWindowClosed(false);
  // Qt's own dialogs and buttons (file and print choosers) speak Czech as
  // the rest of the program does, whatever the desktop's language; without
  // Qt's translations installed they stay English.
  QTranslator qtCzech;
  installQtCzech(qtCzech);

  // The end of the session (SIGTERM) ends the program as closing the window
  // does; a request that comes while the window is loading is carried out
  // as soon as it is loaded.
  TerminationWatch termination;
  frmMain* mainWindow = nullptr;
  bool terminationPending = false;
  QObject::connect(&termination, &TerminationWatch::terminationRequested, &app, [&] {
    if (mainWindow)
      mainWindow->close();
    else
      terminationPending = true;
  });

  // 2.-5. The interface language.
  const std::string language = readText(s::kLanguage);
  if (language != "CZ") {
    QMessageBox::warning(nullptr, QStringLiteral("Error"),
                         QStringLiteral("Language not supported"));
    return 1;
  }
  setLanguage(language);

  // 6. The splash window, painted once.
  QPointer<frmSplash> splash;
  if (readFlag(s::kShowSplash)) {
    splash = new frmSplash();
    splash->show();
    QCoreApplication::processEvents();
  }

  // 7.-8. The main window: its load runs here.
  frmMain window(splash);
  mainWindow = &window;
  if (terminationPending) {
    window.unload();
    return 0;
  }
  if (readFlag(s::kRunOruInBackground)) {
    window.setWindowState(Qt::WindowMinimized);
    window.setVisible(false);
    window.showMinimized();
  } else {
    window.show();
  }

  const int rc = QApplication::exec();
  window.unload();  // already done by closing, unless the loop ended otherwise
  return rc;
}

}  // namespace oru::ui
