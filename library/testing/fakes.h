// Fakes of the view interfaces of library/views.h and titles/title_display.h,
// for tests of the library, the history and their clients. Each fake keeps
// what it was told in plain public fields; calls that matter for ordering are
// also appended to a shared CallLog.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "library/views.h"
#include "titles/title_display.h"

namespace oru::testing {

// Calls in the order they arrived, across several fakes.
struct CallLog {
  // Calls in arrival order; calls with an argument carry it after a colon, as in "highlight:word".
  std::vector<std::string> calls;
  void add(std::string c) { calls.push_back(std::move(c)); }
  // Lets a test drop the calls made while it set things up before the step it checks.
  void clear() { calls.clear(); }
};

class FakeRichView : public RichView {
 public:
  // Keeps the last text set; rtf() gives it back unchanged.
  void setRtf(const std::string& rtf) override { content = rtf; }
  std::string rtf() const override { return content; }
  void setVisible(bool v) override { visible = v; }
  bool isVisible() const override { return visible; }

  std::string content;
  // Hidden until setVisible(true).
  bool visible = false;
};

class FakeDictionaryTabs : public DictionaryTabs {
 public:
  struct Tab {
    std::string key, caption, toolTip;
  };
  void clear() override {
    tabs.clear();
    // Clearing also drops the selection, since no tab remains to be selected.
    selected = -1;
  }
  int count() const override { return static_cast<int>(tabs.size()); }
  // at() throws std::out_of_range for a position outside the tabs.
  std::string caption(int pos) const override { return tabs.at(pos).caption; }
  std::string key(int pos) const override { return tabs.at(pos).key; }
  void insert(int pos, const std::string& k, const std::string& c, const std::string& t) override {
    tabs.insert(tabs.begin() + pos, Tab{k, c, t});
    // Keeps the same tab selected when one is inserted at or before it. Example: selected 2,
    // insert at 1 gives 3; -1 (none) stays -1.
    if (selected >= pos) ++selected;
  }
  void select(int pos) override { selected = pos; }

  std::vector<std::string> captions() const {
    std::vector<std::string> r;
    for (const Tab& t : tabs) r.push_back(t.caption);
    return r;
  }
  // Empty string when no tab is selected.
  std::string selectedKey() const { return selected >= 0 ? tabs.at(selected).key : std::string(); }

  std::vector<Tab> tabs;
  int selected = -1;
};

class FakeIndexGrid : public IndexGrid {
 public:
  void setKind(GridKind k) override { kind = k; }
  int selectedRowCount() const override { return static_cast<int>(selectedRows.size()); }
  // i indexes selectedRows, not the grid: removing 0 from {4, 7} leaves {7}.
  void removeSelectedRow(int i) override { selectedRows.erase(selectedRows.begin() + i); }
  void setCurrentRow(int32_t n) override { currentRow = n; }

  GridKind kind = GridKind::kTitle;
  std::vector<int32_t> selectedRows;
  // -1 until setCurrentRow is called.
  int32_t currentRow = -1;
};

class FakeFulltextTree : public FulltextTree {
 public:
  struct Node {
    std::string parent, key, text;
  };
  void clear() override {
    nodes.clear();
    // The selection is cleared with the nodes.
    selected.clear();
  }
  void addNode(const std::string& parent, const std::string& key,
               const std::string& text) override {
    // Nodes keep insertion order; the parent key is stored as given and not checked against
    // earlier nodes.
    nodes.push_back(Node{parent, key, text});
  }
  // Records the key even if no node has it.
  void select(const std::string& key) override { selected = key; }

  // Keys of the top-level nodes, or of the children of parent, in order.
  std::vector<std::string> keysUnder(const std::string& parent) const {
    std::vector<std::string> r;
    for (const Node& n : nodes)
      if (n.parent == parent) r.push_back(n.key);
    return r;
  }
  // Same filter and order as keysUnder, giving the nodes' texts.
  std::vector<std::string> textsUnder(const std::string& parent) const {
    std::vector<std::string> r;
    for (const Node& n : nodes)
      if (n.parent == parent) r.push_back(n.text);
    return r;
  }

  std::vector<Node> nodes;
  std::string selected;
};

class FakeMainWindow : public MainWindowCallbacks {
 public:
  // log may be null; calls are then not recorded, while topicName is still kept.
  explicit FakeMainWindow(CallLog* log = nullptr) : log_(log) {}
  void noDataForGrid() override { note("noDataForGrid"); }
  void newDataForGrid() override { note("newDataForGrid"); }
  void setTextInTxtTopicName(const std::string& text) override {
    topicName = text;
    // The logged entry carries the text so a test can check value and order together.
    note("setTextInTxtTopicName:" + text);
  }
  void refreshTbPosition() override { note("refreshTbPosition"); }
  void refreshTbDict() override { note("refreshTbDict"); }

