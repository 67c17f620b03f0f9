// Where the children of the main window's working area go. The area is the
// part of the window below the toolbars and above the status bar. The
// dictionary tabs frame everything; inside them the list pane keeps its
// design width on the left (the list tabs above the four lists, the keyword
// index set in by a hair) or, where the style's font is larger than the
// design's, the width its four tabs need; the entry views take the rest. Sizes are the
// window's design sizes in twips at the screen's resolution; the heights of
// the two tab headers come from the style.
#pragma once

#include <QRect>
#include <QSize>

namespace oru::ui {

struct MainLayoutInput {
  QSize area;             // the working area in pixels
  double dpi = 96;        // the screen's logical resolution
  int dictTabsBar = 32;   // height of the dictionary tab bar, pixels
  int listTabsBar = 28;   // height of the list tab bar, pixels
  int listTabsWidth = 0;  // width the list tabs need, pixels (the pane grows to it)
};

struct MainLayout {
  QRect tabDictionariesBar;  // the dictionary tab bar
  QRect tabDictionaries;     // the whole framed area, tab bar included
  QRect tabListTypeBar;      // the list tab bar
  QRect tabListType;         // list tabs and lists
  QRect lists;               // lstHistory, lstGlobal and treFulltext
  QRect grdIndex;            // set in from the lists by 10 twips
  QRect rtfView;             // the user dictionary view
  QRect picMViewBorder;      // the title view's border box
  QRect mView;               // the title view inside its border
};

// Design sizes in twips.
inline constexpr int kMarginTwips = 30;        // around the tabs and inside them
inline constexpr int kListPaneTwips = 2790;    // the list pane with its gaps
inline constexpr int kGridInsetTwips = 10;     // grdIndex inside the lists' place
inline constexpr int kBorderShrinkTwips = 30;  // picMViewBorder against rtfView
inline constexpr int kTitleInsetXTwips = 55;   // mView inside its border box
inline constexpr int kTitleInsetYTwips = 65;
inline constexpr int kMinWidthPixels = 475;  // the window's minimum size
inline constexpr int kMinHeightPixels = 300;

MainLayout computeMainLayout(const MainLayoutInput& in);

}  // namespace oru::ui
