// The entry views of the main window: TitleView (titles/ui) and RtfView
// (richtext/ui).
#include "mainwindow/entry_views.h"

#include "richtext/ui/rtf_view.h"
#include "titles/ui/title_view.h"

namespace oru::ui {

EntryViews createEntryViews(QWidget* parent) {
  auto* title = new TitleView(parent);
  auto* rich = new RtfView(parent);
  return {title, title, rich, rich};
}

}  // namespace oru::ui
