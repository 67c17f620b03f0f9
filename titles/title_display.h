// The title display: the view that shows topics of a title. The library and
// the main window drive it only through this interface; a Qt widget and a
// headless implementation (titles/headless_display.h) provide it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace oru {

// What a copy of the selection delivers: the plain text and the same text as
// RTF. Both are "" when nothing is selected.
struct CopiedText {
  std::string text;
  std::string rtf;
};

// Hotspot kinds reported by a click on a hotspot of the shown topic.
inline constexpr int kHotspotJump = 1;  // a jump to another topic; the view has shown it

class TitleDisplay {
 public:
  // kind: the hotspot kind (kHotspotJump, or 0, 2, 3 for kinds the program
  // does not handle).
  using HotspotHandler = std::function<void(int kind)>;
  // A change of selection or focus inside the view.
  using NotifyHandler = std::function<void()>;

  virtual ~TitleDisplay() = default;

  // Shown for a title, hidden for a user dictionary.
  virtual void setVisible(bool visible) = 0;
  virtual bool isVisible() const = 0;

  // Background colour of the view as 0xRRGGBB (white when the window loads).
  virtual void setBackgroundColor(uint32_t rgb) = 0;

  // Path of the title to show. "" blanks the view (no title, no topic).
  // Returns true when the title was opened (also for ""); false when the file
  // cannot be opened, which leaves the view blank with titleFile() "".
  // Setting the path that is already shown keeps the view as it is.
  virtual bool setTitleFile(const std::string& path) = 0;
  // The path of the title shown; "" when the view is blank.
  virtual std::string titleFile() const = 0;

  // Title of the topic shown; "" when none.
  virtual std::string topicTitle() const = 0;

  // The engine's handle of the view's main pane: passed to the engine calls
  // on the shown topic (copies, highlights, scrolling to an address). 0 when
  // the view has no engine pane.
  virtual uint32_t paneHandle() const = 0;
  // The handle of the view's second (non-scrolling) pane; 0 when the view has
  // none.
  virtual uint32_t secondPaneHandle() const = 0;

  // Query settings for highlight(): how close NEAR words must be (the
  // setting's text; a text that is not a number counts as 8) and whether words
  // without an operator are joined by AND (else OR).
  virtual void setNearDistance(const std::string& distance) = 0;
  virtual void setDefaultAND(bool defaultAND) = 0;

  // Virtual address of the topic shown (0 when none) and the scroll position
  // inside it (0 at the top).
  virtual int32_t currentVA() const = 0;
  virtual int32_t currentScroll() const = 0;

  // Shows the topic at va, scrolled to scroll (clamped to the topic; -1 or
  // less counts as 0). A va that names no topic of the title leaves the view
  // as it was. Returns true when the topic is shown.
  virtual bool jump(int32_t va, int32_t scroll) = 0;
  // Shows the place of an engine address (of a keyword) in the title: the
  // topic that holds it, scrolled to it. Returns false, changing nothing, for
  // an address that names no place.
  virtual bool scrollToAddress(uint32_t address) = 0;

  // Marks the words that match query in the topics shown from now on; ""
  // removes the marks. The query uses the NEAR distance and AND default set
  // above. A query the engine rejects marks nothing.
  virtual void highlight(const std::string& query) = 0;

  // The selected text of the shown topic; "" when nothing is selected.
  virtual std::string selectedText() const = 0;
  // The selection as plain text and RTF, for the clipboard. Returns false
  // (out emptied) when nothing is selected.
  virtual bool copySelection(CopiedText& out) const = 0;

  // Handlers called on a hotspot click and on other changes (selection,
  // focus); an empty function removes the handler.
  virtual void setHotspotHandler(HotspotHandler handler) = 0;
  virtual void setNotifyHandler(NotifyHandler handler) = 0;
};

}  // namespace oru
