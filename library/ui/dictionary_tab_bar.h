// tabDictionaries: one tab per dictionary of the catalogue, made by the
// library. Each tab carries the dictionary's file name as its key.
#pragma once

#include <QTabBar>
#include <string>

#include "library/views.h"

namespace oru::ui {

class DictionaryTabBar : public QTabBar, public DictionaryTabs {
  Q_OBJECT
 public:
  explicit DictionaryTabBar(QWidget* parent = nullptr);

  // ---- DictionaryTabs: none of these emit tabChosen ----
  void clear() override;
  int count() const override { return QTabBar::count(); }
  std::string caption(int pos) const override;
  std::string key(int pos) const override;
  void insert(int pos, const std::string& key, const std::string& caption,
              const std::string& toolTip) override;
  void select(int pos) override;

  // The key of the selected tab; "" when none.
  std::string selectedKey() const;

 signals:
  // The user chose the tab with this key.
  void tabChosen(const QString& key);

 private:
  bool quiet_ = false;
};

}  // namespace oru::ui
