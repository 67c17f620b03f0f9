// MemoTableModel: the Zoruvur's rows as an editable table for the grid of
// frmMemo, with the columns "Tisk" (the print mark, a check box), "Heslo"
// (keyword) and "Slovník" (medium title of the source dictionary), in
// keyword order. The model keeps the rows in memory and writes every change
// straight through to the store; a change the store refuses is not made.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "memo/memo_store.h"

namespace oru::ui {

// A one-line Czech reason for a store status that is not kOk, for messages.
QString memoStatusMessage(MemoStatus status);

class MemoTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kColumnPrint = 0, kColumnKeyword = 1, kColumnDict = 2, kColumnCount = 3 };

  // The model starts empty; reload() reads the rows.
  explicit MemoTableModel(MemoStore store, QObject* parent = nullptr);

  const MemoStore& store() const { return store_; }

  // Reads all rows in keyword order (a reset of the model). kMissing leaves
  // the model empty; any other failure too, and gives its status.
  MemoStatus reload();

  // The row at position row (0 <= row < rowCount()).
  const MemoRow& entry(int row) const { return rows_[static_cast<std::size_t>(row)]; }
  // The position of the row with identifier id; -1 when there is none.
  int rowOfId(int64_t id) const;

  // Writes keyword and body of the row at position row; on kOk the model
  // holds them too (the row keeps its position until the next reload).
  MemoStatus updateEntry(int row, const std::string& keyword, const std::string& body);
  // Sets the print mark of the row at position row.
  MemoStatus setPrintMark(int row, bool marked);
  // Deletes the row at position row from the store and the model. A row
  // that the store no longer has (kNotFound) leaves the model as well.
  MemoStatus removeEntry(int row);

  // ---- QAbstractTableModel ----
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // The check state of the "Tisk" column (Qt::CheckStateRole) is the only
  // value the grid edits; it is written to the store at once. A refused
  // write returns false and emits writeFailed.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 signals:
  // A change made through setData could not be stored; message says why.
  void writeFailed(const QString& message);

 private:
  MemoStore store_;
  std::vector<MemoRow> rows_;
};

}  // namespace oru::ui
