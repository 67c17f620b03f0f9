/*
 * Serves a list model that stores only a row count. Each display, tool-tip or accessible-text
 * request for a valid row calls the fetch function for that row, so every request costs one fetch
 * and nothing is cached.
 */
#include "library/ui/keyword_index_model.h"

#include "library/ui/qstring_utf8.h"

namespace oru::ui {

KeywordIndexModel::KeywordIndexModel(QObject* parent) : QAbstractListModel(parent) {}

void KeywordIndexModel::reset(int32_t count) {
  beginResetModel();
  rows_ = count < 0 ? 0 : count;
  endResetModel();
}

int KeywordIndexModel::rowCount(const QModelIndex& parent) const {
  // Only the invisible root has rows; a valid parent is itself a row, and rows have no children.
  return parent.isValid() ? 0 : rows_;
}

QVariant KeywordIndexModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.column() != 0 || index.row() < 0 || index.row() >= rows_) return {};
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::AccessibleTextRole)
    return {};
  if (!fetch_) return {};
  return toQ(fetch_(index.row()));
}

Qt::ItemFlags KeywordIndexModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

}  // namespace oru::ui
