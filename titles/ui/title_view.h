// TitleView: the main window's title display ("mView"), a read-only
// QTextBrowser that shows topics of a title through the title engine.
//
// It keeps an engine view (its pane handle, paneHandle()) on the topic shown,
// so engine calls on the pane see what the user sees. A topic is shown as its
// rich text (the engine's copy in RTF, read by richtext/); the engine's
// hotspots become links, and the marks of a highlighted query are painted
// over the text. A click on a jump hotspot shows its target (topic and
// paragraph) and then calls the hotspot handler.
//
// The scroll position (currentScroll, jump) is the vertical scroll bar's value
// in pixels: jump(va, currentScroll()) restores the exact place while the
// view keeps its width and font. Copies carry plain text and RTF. The view
// never loads a resource (an image named by content) from a file or the
// network.
#pragma once

#include <QTextBrowser>
#include <cstdint>
#include <string>
#include <vector>

#include "titles/engine/mvengine.h"
#include "titles/pane_title_display.h"

class QMimeData;

namespace oru {

class TitleView : public QTextBrowser, public PaneTitleDisplay {
  Q_OBJECT

 public:
  // A blank, white, frameless view named "mView" with its engine view.
  explicit TitleView(QWidget* parent = nullptr);
  // Closes the title it shows and destroys the engine view.
  ~TitleView() override = default;

  // ---- TitleDisplay ----
  void setVisible(bool visible) override;
  // Whether the view is shown (or would be, once its window is shown).
  bool isVisible() const override { return !isHidden(); }
  void setBackgroundColor(uint32_t rgb) override;
  bool setTitleFile(const std::string& path) override;
  // The vertical scroll bar's value in pixels (0 at the top).
  int32_t currentScroll() const override;
  // scroll: pixels, as currentScroll() gives them.
  bool jump(int32_t va, int32_t scroll) override;
  // Scrolls the address's paragraph to the top (as far as the topic allows).
  bool scrollToAddress(uint32_t address) override;
  void highlight(const std::string& query) override;
  std::string selectedText() const override;
  // The RTF keeps the formats of the selection; hotspots are plain text in it.
  bool copySelection(CopiedText& out) const override;

  // Refuses every resource: returns an empty value.
  QVariant loadResource(int type, const QUrl& name) override;

 protected:
  QMimeData* createMimeDataFromSelection() const override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // Shows the engine view's topic (rebuilt only when the topic changed),
  // scrolled to paragraph.
  void showEngineTopic(int paragraph);
  void markQuery();
  void followLink(const QUrl& url);
  // Document position of a byte offset in the topic's plain text.
  int documentPosition(uint32_t byteOffset) const;
  void notify();

  int32_t shownTopic_ = -1;
  std::string topicText_;                // plain text of the shown topic
  std::vector<mv::MVHotspot> hotspots_;  // of the shown topic
};

}  // namespace oru
