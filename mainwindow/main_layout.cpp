/*
 * Computes the rectangles of the main window's working-area children from the area size, the
 * screen resolution and the tab-header sizes given by the style. Design sizes in twips are
 * converted to pixels once, and then the dictionary tabs, the views on the right and the list pane
 * on the left are derived from one another in that order. The function is pure, so callers redo it
 * whenever the area or the style changes.
 */
#include "mainwindow/main_layout.h"

#include <algorithm>

#include "mainwindow/twips.h"

namespace oru::ui {

namespace {
// Clamps negative widths and heights to zero when the area is smaller than the margins and bars
// need.
QRect sized(int x, int y, int w, int h) { return QRect(x, y, std::max(0, w), std::max(0, h)); }
}  // namespace

MainLayout computeMainLayout(const MainLayoutInput& in) {
  const auto px = [&](int twips) { return twipsToPixels(twips, in.dpi); };
  const int margin = px(kMarginTwips);
  const int w = in.area.width(), h = in.area.height();
  MainLayout l;

  // The dictionary tabs fill the area but for a margin on every side.
  l.tabDictionaries = sized(margin, margin, w - 2 * margin, h - 2 * margin);
  l.tabDictionariesBar = sized(l.tabDictionaries.x(), l.tabDictionaries.y(),
                               l.tabDictionaries.width(), in.dictTabsBar);
  const int bodyTop = l.tabDictionaries.y() + in.dictTabsBar + margin;
  const int bodyBottom = l.tabDictionaries.y() + l.tabDictionaries.height() - margin;

  // The views: the tabs' width less the list pane, below the tab bar.
  const int listPane = std::max(px(kListPaneTwips), in.listTabsWidth + 3 * margin);
  // If the margin is 2 px and listPane is 186, the views start at tabs.x + 184. Their right edge
  // is tabs.x + tabs.width − margin, which leaves one margin on the right.
  const int viewsLeft = l.tabDictionaries.x() + listPane - margin;
  const int viewsWidth = l.tabDictionaries.width() - listPane;
  l.rtfView = sized(viewsLeft, bodyTop, viewsWidth, bodyBottom - bodyTop);
  l.picMViewBorder = sized(l.rtfView.x(), l.rtfView.y(), l.rtfView.width() - px(kBorderShrinkTwips),
                           l.rtfView.height() - px(kBorderShrinkTwips));
  const int insetX = px(kTitleInsetXTwips), insetY = px(kTitleInsetYTwips);
  // Half of each inset is applied on each side, so the title view stays centred in its border box.
  l.mView = sized(l.picMViewBorder.x() + insetX / 2, l.picMViewBorder.y() + insetY / 2,
                  l.picMViewBorder.width() - insetX, l.picMViewBorder.height() - insetY);

  // The list pane: its design width, the full height of the tabs' body.
  const int paneLeft = l.tabDictionaries.x() + margin;
  // This works out to listPane − 3 × margin. When listTabsWidth sets listPane, the pane is exactly
  // that width.
  const int paneWidth = viewsLeft - margin - paneLeft;
  l.tabListType = sized(paneLeft, bodyTop, paneWidth, bodyBottom - bodyTop);
  l.tabListTypeBar = sized(paneLeft, bodyTop, paneWidth, in.listTabsBar);
  l.lists =
      sized(paneLeft, bodyTop + in.listTabsBar, paneWidth, l.tabListType.height() - in.listTabsBar);
  // Keeps the grid set in by at least one pixel even at resolutions where 10 twips round to zero.
  const int inset = std::max(1, px(kGridInsetTwips));
  l.grdIndex = sized(l.lists.x() + inset, l.lists.y() + inset, l.lists.width() - 2 * inset,
                     l.lists.height() - 2 * inset);
  return l;
}

}  // namespace oru::ui
