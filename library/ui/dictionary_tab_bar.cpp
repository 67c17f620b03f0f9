/*
 * Shows one tab per dictionary on a QTabBar and keeps, in each tab's data, the key and the caption
 * exactly as given. The shown text has each '&' doubled instead. The DictionaryTabs calls set
 * quiet_ around every change they make, so tabChosen comes only from changes made outside them,
 * such as a click.
 */
#include "library/ui/dictionary_tab_bar.h"

#include <QStringList>

#include "library/ui/qstring_utf8.h"

namespace oru::ui {

namespace {
// Tab data: {key, caption as given}. The shown text doubles '&', which a tab
// bar would otherwise take for a mnemonic.
constexpr int kKey = 0;
constexpr int kCaption = 1;
}  // namespace

DictionaryTabBar::DictionaryTabBar(QWidget* parent) : QTabBar(parent) {
  setExpanding(false);
  setUsesScrollButtons(true);
  setDrawBase(false);
  setElideMode(Qt::ElideNone);
  connect(this, &QTabBar::currentChanged, this, [this](int pos) {
    // pos is -1 once the last tab is gone, and there is no key to report.
    if (quiet_ || pos < 0) return;
    emit tabChosen(toQ(key(pos)));
  });
}

void DictionaryTabBar::clear() {
  quiet_ = true;
  while (QTabBar::count() > 0) removeTab(QTabBar::count() - 1);
  quiet_ = false;
}

std::string DictionaryTabBar::caption(int pos) const {
  return fromQ(tabData(pos).toStringList().value(kCaption));
}

std::string DictionaryTabBar::key(int pos) const {
  return fromQ(tabData(pos).toStringList().value(kKey));
}

void DictionaryTabBar::insert(int pos, const std::string& key, const std::string& caption,
                              const std::string& toolTip) {
  quiet_ = true;
  // insertTab answers the index it really used (an out-of-range pos appends), so data and tool tip
  // go to at, not pos.
  const int at = insertTab(pos, QString(toQ(caption)).replace('&', QStringLiteral("&&")));
  setTabData(at, QStringList{toQ(key), toQ(caption)});
  setTabToolTip(at, toQ(toolTip));
  quiet_ = false;
}

void DictionaryTabBar::select(int pos) {
  quiet_ = true;
  setCurrentIndex(pos);
  quiet_ = false;
}

std::string DictionaryTabBar::selectedKey() const {
  return currentIndex() >= 0 ? key(currentIndex()) : std::string();
}

}  // namespace oru::ui
