// treFulltext: the tree of full-text hits, one top-level node per title
// searched, its hits below it. Nodes are known by the library's keys.
#pragma once

#include <QHash>
#include <QTreeWidget>
#include <string>

#include "library/views.h"

namespace oru::ui {

class FulltextTreeView : public QTreeWidget, public FulltextTree {
  Q_OBJECT
 public:
  explicit FulltextTreeView(QWidget* parent = nullptr);

  // ---- FulltextTree: none of these emit nodeChosen ----
  void clear() override;
  // A node under a parent that is not in the tree is added at the top level.
  void addNode(const std::string& parentKey, const std::string& key,
               const std::string& text) override;
  void select(const std::string& key) override;

  // The key of the selected node; "" when none.
  std::string selectedKey() const;

 signals:
  // The user chose the node (click, Enter or a keyboard move).
  void nodeChosen(const QString& key, const QString& text);

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void choose(QTreeWidgetItem* item);

  QHash<QString, QTreeWidgetItem*> nodes_;
  bool quiet_ = false;
  bool mouse_ = false;
};

}  // namespace oru::ui
