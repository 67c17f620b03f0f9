// The list of dictionaries with check boxes shown by the dictionary groups
// and the full-text search dialogs: one column "Slovníkový titul", a row per
// dictionary showing its long name and carrying its file name (the key).
#pragma once

#include <QString>
#include <string>
#include <vector>

class QSize;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace oru::ui {

// A one-column list without decoration, single selection, of at least
// minimum size, named "lvDicts" with the accessible name given.
QTreeWidget* makeDictionaryCheckList(QWidget* parent, const QString& accessibleName,
                                     const QSize& minimum);

// Inserts at pos a row showing text for the dictionary key, ticked or not;
// returns it (owned by list).
QTreeWidgetItem* insertDictionaryRow(QTreeWidget* list, int pos, const std::string& key,
                                     const std::string& text, bool tick);

// The dictionary (file name) of a row, and whether it is ticked.
std::string rowKey(const QTreeWidgetItem* row);
bool rowTicked(const QTreeWidgetItem* row);
void setRowTicked(QTreeWidgetItem* row, bool tick);

// The keys of all rows (or of the ticked ones) in list order.
std::vector<std::string> rowKeys(const QTreeWidget* list, bool tickedOnly);

}  // namespace oru::ui
