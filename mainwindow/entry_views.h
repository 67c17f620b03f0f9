// The two entry views of the main window, made in this one place: the title
// view (mView) and the rich-text view of user dictionaries (rtfView).
#pragma once

#include <QWidget>

#include "library/views.h"
#include "titles/title_display.h"

namespace oru::ui {

struct EntryViews {
  QWidget* titleWidget = nullptr;  // objectName "mView"
  TitleDisplay* title = nullptr;   // the same object as titleWidget
  QWidget* richWidget = nullptr;   // objectName "rtfView"
  RichView* rich = nullptr;        // the same object as richWidget
};

// Creates both views as children of parent (which owns them).
EntryViews createEntryViews(QWidget* parent);

}  // namespace oru::ui
