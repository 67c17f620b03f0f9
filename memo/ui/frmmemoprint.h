// frmMemoPrint ("Zoruvur - tisk"): the modal window that shows the entries
// marked for printing, in keyword order, as one rich text (rtfTopic) and
// prints it ("Tisk"), previews it ("Náhled") or keeps it as a PDF file
// ("Uložit jako PDF"). The text is built directly from the stored bodies;
// the clipboard is never used.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

#include "memo/memo_store.h"

class QPrintDialog;
class QPushButton;
class QTextDocument;
class QTextEdit;

namespace oru::ui {

// Replaces target's content with the bodies of rows (RTF; text that is not
// RTF counts as plain text) in the order given, one empty paragraph between
// two bodies.
void assembleMemoText(const std::vector<MemoRow>& rows, QTextDocument& target);

// Sets up the print dialog: no page ranges; "selection" offered, and chosen,
// only when hasSelection.
void configurePrintDialog(QPrintDialog& dialog, bool hasSelection);

class frmMemoPrint : public QDialog {
  Q_OBJECT

 public:
  // Creates the store when it does not exist yet, then shows its marked
  // entries. A store that cannot be read leaves the text empty; loadStatus()
  // tells why.
  explicit frmMemoPrint(const MemoStore& store, QWidget* parent = nullptr);

  // The outcome of reading the marked entries.
  MemoStatus loadStatus() const { return loadStatus_; }
  // The number of entries in the text.
  int entryCount() const { return entryCount_; }

  QTextEdit* textView() const { return rtfTopic_; }

  // Reads the marked entries again and rebuilds the text.
  void refresh();

  // "Tisk": the print dialog, then the text (its selection, when the dialog
  // says so) to the chosen printer. Cancelling prints nothing. Returns true
  // when something was printed.
  bool print();
  // "Uložit jako PDF": asks for a file name, then writes the whole text as a
  // PDF file there (a file of that name is replaced only once the new one is
  // complete). Returns true when the file was written.
  bool saveAsPdf();
  // Writes the whole text as a PDF file at path; true on success.
  bool writePdf(const QString& path);
  // "Náhled": the print preview dialog.
  void preview();

  // Runs a modal dialog (the print dialog, the preview) and returns its
  // result; tests replace the default QDialog::exec.
  void setDialogRunner(std::function<int(QDialog&)> runner) { runDialog_ = std::move(runner); }
  // Asks for the PDF file's name; "" cancels (default: a file dialog).
  void setPdfFileChooser(std::function<QString()> chooser) { choosePdfFile_ = std::move(chooser); }
  // Tells about a failure (default: a message box "Chyba", warning icon).
  void setErrorHandler(std::function<void(const QString&)> handler) {
    showError_ = std::move(handler);
  }

 signals:
  // "Nápověda": the program's help at the window's page ("zoruvur-tisk").
  void helpRequested(const QString& page);

 private:
  MemoStore store_;
  QTextEdit* rtfTopic_ = nullptr;
  QPushButton* cmdPrint_ = nullptr;
  QPushButton* cmdPreview_ = nullptr;
  QPushButton* cmdPdf_ = nullptr;
  QPushButton* cmdClose_ = nullptr;
  QPushButton* cmdHelp_ = nullptr;
  MemoStatus loadStatus_ = MemoStatus::kOk;
  int entryCount_ = 0;
  std::function<int(QDialog&)> runDialog_;
  std::function<QString()> choosePdfFile_;
  std::function<void(const QString&)> showError_;
};

}  // namespace oru::ui