  std::string topicName;

 private:
  void note(std::string c) {
    if (log_) log_->add(std::move(c));
  }
  CallLog* log_;
};

class FakeHistoryList : public HistoryListView {
 public:
  struct Line {
    std::string text;
    bool highlighted = false;
  };
  int lineCount() const override { return static_cast<int>(lines.size()); }
  void insertLine(int line, const std::string& text) override {
    // Lines are numbered from 1: the new text becomes line number line, and the lines from there
    // on move down by one. New lines start unhighlighted.
    lines.insert(lines.begin() + (line - 1), Line{text, false});
    if (selected >= line) ++selected;
  }
  void removeLine(int line) override {
    lines.erase(lines.begin() + (line - 1));
    // Removing the selected line leaves no selection (0); removing one above it moves the
    // selection up by one.
    if (selected == line)
      selected = 0;
    else if (selected > line)
      --selected;
  }
  void selectLine(int line) override { selected = line; }
  int selectedLine() const override { return selected; }
  // Only sets the flag; nothing here clears it. at() throws for a line outside 1..lineCount().
  void setLineHighlighted(int line) override { lines.at(line - 1).highlighted = true; }

  std::vector<std::string> texts() const {
    std::vector<std::string> r;
    for (const Line& l : lines) r.push_back(l.text);
    return r;
  }

  std::vector<Line> lines;
  // 0 stands for no selected line, as lines count from 1.
  int selected = 0;
};

class FakeMessageSink : public MessageSink {
 public:
  // Every message is appended, duplicates included.
  void showMessage(const std::string& text) override { messages.push_back(text); }
  std::vector<std::string> messages;
};

// A title display that forwards to a real one (e.g. the headless display)
// and records what the library told it.
class RecordingTitleDisplay : public TitleDisplay {
 public:
  // inner must not be null: every forwarded call dereferences it. log may be null.
  RecordingTitleDisplay(std::unique_ptr<TitleDisplay> inner, CallLog* log = nullptr)
      : inner_(std::move(inner)), log_(log) {}

  void setVisible(bool v) override { inner_->setVisible(v); }
  bool isVisible() const override { return inner_->isVisible(); }
  void setBackgroundColor(uint32_t rgb) override { inner_->setBackgroundColor(rgb); }
  bool setTitleFile(const std::string& path) override {
    // The path is recorded before forwarding, so a file the inner display rejects is still listed;
    // its return value is passed back.
    titleFiles.push_back(path);
    note("setTitleFile:" + path);
    return inner_->setTitleFile(path);
  }
  std::string titleFile() const override { return inner_->titleFile(); }
  std::string topicTitle() const override { return inner_->topicTitle(); }
  uint32_t paneHandle() const override { return inner_->paneHandle(); }
  uint32_t secondPaneHandle() const override { return inner_->secondPaneHandle(); }
  void setNearDistance(const std::string& d) override {
    // Keeps the last value set, then forwards it.
    nearDistance = d;
    inner_->setNearDistance(d);
  }
  void setDefaultAND(bool a) override {
    defaultAND = a;
    inner_->setDefaultAND(a);
  }
  int32_t currentVA() const override { return inner_->currentVA(); }
  int32_t currentScroll() const override { return inner_->currentScroll(); }
  bool jump(int32_t va, int32_t scroll) override {
    // Counts every attempt, failed ones too.
    ++jumps;
    return inner_->jump(va, scroll);
  }
  bool scrollToAddress(uint32_t address) override { return inner_->scrollToAddress(address); }
  void highlight(const std::string& query) override {
    // Only the last query is kept here; the log keeps each one.
    highlighted = query;
    note("highlight:" + query);
    inner_->highlight(query);
  }
  std::string selectedText() const override { return inner_->selectedText(); }
  bool copySelection(CopiedText& out) const override { return inner_->copySelection(out); }
  void setHotspotHandler(HotspotHandler h) override { inner_->setHotspotHandler(std::move(h)); }
  void setNotifyHandler(NotifyHandler h) override { inner_->setNotifyHandler(std::move(h)); }

  // Lets a test query or drive the wrapped display directly, bypassing the recording.
  TitleDisplay& inner() { return *inner_; }

  std::vector<std::string> titleFiles;
  std::string nearDistance;
  bool defaultAND = false;
  std::string highlighted;
  int jumps = 0;

 private:
  void note(std::string c) {
    if (log_) log_->add(std::move(c));
  }
  std::unique_ptr<TitleDisplay> inner_;
  CallLog* log_;
};

}  // namespace oru::testing
