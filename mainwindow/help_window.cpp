#include "mainwindow/help_window.h"

#include <QAction>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "mainwindow/product.h"

static void initHelpResources() { Q_INIT_RESOURCE(help); }

namespace oru::ui {

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  initHelpResources();
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("helpWindow"));
  setWindowTitle(QStringLiteral("Nápověda – %1").arg(productName()));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new QToolBar(this);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  layout->addWidget(bar);
  browser_ = new QTextBrowser(this);
  browser_->setObjectName(QStringLiteral("helpBrowser"));
  browser_->setAccessibleName(QStringLiteral("Nápověda"));
  browser_->setOpenExternalLinks(true);
  browser_->setSearchPaths({QStringLiteral(":/help")});
  browser_->document()->setDocumentMargin(12);
  layout->addWidget(browser_);
  QAction* back =
      bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Zpět"));
  QAction* forward =
      bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("Vpřed"));
  QAction* home =
      bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("Obsah"));
  back->setEnabled(false);
  forward->setEnabled(false);
  connect(back, &QAction::triggered, browser_, &QTextBrowser::backward);
  connect(forward, &QAction::triggered, browser_, &QTextBrowser::forward);
  connect(home, &QAction::triggered, this, &HelpWindow::showHome);
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
  resize(640, 560);
}

void HelpWindow::showHome() {
  browser_->setSource(QUrl(QStringLiteral("qrc:/help/index.html")));
  show();
  raise();
  activateWindow();
}

}  // namespace oru::ui
