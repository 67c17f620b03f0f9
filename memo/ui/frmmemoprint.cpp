/*
 * Builds the print window's read-only text from the store's marked entries and sends it to a
 * printer, a preview or a PDF file. The constructor creates the store if needed and calls
 * refresh(). refresh() reads the rows, merges their bodies into rtfTopic's document through
 * assembleMemoText, and enables the three output buttons only when there is at least one entry.
 * print() and preview() print through the text view, so a selection can limit what comes out;
 * writePdf() prints the whole document into a temporary file beside the target and renames it over
 * the target only after checking the result. Dialogs, the PDF file chooser and error messages go
 * through replaceable function members, so tests can run without modal loops.
 */
#include "memo/ui/frmmemoprint.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QTemporaryFile>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <cstdio>

#include "richtext/rtf.h"
#include "richtext/ui/qt_document.h"

namespace oru::ui {
namespace {

QPushButton* makeButton(const QString& objectName, const QString& text, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(objectName);
  b->setAccessibleName(text);
  // With autoDefault off, none of these buttons becomes the dialog's default button, so pressing
  // Enter does not set off printing or closing.
  b->setAutoDefault(false);
  return b;
}

// True when the file at path holds the start of a PDF document.
bool looksLikePdf(const QString& path) {
  QFile f(path);
  // Reads only the first five bytes; a file that cannot be opened, or is shorter, counts as not
  // PDF.
  return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-";
}

// Gives a file made by QTemporaryFile (mode 0600) the mode a new file of the
// user's would have.
void setUsualPermissions(const QString& path) {
  // The umask can only be read by setting it, so it is set to 0 and put back at once. With the
  // common mask 022 the file gets 0666 & ~022 = 0644. A failed chmod is ignored and leaves the
  // file at 0600.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  (void)::chmod(QFile::encodeName(path).constData(), 0666 & ~mask);
}

}  // namespace

void assembleMemoText(const std::vector<MemoRow>& rows, QTextDocument& target) {
  rtf::Document all;
  bool first = true;
  for (const MemoRow& row : rows) {
    rtf::Document body;
    // A body the RTF reader rejects is shown as plain text rather than dropped, so every row adds
    // its text.
    if (!rtf::read(row.to, body)) body = rtf::fromPlainText(row.to);
    // The empty separator goes before each body except the first, so three rows give body, gap,
    // body, gap, body.
    if (!first) all.paragraphs.emplace_back();
    first = false;
    for (rtf::Paragraph& p : body.paragraphs) all.paragraphs.push_back(std::move(p));
  }
  // Replaces the whole content of target; with no rows it becomes empty.
  toQTextDocument(all, target);
}

void configurePrintDialog(QPrintDialog& dialog, bool hasSelection) {
  // Saving to a file is offered but page ranges are not; choosing Selection in the dialog is what
  // makes the view's print output only the selected text.
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, hasSelection);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  dialog.setPrintRange(hasSelection ? QAbstractPrintDialog::Selection
                                    : QAbstractPrintDialog::AllPages);
}

frmMemoPrint::frmMemoPrint(const MemoStore& store, QWidget* parent)
    : QDialog(parent), store_(store) {
  setObjectName(QStringLiteral("frmMemoPrint"));
  setWindowTitle(QStringLiteral("Zoruvur - tisk"));
  setModal(true);
  // The default runner enters each dialog's own modal loop; tests swap it through setDialogRunner.
  runDialog_ = [](QDialog& dialog) { return dialog.exec(); };
  choosePdfFile_ = [this] {
    QString name =
        QFileDialog::getSaveFileName(this, QStringLiteral("Uložit jako PDF"),
                                     QDir::home().filePath(QStringLiteral("Zoruvur.pdf")),
                                     QStringLiteral("Dokumenty PDF (*.pdf)"));
    // A name without an extension gets .pdf, so notes becomes notes.pdf, while notes.txt is kept
    // as typed; an empty name means the dialog was cancelled.
    if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".pdf");
    return name;
  };
  showError_ = [this](const QString& text) {
    QMessageBox::warning(this, QStringLiteral("Chyba"), text);
  };

  auto* text = new QTextEdit(this);
  // The text view is the document's parent and so owns it.
  text->setDocument(new SealedTextDocument(text));
  text->setObjectName(QStringLiteral("rtfTopic"));
  text->setAccessibleName(QStringLiteral("Text k tisku"));
  text->setReadOnly(true);
  // Read-only but selectable, so the user can mark the part that the print dialog's Selection
  // option prints.
  text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  text->setTabChangesFocus(true);
  rtfTopic_ = text;

  cmdPrint_ = makeButton(QStringLiteral("cmdPrint"), QStringLiteral("Tisk"), this);
  cmdPreview_ = makeButton(QStringLiteral("cmdPreview"), QStringLiteral("Náhled"), this);
  cmdPreview_->setAccessibleName(QStringLiteral("Náhled tisku"));
  cmdPdf_ = makeButton(QStringLiteral("cmdSavePdf"), QStringLiteral("Uložit jako PDF"), this);
  cmdClose_ = makeButton(QStringLiteral("cmdClose"), QStringLiteral("Storno"), this);
  cmdHelp_ = makeButton(QStringLiteral("Command1"), QStringLiteral("Nápověda"), this);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdPrint_);
  buttons->addWidget(cmdPreview_);
  buttons->addWidget(cmdPdf_);
  buttons->addStretch(1);
  buttons->addWidget(cmdClose_);
  buttons->addWidget(cmdHelp_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(rtfTopic_, 1);
  layout->addLayout(buttons);

  connect(cmdPrint_, &QPushButton::clicked, this, [this] { print(); });
  connect(cmdPreview_, &QPushButton::clicked, this, &frmMemoPrint::preview);
  connect(cmdPdf_, &QPushButton::clicked, this, [this] { saveAsPdf(); });
  connect(cmdClose_, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdHelp_, &QPushButton::clicked, this,
          [this] { emit helpRequested(QStringLiteral("zoruvur-tisk")); });
  // The shortcut clicks the button, so F1 and the mouse both emit helpRequested through the same
  // path.
  auto* f1 = new QShortcut(QKeySequence::HelpContents, this);  // F1, as "Nápověda"
  connect(f1, &QShortcut::activated, cmdHelp_, &QPushButton::click);

  resize(640, 520);
  if (!store_.exists()) (void)store_.create();  // a failure shows as an empty text
  // Runs after the buttons exist, because it enables or disables them.
  refresh();
}

