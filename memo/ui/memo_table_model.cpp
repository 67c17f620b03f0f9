/*
 * Keeps the Zoruvur rows in a vector and serves them to the grid in three columns, writing every
 * change to the store before it touches the vector. reload() replaces the vector wholesale.
 * updateEntry(), setPrintMark() and removeEntry() address rows by position and call the store with
 * the row's id, and setData() routes a check-box click into setPrintMark(). Rows keep their
 * positions between reloads, so an edited keyword does not move its row until the next reload().
 */
#include "memo/ui/memo_table_model.h"

#include <utility>

namespace oru::ui {

QString memoStatusMessage(MemoStatus status) {
  // Every enumerator has a case; kOk gives an empty string.
  switch (status) {
    case MemoStatus::kOk:
      return {};
    case MemoStatus::kExists:
      return QStringLiteral("Soubor Zoruvuru už existuje.");
    case MemoStatus::kMissing:
      return QStringLiteral("Soubor Zoruvuru neexistuje.");
    case MemoStatus::kNotAStore:
      return QStringLiteral("Soubor Zoruvuru nelze otevřít nebo to není soubor Zoruvuru.");
    case MemoStatus::kBusy:
      return QStringLiteral("Soubor Zoruvuru právě používá jiný program.");
    case MemoStatus::kRefused:
      return QStringLiteral("Heslo může mít nejvýše 50 znaků.");
    case MemoStatus::kNotFound:
      return QStringLiteral("Heslo už v Zoruvuru není.");
    case MemoStatus::kIoError:
      return QStringLiteral("Do souboru Zoruvuru nelze zapisovat.");
  }
  // Reached only for a value outside the listed enumerators, such as one cast from an integer.
  return QStringLiteral("Neznámá chyba Zoruvuru.");
}

MemoTableModel::MemoTableModel(MemoStore store, QObject* parent)
    : QAbstractTableModel(parent), store_(std::move(store)) {}

MemoStatus MemoTableModel::reload() {
  std::vector<MemoRow> rows;
  // The store is read before the reset starts, so views see one reset whether the read succeeds or
  // not; any status other than kOk leaves the model empty.
  const MemoStatus status = store_.list(false, rows);
  beginResetModel();
  rows_.clear();
  if (status == MemoStatus::kOk) rows_ = std::move(rows);
  endResetModel();
  return status;
}

int MemoTableModel::rowOfId(int64_t id) const {
  // A linear scan; if an id occurred twice, its first position would be returned.
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

MemoStatus MemoTableModel::updateEntry(int row, const std::string& keyword,
                                       const std::string& body) {
  // An out-of-range row is reported as kNotFound, the same status the store gives for an id it no
  // longer has.
  if (row < 0 || row >= rowCount()) return MemoStatus::kNotFound;
  MemoRow& r = rows_[static_cast<std::size_t>(row)];
  const MemoStatus status = store_.update(r.id, keyword, body);
  // The in-memory row changes only after the store accepts the write, so a refused write leaves
  // the grid showing the stored values.
  if (status != MemoStatus::kOk) return status;
  r.from = keyword;
  r.to = body;
  // Only the keyword column is announced, because the body has no column.
  emit dataChanged(index(row, kColumnKeyword), index(row, kColumnKeyword));
  return status;
}

MemoStatus MemoTableModel::setPrintMark(int row, bool marked) {
  if (row < 0 || row >= rowCount()) return MemoStatus::kNotFound;
  MemoRow& r = rows_[static_cast<std::size_t>(row)];
  const MemoStatus status = store_.setValid(r.id, marked);
  if (status != MemoStatus::kOk) return status;
  r.valid = marked;
  emit dataChanged(index(row, kColumnPrint), index(row, kColumnPrint), {Qt::CheckStateRole});
  return status;
}

MemoStatus MemoTableModel::removeEntry(int row) {
  if (row < 0 || row >= rowCount()) return MemoStatus::kNotFound;
  const MemoStatus status = store_.remove(rows_[static_cast<std::size_t>(row)].id);
  // kNotFound means the store already lacks the row, so the row still leaves the model and the
  // caller gets kNotFound back.
  if (status != MemoStatus::kOk && status != MemoStatus::kNotFound) return status;
  beginRemoveRows({}, row, row);
  rows_.erase(rows_.begin() + row);
  endRemoveRows();
  return status;
}

int MemoTableModel::rowCount(const QModelIndex& parent) const {
  // A flat table: no index has children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int MemoTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant MemoTableModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
    return {};
  }
  const MemoRow& r = entry(index.row());
  switch (index.column()) {
    case kColumnPrint:
      // The print column offers only a check state and a spoken label; it shows no text.
      if (role == Qt::CheckStateRole) return r.valid ? Qt::Checked : Qt::Unchecked;
      if (role == Qt::AccessibleTextRole) {
        return r.valid ? QStringLiteral("tisknout") : QStringLiteral("netisknout");
      }
      return {};
    case kColumnKeyword:
      if (role == Qt::DisplayRole || role == Qt::EditRole) return QString::fromStdString(r.from);
      return {};
    case kColumnDict:
      if (role == Qt::DisplayRole || role == Qt::EditRole) return QString::fromStdString(r.dict);
      return {};
    default:
      return {};
  }
}

QVariant MemoTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case kColumnPrint:
      return QStringLiteral("Tisk");
    case kColumnKeyword:
      return QStringLiteral("Heslo");
    case kColumnDict:
      return QStringLiteral("Slovník");
    default:
      return {};
  }
}

Qt::ItemFlags MemoTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  // Only the print column is checkable and no column is editable, so the grid's only in-place
  // change reaches setData() through Qt::CheckStateRole.
  if (index.column() == kColumnPrint) f |= Qt::ItemIsUserCheckable;
  return f;
}

bool MemoTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
      index.column() != kColumnPrint || role != Qt::CheckStateRole) {
    return false;
  }
  // The check state arrives as an int; any value other than Qt::Checked, including
  // PartiallyChecked, clears the mark.
  const bool marked = value.toInt() == Qt::Checked;
  // Setting the mark a row already has succeeds without a store write.
  if (marked == entry(index.row()).valid) return true;
  const MemoStatus status = setPrintMark(index.row(), marked);
  if (status == MemoStatus::kOk) return true;
  // The model shows no message itself; the signal carries the reason, for example the kNotFound
  // line for a row deleted from the store behind the model.
  emit writeFailed(memoStatusMessage(status));
  return false;
}

}  // namespace oru::ui
