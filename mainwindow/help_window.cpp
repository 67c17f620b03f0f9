#include "mainwindow/help_window.h"

#include <QAction>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QStyle>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "mainwindow/help_topics.h"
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
  browser_->setSearchPaths({helpFolder()});
  browser_->document()->setDocumentMargin(12);
  layout->addWidget(browser_);
  QAction* back =
      bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Zpět"));
  QAction* forward =
      bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("Vpřed"));
  QAction* home =
      bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("Obsah"));
  back->setObjectName(QStringLiteral("helpBack"));
  forward->setObjectName(QStringLiteral("helpForward"));
  home->setObjectName(QStringLiteral("helpHome"));
  back->setShortcut(QKeySequence::Back);
  forward->setShortcut(QKeySequence::Forward);
  back->setEnabled(false);
  forward->setEnabled(false);
  connect(back, &QAction::triggered, browser_, &QTextBrowser::backward);
  connect(forward, &QAction::triggered, browser_, &QTextBrowser::forward);
  connect(home, &QAction::triggered, this, &HelpWindow::showHome);
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);

  // The search field: Enter finds the next place, in this page or the next
  // page that holds the text.
  bar->addSeparator();
  auto* label = new QLabel(QStringLiteral(" Hledat: "), bar);
  bar->addWidget(label);
  txtFind_ = new QLineEdit(bar);
  txtFind_->setObjectName(QStringLiteral("txtHelpFind"));
  txtFind_->setAccessibleName(QStringLiteral("Hledat v nápovědě"));
  txtFind_->setPlaceholderText(QStringLiteral("slovo v nápovědě"));
  txtFind_->setClearButtonEnabled(true);
  txtFind_->setMaximumWidth(220);
  label->setBuddy(txtFind_);
  bar->addWidget(txtFind_);
  lblFind_ = new QLabel(bar);
  lblFind_->setObjectName(QStringLiteral("lblHelpFind"));
  bar->addWidget(lblFind_);
  connect(txtFind_, &QLineEdit::returnPressed, this, &HelpWindow::findFromField);
  connect(txtFind_, &QLineEdit::textChanged, lblFind_, &QLabel::clear);
  auto* find = new QShortcut(QKeySequence::Find, this);
  connect(find, &QShortcut::activated, this, [this] {
    txtFind_->setFocus(Qt::ShortcutFocusReason);
    txtFind_->selectAll();
  });
  auto* findNext = new QShortcut(QKeySequence::FindNext, this);
  connect(findNext, &QShortcut::activated, this, &HelpWindow::findFromField);
  resize(720, 600);
}

void HelpWindow::showHome() { showPage(QStringLiteral("index.html")); }

void HelpWindow::showTopic(const QString& id) { showPage(helpPageFor(id)); }

void HelpWindow::showPage(const QString& page) {
  browser_->setSource(QUrl(QStringLiteral("qrc") + helpFolder() + QLatin1Char('/') + page));
  show();
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

QString HelpWindow::currentPage() const { return browser_->source().fileName(); }

QString HelpWindow::plainTextOf(const QString& page) {
  auto it = plainText_.find(page);
  if (it != plainText_.end()) return *it;
  QFile file(helpFolder() + QLatin1Char('/') + page);
  QString text;
  if (file.open(QIODevice::ReadOnly)) {
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(file.readAll()));
    text = doc.toPlainText();
  }
  plainText_.insert(page, text);
  return text;
}

bool HelpWindow::findText(const QString& text) {
  if (text.isEmpty()) return false;
  if (browser_->find(text)) return true;
  const QStringList pages = helpPages();
  const QString current = currentPage();
  const int at = pages.indexOf(current);
  for (int k = 1; k <= pages.size(); ++k) {
    const QString& page = pages[(std::max(at, 0) + k) % pages.size()];
    if (!plainTextOf(page).contains(text, Qt::CaseInsensitive)) continue;
    if (page != current)
      browser_->setSource(QUrl(QStringLiteral("qrc") + helpFolder() + QLatin1Char('/') + page));
    browser_->moveCursor(QTextCursor::Start);
    if (browser_->find(text)) return true;
  }
  return false;
}

void HelpWindow::findFromField() {
  const QString text = txtFind_->text().trimmed();
  if (text.isEmpty()) return;
  lblFind_->setText(findText(text) ? QString() : QStringLiteral(" Nenalezeno: „%1“").arg(text));
}

}  // namespace oru::ui