void frmMemoPrint::refresh() {
  std::vector<MemoRow> rows;
  // The grid's reload passes false here; per the header, this window reads only the entries marked
  // for printing.
  loadStatus_ = store_.list(true, rows);
  // On any failure the text and entryCount_ drop to zero, which disables the output buttons;
  // loadStatus_ keeps the reason.
  if (loadStatus_ != MemoStatus::kOk) rows.clear();
  entryCount_ = static_cast<int>(rows.size());
  assembleMemoText(rows, *rtfTopic_->document());
  // Puts the cursor at the start with no selection, so the print dialog first offers all pages.
  rtfTopic_->moveCursor(QTextCursor::Start);
  rtfTopic_->setFocus();
  for (QPushButton* b : {cmdPrint_, cmdPreview_, cmdPdf_}) b->setEnabled(entryCount_ > 0);
}

bool frmMemoPrint::print() {
  // Guards direct calls as well as the disabled button.
  if (entryCount_ == 0) return false;
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QStringLiteral("Zoruvur"));
  QPrintDialog dialog(&printer, this);
  configurePrintDialog(dialog, rtfTopic_->textCursor().hasSelection());
  // A cancelled dialog prints nothing and returns false without a message.
  if (runDialog_(dialog) != QDialog::Accepted) return false;
  rtfTopic_->print(&printer);  // the selection only, when the dialog chose it
  // The printer reports a failed job only through its state after printing.
  if (printer.printerState() == QPrinter::Error) {
    showError_(QStringLiteral("Tisk se nezdařil."));
    return false;
  }
  return true;
}

bool frmMemoPrint::saveAsPdf() {
  if (entryCount_ == 0) return false;
  const QString path = choosePdfFile_();
  if (path.isEmpty()) return false;
  return writePdf(path);
}

bool frmMemoPrint::writePdf(const QString& path) {
  const QFileInfo target(path);
  // The temporary file sits in the target's own directory under a hidden name such as
  // .Zoruvur.pdf.A1b2C3. The final rename therefore stays on one file system and replaces the
  // target in one step.
  QTemporaryFile part(
      target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
  // open() creates the uniquely named file; it is closed again at once so the printer can write to
  // it by name while QTemporaryFile still owns it.
  bool ok = part.open();
  if (ok) {
    part.close();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Zoruvur"));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(part.fileName());
    // The document prints, not the view, so the PDF always holds the whole text whatever is
    // selected.
    rtfTopic_->document()->print(&printer);
    // The checks short-circuit: a printer error, a file that does not start with the PDF header,
    // or a failed rename each leave ok false and the target untouched.
    ok = printer.printerState() != QPrinter::Error && looksLikePdf(part.fileName()) &&
         std::rename(QFile::encodeName(part.fileName()).constData(),
                     QFile::encodeName(target.absoluteFilePath()).constData()) == 0;
  }
  // On failure the temporary keeps auto-remove and is deleted when part goes out of scope.
  if (!ok) {
    showError_(QStringLiteral("Soubor „%1“ se nepodařilo uložit.").arg(path));
    return false;
  }
  // After the rename the file exists only under the target's name, so the temporary object must
  // not try to remove its old name.
  part.setAutoRemove(false);
  // QTemporaryFile created the file with mode 0600, and the rename kept that mode.
  setUsualPermissions(target.absoluteFilePath());
  return true;
}

void frmMemoPrint::preview() {
  if (entryCount_ == 0) return;
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QStringLiteral("Zoruvur"));
  QPrintPreviewDialog dialog(&printer, this);
  dialog.setWindowTitle(QStringLiteral("Zoruvur - náhled tisku"));
  // The preview asks for pages through this slot each time it needs them, and every pass prints
  // the view anew.
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
          [this](QPrinter* p) { rtfTopic_->print(p); });
  // The result is ignored; the preview has no outcome to report.
  runDialog_(dialog);
}

}  // namespace oru::ui
