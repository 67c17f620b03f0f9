/*
 * Keeps a tree of full-text hits in a QTreeWidget, with each item's library key in its data and a
 * hash from key to item, so that addNode and select find nodes by key. Two flags steer nodeChosen.
 * quiet_ is set around the programmatic calls. mouse_ is set while a mouse press is handled, so a
 * click is reported once, through itemClicked, rather than also through currentItemChanged or
 * itemActivated.
 */
#include "library/ui/fulltext_tree_view.h"

#include <QMouseEvent>

#include "library/ui/qstring_utf8.h"

namespace oru::ui {

namespace {
constexpr int kKeyRole = Qt::UserRole;
}

FulltextTreeView::FulltextTreeView(QWidget* parent) : QTreeWidget(parent) {
  setColumnCount(1);
  setHeaderHidden(true);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // A keyboard move changes the current item and is reported here; during a mouse press it is
    // skipped, since itemClicked reports the click.
    if (!quiet_ && !mouse_) choose(item);
  });
  connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { choose(item); });
  connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
    if (!mouse_) choose(item);
  });
}

void FulltextTreeView::clear() {
  quiet_ = true;
  QTreeWidget::clear();
  nodes_.clear();
  quiet_ = false;
}

void FulltextTreeView::addNode(const std::string& parentKey, const std::string& key,
                               const std::string& text) {
  quiet_ = true;
  // An unknown parent key makes value answer nullptr, so the node goes to the top level.
  QTreeWidgetItem* parent = parentKey.empty() ? nullptr : nodes_.value(toQ(parentKey));
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
  item->setText(0, toQ(text));
  item->setData(0, kKeyRole, toQ(key));
  nodes_.insert(toQ(key), item);
  if (parent) parent->setExpanded(true);
  quiet_ = false;
}

void FulltextTreeView::select(const std::string& key) {
  QTreeWidgetItem* item = nodes_.value(toQ(key));
  if (!item) return;
  quiet_ = true;
  setCurrentItem(item);
  scrollToItem(item);
  quiet_ = false;
}

std::string FulltextTreeView::selectedKey() const {
  const QTreeWidgetItem* item = currentItem();
  return item ? fromQ(item->data(0, kKeyRole).toString()) : std::string();
}

void FulltextTreeView::mousePressEvent(QMouseEvent* event) {
  mouse_ = true;
  QTreeWidget::mousePressEvent(event);
  mouse_ = false;
}

void FulltextTreeView::choose(QTreeWidgetItem* item) {
  if (quiet_ || !item) return;
  emit nodeChosen(item->data(0, kKeyRole).toString(), item->text(0));
}

}  // namespace oru::ui
