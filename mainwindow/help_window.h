// The program's help: Czech HTML pages built into the program, shown in a
// window of their own (no owner), with back, forward, contents and a search
// field that looks through all pages. Links to other places open in the
// desktop's browser.
#pragma once

#include <QHash>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTextBrowser;

namespace oru::ui {

class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  // The window deletes itself when closed.
  explicit HelpWindow(QWidget* parent = nullptr);

  // Shows the contents page and brings the window to the front.
  void showHome();
  // Shows the page of a help id (see help_topics.h; the contents for an
  // unknown id) and brings the window to the front.
  void showTopic(const QString& id);
  // Shows a page of the help ("page.html" or "page.html#anchor").
  void showPage(const QString& page);
  // The page shown, as "page.html" (without anchor).
  QString currentPage() const;

  // Finds text, blind to case and diacritics: the next place in the page
  // shown, else the first place in the following pages (in contents order,
  // round to the page shown). Selects it and returns true; false when no
  // page holds it.
  bool findText(const QString& text);

  QTextBrowser* browser() const { return browser_; }

 private:
  void findFromField();
  // The page's text folded for the search.
  QString plainTextOf(const QString& page);
  // Selects the first place of folded (folded text) at or after from in the
  // page shown.
  bool selectInShown(const QString& folded, int from);

  QTextBrowser* browser_;
  QLineEdit* txtFind_;
  QLabel* lblFind_;
  QHash<QString, QString> plainText_;  // page -> its folded text, for the search
};

}  // namespace oru::ui
