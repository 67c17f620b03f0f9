/*
 * Helpers for a one-column list of dictionaries with check boxes. Each row shows a name and
 * carries the dictionary key under a user role of column 0, so rowKey() and rowKeys() read back
 * the key, never the visible text. The tick is the row's own column-0 check state.
 */
#include "dialogs/dictionary_check_list.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace oru::ui {

namespace {
constexpr int kKeyRole = Qt::UserRole;
}  // namespace

QTreeWidget* makeDictionaryCheckList(QWidget* parent, const QString& accessibleName,
                                     const QSize& minimum) {
  auto* list = new QTreeWidget(parent);
  list->setObjectName(QStringLiteral("lvDicts"));
  list->setAccessibleName(accessibleName);
  list->setColumnCount(1);
  list->setHeaderLabels({QStringLiteral("Slovníkový titul")});
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->header()->setStretchLastSection(true);
  list->setMinimumSize(minimum);
  return list;
}

QTreeWidgetItem* insertDictionaryRow(QTreeWidget* list, int pos, const std::string& key,
                                     const std::string& text, bool tick) {
  auto* row = new QTreeWidgetItem;
  row->setText(0, QString::fromStdString(text));
  row->setData(0, kKeyRole, QString::fromStdString(key));
  // Without ItemIsEditable a double click opens no editor on the name; ItemIsUserCheckable lets a
  // click toggle the tick.
  row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  setRowTicked(row, tick);
  list->insertTopLevelItem(pos, row);
  return row;
}

std::string rowKey(const QTreeWidgetItem* row) {
  return row->data(0, kKeyRole).toString().toStdString();
}

bool rowTicked(const QTreeWidgetItem* row) { return row->checkState(0) == Qt::Checked; }

void setRowTicked(QTreeWidgetItem* row, bool tick) {
  row->setCheckState(0, tick ? Qt::Checked : Qt::Unchecked);
}

std::vector<std::string> rowKeys(const QTreeWidget* list, bool tickedOnly) {
  std::vector<std::string> keys;
  for (int j = 0; j < list->topLevelItemCount(); ++j) {
    const QTreeWidgetItem* row = list->topLevelItem(j);
    // With tickedOnly false every row's key is returned; with three rows and only the second
    // ticked, true returns just that one key.
    if (!tickedOnly || rowTicked(row)) keys.push_back(rowKey(row));
  }
  return keys;
}

}  // namespace oru::ui
