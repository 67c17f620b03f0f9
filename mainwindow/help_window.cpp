/*
 * Shows the help pages from the ":/help" resources in a text browser with history buttons, a
 * contents button and a search field. showTopic resolves a help id through helpPageFor, then
 * showPage loads the page and brings the window forward. Searching folds both the query and the
 * page text to lower case without diacritics. It looks first in the shown page and then through
 * the other pages in helpPages order, using a per-page cache of folded text so that pages are only
 * loaded when they hold the text.
 */
#include "mainwindow/help_window.h"

#include <QAction>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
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

// Q_INIT_RESOURCE must be used outside any namespace, so it is wrapped in a global function.
static void initHelpResources() { Q_INIT_RESOURCE(help); }

namespace oru::ui {

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  // Registers the help resources before the browser's search path and any page read refer to
  // ":/help".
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
  // Lets links inside a page name other pages relatively.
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
  // Both buttons stay disabled until the browser signals, through the connections below, that
  // history exists.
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
  // Typing clears an earlier "not found" message.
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
  // "qrc" + ":/help" + "/" + page gives, for example, "qrc:/help/nastaveni.html#obecne", with the
  // anchor read as the URL's fragment.
  browser_->setSource(QUrl(QStringLiteral("qrc") + helpFolder() + QLatin1Char('/') + page));
  show();
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

// QUrl::fileName drops both the folder and the fragment, so this name compares directly with the
// entries of helpPages.
QString HelpWindow::currentPage() const { return browser_->source().fileName(); }

namespace {

// The text lower-cased and without diacritics, one character for one, so
// that a place found in it is the same place in the text ("kun" finds
// "Kůň").
QString foldForSearch(const QString& text) {
  // Each QChar is replaced in place, so the length and every position stay the same. A found index
  // in the folded text is therefore the same index in the document.
  QString folded = text;
  for (QChar& c : folded) {
    // Halves of surrogate pairs are left unchanged, since decomposing or lowering them alone would
    // be meaningless.
    if (c.isSurrogate()) continue;
    // Keeps only the base letter of a canonical decomposition: "ů" decomposes to "u" plus a
    // combining ring, and the ring is dropped.
    if (c.decompositionTag() == QChar::Canonical) c = c.decomposition().at(0);
    c = c.toLower();
  }
  return folded;
}

}  // namespace

// The result is cached even when the file cannot be opened, so a missing page is stored as empty
// text and never matches again.
QString HelpWindow::plainTextOf(const QString& page) {
  auto it = plainText_.find(page);
  if (it != plainText_.end()) return *it;
  QFile file(helpFolder() + QLatin1Char('/') + page);
  QString text;
  if (file.open(QIODevice::ReadOnly)) {
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(file.readAll()));
    // Uses the same toRawText conversion as selectInShown, so the cached text and the shown text
    // agree.
    text = foldForSearch(doc.toRawText());
  }
  plainText_.insert(page, text);
  return text;
}

bool HelpWindow::selectInShown(const QString& folded, int from) {
  // Re-folds the shown document on every call, because the document changes with each page load.
  const QString text = foldForSearch(browser_->document()->toRawText());
  const int at = text.indexOf(folded, from);
  if (at < 0) return false;
  QTextCursor cursor(browser_->document());
  cursor.setPosition(at);
  // The selection's length equals the folded query's length because folding maps one character to
  // one.
  cursor.setPosition(at + static_cast<int>(folded.size()), QTextCursor::KeepAnchor);
  browser_->setTextCursor(cursor);
  // The place in the middle of the view, with the text around it.
  QScrollBar* bar = browser_->verticalScrollBar();
  // cursorRect is in viewport coordinates, so the scroll value moves by the distance between the
  // match's centre and the viewport's middle.
  bar->setValue(bar->value() + browser_->cursorRect(cursor).center().y() -
                browser_->viewport()->height() / 2);
  return true;
}

bool HelpWindow::findText(const QString& text) {
  const QString folded = foldForSearch(text.trimmed());
  if (folded.isEmpty()) return false;
  // Starts at the end of the current selection, so pressing Enter again moves past the last match
  // instead of finding it again.
  if (selectInShown(folded, browser_->textCursor().selectionEnd())) return true;
  const QStringList pages = helpPages();
  const QString current = currentPage();
  // An unknown current page gives indexOf -1, which is treated as index 0, so the search begins
  // with the page after the contents.
  const int at = std::max(0, static_cast<int>(pages.indexOf(current)));
  // k runs up to pages.size(), so the last step wraps back to the current page and searches it
  // from its start. With 17 pages and the current one at 3, the order is 4…16, then 0…3.
  for (int k = 1; k <= pages.size(); ++k) {
    const QString& page = pages[(at + k) % pages.size()];
    // The cached folded text filters pages, so a page is only loaded when it holds the text.
    if (!plainTextOf(page).contains(folded)) continue;
    // On the wrap back to the current page, no reload is needed.
    if (page != current)
      browser_->setSource(QUrl(QStringLiteral("qrc") + helpFolder() + QLatin1Char('/') + page));
    if (selectInShown(folded, 0)) return true;
  }
  return false;
}

void HelpWindow::findFromField() {
  const QString text = txtFind_->text().trimmed();
  if (text.isEmpty()) return;
  // An empty string clears the label when the text is found; otherwise the label names the trimmed
  // query.
  lblFind_->setText(findText(text) ? QString() : QStringLiteral(" Nenalezeno: „%1“").arg(text));
}

}  // namespace oru::ui
