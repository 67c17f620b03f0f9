// frmMemo ("Zoruvur"): the modal window over the Zoruvur's entries. The grid
// grdMemo lists them ("Tisk", "Heslo", "Slovník") in keyword order; its check
// boxes mark entries for printing and are stored at once. The keyword field
// txtTopicName and the rich-text field rtfTopic edit the current entry; the
// edit is written to the store when another row becomes current, before a
// delete or print, and when the window closes. A write the store refuses is
// never dropped quietly: the user is told why and either stays on the entry
// with the edit kept or chooses to drop it.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>

#include "memo/memo_store.h"

class QLineEdit;
class QPushButton;
class QTableView;
class QTextEdit;
class QModelIndex;

namespace oru::ui {

class MemoTableModel;

class frmMemo : public QDialog {
  Q_OBJECT

 public:
  // Reads the store's rows and makes the first row current. A store that
  // cannot be read leaves the grid empty; loadStatus() tells why.
  explicit frmMemo(const MemoStore& store, QWidget* parent = nullptr);
  // Writes a pending edit (no question can be asked any more).
  ~frmMemo() override;

  // The outcome of reading the store when the window was made.
  MemoStatus loadStatus() const { return loadStatus_; }
  // True when the window was closed by "Tisk": the caller opens the print
  // window next.
  bool printRequested() const { return printRequested_; }

  MemoTableModel* model() const { return model_; }
  QTableView* grid() const { return grdMemo_; }
  QLineEdit* keywordField() const { return txtTopicName_; }
  QTextEdit* bodyField() const { return rtfTopic_; }
  // The row shown in the fields; -1 for none.
  int currentRow() const;

  // True when the fields hold an edit that is not stored yet.
  bool hasPendingEdit() const;
  // Writes a pending edit. Returns true when nothing is pending any more
  // (written, or dropped by the user after a failed write).
  bool commitEdit();

  // How the window tells about a failed write or store error (default: a
  // message box "Chyba" with the warning icon).
  void setErrorHandler(std::function<void(const QString&)> handler) {
    showError_ = std::move(handler);
  }
  // How the window asks, after a failed write, whether to drop the edit;
  // the question's text says why the write failed. True drops it (default:
  // a message box "Chyba", Yes/No, No preselected).
  void setDiscardQuestion(std::function<bool(const QString&)> question) {
    askDiscard_ = std::move(question);
  }

  // Closes the window (any result); a pending edit is written first and the
  // window stays open when that fails and the user keeps the edit.
  void done(int result) override;

 signals:
  // "Nápověda": the program's help at the window's page ("zoruvur").
  void helpRequested(const QString& page);

 private:
  void buildControls();
  void onCurrentRowChanged(const QModelIndex& current, const QModelIndex& previous);
  void showRow(int row);
  void selectRow(int row);
  void deleteCurrent();
  void print();
  // The body field's content as RTF.
  std::string bodyRtf() const;

  MemoTableModel* model_ = nullptr;
  QTableView* grdMemo_ = nullptr;
  QLineEdit* txtTopicName_ = nullptr;
  QTextEdit* rtfTopic_ = nullptr;
  QPushButton* cmdDelete_ = nullptr;
  QPushButton* cmdPrint_ = nullptr;
  QPushButton* cmdClose_ = nullptr;
  QPushButton* cmdHelp_ = nullptr;

  MemoStatus loadStatus_ = MemoStatus::kOk;
  int64_t editId_ = 0;         // Id of the row in the fields; 0 for none
  bool revertingRow_ = false;  // a failed write is moving back to the edited row
  bool printRequested_ = false;
  std::function<void(const QString&)> showError_;
  std::function<bool(const QString&)> askDiscard_;
};

}  // namespace oru::ui
