/*
 * Exercises the print window against a real memo store. Each test fills the store through the
 * fixture, then opens the window with open(). open() swaps the error handler, the PDF file chooser
 * and the dialog runner for test hooks. The test then clicks buttons or calls print() and
 * saveAsPdf() directly. The runDialog_ hook plays the user at every modal dialog, either
 * cancelling or pointing the dialog's printer at a PDF file, so the output can be checked on disk.
 * expectPdf checks the file's structure, and pdfText adds text checks only where pdftotext is
 * installed.
 */
#include "memo/ui/frmmemoprint.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include "memo/ui/tests/memo_ui_fixture.h"

namespace oru::ui {
namespace {

using testing::plainBody;
using testing::rtfBody;

// The text of a PDF file as pdftotext reads it; nullopt when pdftotext is
// not installed (poppler-utils).
std::optional<QString> pdfText(const QString& path) {
  // findExecutable searches the PATH; an empty result makes callers skip their text checks instead
  // of failing.
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (tool.isEmpty()) return std::nullopt;
  QProcess p;
  // -layout keeps the page layout, including the form feed between pages, and the trailing "-"
  // sends the text to standard output instead of a file.
  p.start(tool, {QStringLiteral("-layout"), path, QStringLiteral("-")});
  // After a timeout or a failed run the failures are recorded, but whatever output was buffered is
  // still returned and checked.
  EXPECT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Checks that path is a complete PDF document of at least one page.
void expectPdf(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  const QByteArray bytes = f.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF-"));
  // Both spellings are accepted, with and without a space between the two name tokens.
  EXPECT_TRUE(bytes.contains("/Type /Page") || bytes.contains("/Type/Page"));
  // trimmed() drops trailing whitespace, so only a file whose last token is the end marker passes
  // and a file cut short fails.
  EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
}

class FrmMemoPrintTest : public testing::MemoUiTest {
 protected:
  // Three entries, two of them marked: "hrad" and "chata" ("ch" after "h").
  void addThree() {
    add("chata", "chata cottage");
    const int64_t autoId = add("auto", "auto car");
    add("hrad", "hrad castle\nfortress");
    // Clearing the valid flag is what unmarks "auto", leaving only the other two entries to print.
    ASSERT_EQ(store_.setValid(autoId, false), MemoStatus::kOk);
  }

  // Every hook is set before show(), so no real file dialog or modal dialog ever blocks a test;
  // while runDialog_ is unset, each dialog counts as rejected.
  std::unique_ptr<frmMemoPrint> open() {
    auto w = std::make_unique<frmMemoPrint>(store_);
    w->setErrorHandler([this](const QString& m) { errors_.push_back(m); });
    w->setPdfFileChooser([this] { return chosenPdf_; });
    w->setDialogRunner(
        [this](QDialog& d) { return runDialog_ ? runDialog_(d) : int(QDialog::Rejected); });
    w->show();
    // Waiting for the window to be exposed ensures it is laid out before clicks and activation
    // checks.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    return w;
  }

  // Finds a button by object name; a missing one records a failure and returns null, so callers
  // that dereference the result must assert first.
  static QPushButton* button(frmMemoPrint& w, const char* name) {
    auto* b = w.findChild<QPushButton*>(QString::fromLatin1(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
  }

  // Every message the window reports through its error handler, in order.
  std::vector<QString> errors_;
  // The path the file chooser hook returns; an empty path means the user cancelled.
  QString chosenPdf_;
  // Decides each modal dialog's result and may configure the dialog before returning it.
  std::function<int(QDialog&)> runDialog_;
};

TEST_F(FrmMemoPrintTest, ShowsTheMarkedBodiesInKeywordOrder) {
  addThree();
  auto w = open();
  EXPECT_EQ(w->windowTitle(), "Zoruvur - tisk");
  EXPECT_TRUE(w->isModal());
  EXPECT_EQ(w->textView()->objectName(), "rtfTopic");
  EXPECT_EQ(w->entryCount(), 2);
  // Keyword order puts "hrad" before "chata", one empty paragraph separates the entries, and the
  // unmarked "auto" is left out.
  EXPECT_EQ(w->textView()->toPlainText(),
            QString::fromUtf8("hrad castle\nfortress\n\nchata cottage"));
  EXPECT_EQ(w->textView()->textCursor().position(), 0);
  const std::pair<const char*, const char*> buttons[] = {{"cmdPrint", "Tisk"},
                                                         {"cmdPreview", "Náhled"},
                                                         {"cmdSavePdf", "Uložit jako PDF"},
                                                         {"cmdClose", "Storno"},
                                                         {"Command1", "Nápověda"}};
  for (const auto& [name, text] : buttons) {
    QPushButton* b = button(*w, name);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text(), QString::fromUtf8(text));
    EXPECT_TRUE(b->isEnabled()) << name;
    // Each button must also carry an accessible name, not just visible text.
    EXPECT_FALSE(b->accessibleName().isEmpty()) << name;
  }
  testing::MemoUiTest::saveScreenshot(*w, QStringLiteral("frmMemoPrint.png"));
}

TEST_F(FrmMemoPrintTest, TheBodiesKeepTheirFormatting) {
  const std::string bold =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs28 {\\b tu\\u269?n\\'e9} {\\i "
      "kurz\\'edva}\\par}";
  // "a" sorts before "b", so the plain body comes first: block 0 is the plain text, block 1 the
  // empty separator, and block 2 the RTF body.
  ASSERT_EQ(store_.add("b", bold, "Slovník"), MemoStatus::kOk);
  ASSERT_EQ(store_.add("a", "not rtf, plain", "Slovník"), MemoStatus::kOk);
  auto w = open();
  EXPECT_EQ(w->textView()->toPlainText(), QString::fromUtf8("not rtf, plain\n\ntučné kurzíva"));
  QTextCursor c(w->textView()->document()->findBlockByNumber(2));
  // The cursor now sits after the first letter, and charFormat reports that letter's format.
  c.movePosition(QTextCursor::NextCharacter);
  EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
  // RTF \fs counts half-points, so \fs28 becomes 14 points.
  EXPECT_EQ(c.charFormat().fontPointSize(), 14);
  // The end of the block lies inside the italic word.
  c.movePosition(QTextCursor::EndOfBlock);
  EXPECT_TRUE(c.charFormat().fontItalic());
}

TEST_F(FrmMemoPrintTest, TheClipboardIsLeftAlone) {
  addThree();
  QClipboard* clipboard = QGuiApplication::clipboard();
  auto* mine = new QMimeData;
  mine->setText(QStringLiteral("uživatelova schránka"));
  mine->setData(QStringLiteral("text/rtf"), "{\\rtf1 moje}");
  // The clipboard takes ownership of the mime data, so it is allocated here and never deleted.
  clipboard->setMimeData(mine);
  // Checks both the plain text and the RTF flavour; it runs after each step that builds pages.
  const auto clipboardKept = [&] {
    EXPECT_EQ(clipboard->text(), QString::fromUtf8("uživatelova schránka"));
    ASSERT_NE(clipboard->mimeData(), nullptr);
    EXPECT_EQ(clipboard->mimeData()->data(QStringLiteral("text/rtf")), "{\\rtf1 moje}");
  };
  auto w = open();
  // Rebuilding the text a second time must not use the clipboard either.
  w->refresh();
  ASSERT_EQ(w->entryCount(), 2);
  clipboardKept();

  // Saving and printing build the pages from the stored bodies too: exactly
  // the two marked ones, in keyword order, and the clipboard stays.
  chosenPdf_ = QString::fromStdString(path("marked.pdf"));
  QTest::mouseClick(button(*w, "cmdSavePdf"), Qt::LeftButton);
  clipboardKept();
  const QString printed = QString::fromStdString(path("printed.pdf"));
  // Accepting with the printer pointed at a PDF file turns print() into a file write that can be
  // inspected.
  runDialog_ = [&](QDialog& d) {
    auto* dialog = qobject_cast<QPrintDialog*>(&d);
    if (!dialog) return int(QDialog::Rejected);
    dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
    dialog->printer()->setOutputFileName(printed);
    return int(QDialog::Accepted);
  };
  ASSERT_TRUE(w->print());
  clipboardKept();
  for (const QString& pdf : {chosenPdf_, printed}) {
    expectPdf(pdf);
    if (const auto text = pdfText(pdf)) {
      QStringList words;  // without the page numbers
      for (const QString& line : text->split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty() &&
            !QRegularExpression(QStringLiteral("^\\s*\\d+\\s*$")).match(line).hasMatch())
          words << line.simplified();
      EXPECT_EQ(words.join(QLatin1Char(' ')), QStringLiteral("hrad castle fortress chata cottage"))
          << text->toStdString();
    }
  }
}

TEST_F(FrmMemoPrintTest, AFreshInstallationGetsAnEmptyStoreAndNothingToPrint) {
  // Opening the window on a store that does not exist yet creates it, empty.
  ASSERT_FALSE(store_.exists());
  auto w = open();
  EXPECT_TRUE(store_.exists());
  EXPECT_EQ(w->loadStatus(), MemoStatus::kOk);
  EXPECT_EQ(w->entryCount(), 0);
  EXPECT_TRUE(w->textView()->document()->isEmpty());
  EXPECT_FALSE(button(*w, "cmdPrint")->isEnabled());
  EXPECT_FALSE(button(*w, "cmdPreview")->isEnabled());
  EXPECT_FALSE(button(*w, "cmdSavePdf")->isEnabled());
  EXPECT_TRUE(button(*w, "cmdClose")->isEnabled());
  int dialogs = 0;
  // The comma operator counts the dialog and then accepts it, so a dialog that did run would be
  // noticed.
  runDialog_ = [&](QDialog&) { return ++dialogs, int(QDialog::Accepted); };
  EXPECT_FALSE(w->print());
  // With nothing to print, print() returns false before any dialog is shown.
  EXPECT_EQ(dialogs, 0);
}

TEST_F(FrmMemoPrintTest, WithTheBooksDirectoryMissingTheWindowIsEmpty) {
  MemoStore nowhere(path("missing/_memo.mdb"));
  // Built without open(), so the default hooks stay; the test runs no dialog and checks only the
  // load status and the buttons.
  frmMemoPrint w(nowhere);
  EXPECT_EQ(w.loadStatus(), MemoStatus::kMissing);
  EXPECT_EQ(w.entryCount(), 0);
  EXPECT_FALSE(button(w, "cmdPrint")->isEnabled());
}

TEST_F(FrmMemoPrintTest, CancellingThePrintDialogPrintsNothingAndKeepsTheWindow) {
  addThree();
  auto w = open();
  const QString out = path("cancelled.pdf").c_str();
  bool sawDialog = false;
  runDialog_ = [&](QDialog& d) {
    auto* dialog = qobject_cast<QPrintDialog*>(&d);
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return int(QDialog::Rejected);
    sawDialog = true;
    // Neither a page range nor a selection is offered when nothing is selected, and the dialog
    // starts on all pages.
    EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintPageRange));
    EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintSelection));
    EXPECT_EQ(dialog->printRange(), QAbstractPrintDialog::AllPages);
    dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
    dialog->printer()->setOutputFileName(out);
    // Rejecting after the output file is set checks that cancelling discards those settings
    // instead of printing to them.
    return int(QDialog::Rejected);
  };
  QTest::mouseClick(button(*w, "cmdPrint"), Qt::LeftButton);
  EXPECT_TRUE(sawDialog);
  EXPECT_FALSE(QFile::exists(out));
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(errors_.empty());
}

// The text is built when the window opens, not each time it becomes active:
// returning from the print dialog keeps what the user selected.
TEST_F(FrmMemoPrintTest, ComingBackToTheWindowKeepsTheSelection) {
  addThree();
  auto w = open();
  // find returns a cursor that selects the first "chata" in the document.
  w->textView()->setTextCursor(w->textView()->document()->find(QStringLiteral("chata")));
  runDialog_ = [](QDialog&) { return int(QDialog::Rejected); };
  EXPECT_FALSE(w->print());
  // Another window (the print dialog) was active, then this one again.
  QWidget other;
  other.show();
  // Moving activation away and back mimics returning from the print dialog, which must not rebuild
  // the text and lose the selection.
  QApplication::setActiveWindow(&other);
  QApplication::setActiveWindow(w.get());
  ASSERT_TRUE(w->isActiveWindow());
  EXPECT_EQ(w->textView()->textCursor().selectedText(), QStringLiteral("chata"));
}

TEST_F(FrmMemoPrintTest, PrintsAllOrTheSelectionThatTheDialogPreselects) {
  addThree();
  auto w = open();
  struct Case {
    const char* name;
    bool select;  // select "chata cottage" first
  };
  for (const Case c : {Case{"all", false}, Case{"selection", true}}) {
    SCOPED_TRACE(c.name);
    const QString out = QString::fromStdString(path(std::string(c.name) + ".pdf"));
    // A cursor without a selection at the document start clears the selection left by the previous
    // round.
    QTextCursor cursor(w->textView()->document());
    if (c.select) {
      cursor = w->textView()->document()->find(QStringLiteral("chata cottage"));
      ASSERT_TRUE(cursor.hasSelection());
    }
    w->textView()->setTextCursor(cursor);
    runDialog_ = [&](QDialog& d) {
      auto* dialog = qobject_cast<QPrintDialog*>(&d);
      if (!dialog) return int(QDialog::Rejected);
      EXPECT_EQ(dialog->testOption(QAbstractPrintDialog::PrintSelection), c.select);
      EXPECT_EQ(dialog->printRange(),
                c.select ? QAbstractPrintDialog::Selection : QAbstractPrintDialog::AllPages);
      // What the dialog leaves in the printer on "Tisk".
      dialog->printer()->setPrintRange(c.select ? QPrinter::Selection : QPrinter::AllPages);
      dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
      dialog->printer()->setOutputFileName(out);
      return int(QDialog::Accepted);
    };
    ASSERT_TRUE(w->print());
    expectPdf(out);
    if (const auto text = pdfText(out)) {
      EXPECT_TRUE(text->contains(QStringLiteral("chata cottage")));
      // When only the selection is printed, the text of the other entry must be absent.
      EXPECT_EQ(text->contains(QStringLiteral("hrad castle")), !c.select) << text->toStdString();
    }
  }
}

TEST_F(FrmMemoPrintTest, SavesThePagesAsPdf) {
  // The keywords "slovo 100" to "slovo 159" all have three-digit numbers, so their keyword order
  // matches numeric order.
  for (int i = 0; i < 60; ++i)
    add("slovo " + std::to_string(100 + i), "řádek " + std::to_string(i) + "\nčeský text");
  auto w = open();
  ASSERT_EQ(w->entryCount(), 60);
  chosenPdf_ = QString::fromStdString(path("zoruvur.pdf"));
  testing::writeFile(path("zoruvur.pdf"), "old content");  // replaced once the new file is whole
  QTest::mouseClick(button(*w, "cmdSavePdf"), Qt::LeftButton);
  EXPECT_TRUE(errors_.empty());
  expectPdf(chosenPdf_);
  EXPECT_GT(QFile(chosenPdf_).size(), 1000);
  if (const auto text = pdfText(chosenPdf_)) {
    EXPECT_TRUE(text->contains(QString::fromUtf8("řádek 0")));
    EXPECT_TRUE(text->contains(QString::fromUtf8("řádek 59")));
    // pdftotext ends each page with a form feed, so two or more form feeds mean more than one
    // page.
    EXPECT_GE(text->count(QLatin1Char('\f')), 2) << "60 entries fill more than one page";
  }
  // Nothing but the PDF is left in the directory.
  EXPECT_EQ(
      QDir(QString::fromStdString(dir().string())).entryList(QDir::Files | QDir::Hidden).size(), 2);
  EXPECT_TRUE(QFile(chosenPdf_).permissions() & QFileDevice::ReadOther ||
              QFile(chosenPdf_).permissions() & QFileDevice::ReadOwner);
}

TEST_F(FrmMemoPrintTest, AFailedPdfIsReportedAndCancelWritesNothing) {
  addThree();
  auto w = open();
  // An empty path from the chooser means cancel: saveAsPdf returns false and reports nothing.
  chosenPdf_.clear();
  EXPECT_FALSE(w->saveAsPdf());
  EXPECT_TRUE(errors_.empty());

  // The directory does not exist, so the write fails and the error message must name the path.
  chosenPdf_ = QString::fromStdString(path("no/such/dir/z.pdf"));
  EXPECT_FALSE(w->saveAsPdf());
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_TRUE(errors_[0].contains(chosenPdf_));
  EXPECT_FALSE(QFile::exists(chosenPdf_));
}

TEST_F(FrmMemoPrintTest, ThePreviewShowsThePages) {
  addThree();
  auto w = open();
  int pages = 0;
  runDialog_ = [&](QDialog& d) {
    EXPECT_NE(qobject_cast<QPrintPreviewDialog*>(&d), nullptr);
    auto* preview = d.findChild<QPrintPreviewWidget*>();
    if (!preview) return int(QDialog::Rejected);
    // updatePreview lays the pages out now, so pageCount is current; the two short entries fit on
    // one page.
    preview->updatePreview();
    pages = preview->pageCount();
    return int(QDialog::Accepted);
  };
  QTest::mouseClick(button(*w, "cmdPreview"), Qt::LeftButton);
  EXPECT_EQ(pages, 1);
}

TEST_F(FrmMemoPrintTest, StornoClosesAndHelpAsksForThePage) {
  addThree();
  auto w = open();
  QString page;
  // helpRequested carries the name of the help page to show.
  QObject::connect(w.get(), &frmMemoPrint::helpRequested, [&](const QString& p) { page = p; });
  QTest::mouseClick(button(*w, "Command1"), Qt::LeftButton);
  EXPECT_EQ(page, "zoruvur-tisk");
  QTest::mouseClick(button(*w, "cmdClose"), Qt::LeftButton);
  EXPECT_FALSE(w->isVisible());
  // Storno hides the window with a rejected result.
  EXPECT_EQ(w->result(), QDialog::Rejected);
}

}  // namespace
}  // namespace oru::ui
