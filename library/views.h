// The parts of the main window that the library and the history touch, as
// small abstract interfaces with standard types only. The Qt shell implements
// them; tests use the fakes in library/testing/fakes.h. The library only
// borrows these objects: the window owns them and must keep them alive until
// the library (or history) is destroyed or joined to other views.
//
// The title display itself is TitleDisplay (titles/title_display.h).
#pragma once

#include <cstdint>
#include <string>

namespace oru {

// The rich-text view that shows an entry of a user dictionary.
class RichView {
 public:
  virtual ~RichView() = default;
  // Replaces the content with an RTF document.
  virtual void setRtf(const std::string& rtf) = 0;
  // The current content as RTF.
  virtual std::string rtf() const = 0;
  virtual void setVisible(bool visible) = 0;
  virtual bool isVisible() const = 0;
};

// The dictionary tab strip: one tab per dictionary, identified by a key (the
// dictionary's file name). Positions count from 0.
class DictionaryTabs {
 public:
  virtual ~DictionaryTabs() = default;
  virtual void clear() = 0;
  virtual int count() const = 0;
  // Caption and key of the tab at pos (0 <= pos < count()).
  virtual std::string caption(int pos) const = 0;
  virtual std::string key(int pos) const = 0;
  // Inserts a tab before position pos (pos == count() appends).
  virtual void insert(int pos, const std::string& key, const std::string& caption,
                      const std::string& toolTip) = 0;
  // Makes the tab at pos the selected one (without notifying the window).
  virtual void select(int pos) = 0;
};

// Which kind of dictionary the keyword grid serves.
enum class GridKind { kTitle = 0, kUserDict = 2 };

// The keyword grid. It holds no data: the window fetches the rows it paints
// from the library by position (getKeywordWithoutMove).
class IndexGrid {
 public:
  virtual ~IndexGrid() = default;
  virtual void setKind(GridKind kind) = 0;
  // Rows the user has selected (besides the current row).
  virtual int selectedRowCount() const = 0;
  // Removes the i-th entry (from 0) of the selected rows.
  virtual void removeSelectedRow(int i) = 0;
  // Makes row n (a keyword position) the current row.
  virtual void setCurrentRow(int32_t n) = 0;
};

// The tree of full-text hits: nodes are identified by text keys. The library
// adds the children of a node in the order they are to be shown.
class FulltextTree {
 public:
  virtual ~FulltextTree() = default;
  virtual void clear() = 0;
  // Adds a node; an empty parentKey makes a top-level node.
  virtual void addNode(const std::string& parentKey, const std::string& key,
                       const std::string& text) = 0;
  // Selects the node and scrolls it into view.
  virtual void select(const std::string& key) = 0;
};

// The main window's public procedures that the library calls back.
class MainWindowCallbacks {
 public:
  virtual ~MainWindowCallbacks() = default;
  // The keyword grid is about to lose its data (the dictionary changes).
  virtual void noDataForGrid() = 0;
  // The new data is in place: the grid reloads its row count and current row.
  virtual void newDataForGrid() = 0;
  // The library shows an entry; the window may put its keyword in the field.
  virtual void setTextInTxtTopicName(const std::string& text) = 0;
  // The position changed: refresh the navigation commands.
  virtual void refreshTbPosition() = 0;
  // The current dictionary changed: refresh the commands that depend on it.
  virtual void refreshTbDict() = 0;
};

// The history's list view. Lines count from 1; line 1 is the newest item.
class HistoryListView {
 public:
  virtual ~HistoryListView() = default;
  virtual int lineCount() const = 0;
  virtual void insertLine(int line, const std::string& text) = 0;
  virtual void removeLine(int line) = 0;
  virtual void selectLine(int line) = 0;
  // The selected line, or 0 when none is selected.
  virtual int selectedLine() const = 0;
  // Shows the line bold and blue (red 0, green 0, blue 255).
  virtual void setLineHighlighted(int line) = 0;
};

// Where the core sends the texts that the user must see (a message box with
// an OK button in the program).
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void showMessage(const std::string& text) = 0;
};

}  // namespace oru
