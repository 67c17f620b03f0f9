// A title display without a window: the engine's headless view behind the
// TitleDisplay interface. Tests, oru6-tool and benchmarks use it where the
// program uses its Qt view. Besides the interface it lets the caller select
// text and click hotspots, as a user would.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "titles/engine/mvengine.h"
#include "titles/pane_title_display.h"

namespace oru {

class HeadlessTitleDisplay : public PaneTitleDisplay {
 public:
  // Creates the engine view (blank, visible, white).
  HeadlessTitleDisplay() = default;
  // Closes the title it shows and destroys the engine view.
  ~HeadlessTitleDisplay() override = default;
  HeadlessTitleDisplay(const HeadlessTitleDisplay&) = delete;
  HeadlessTitleDisplay& operator=(const HeadlessTitleDisplay&) = delete;

  // ---- TitleDisplay ----
  void setVisible(bool visible) override { visible_ = visible; }
  bool isVisible() const override { return visible_; }
  void setBackgroundColor(uint32_t rgb) override { background_ = rgb; }
  bool setTitleFile(const std::string& path) override;
  int32_t currentScroll() const override;
  bool jump(int32_t va, int32_t scroll) override;
  bool scrollToAddress(uint32_t address) override;
  void highlight(const std::string& query) override;
  std::string selectedText() const override;
  bool copySelection(CopiedText& out) const override;

  // ---- What a user of the view does and sees ----

  // The background colour (0xRRGGBB).
  uint32_t backgroundColor() const { return background_; }
  // The NEAR distance and AND default that highlight() uses.
  int32_t nearDistance() const { return pane_.nearDistance(); }
  bool defaultAND() const { return pane_.defaultAND(); }
  // The engine's title handle of the title shown (0 when blank).
  mv::HTitle titleHandle() const { return pane_.title(); }
  // Topic number of the topic shown; -1 when none.
  int32_t topicNumber() const { return pane_.topicNumber(); }
  // Plain text of the topic shown ("" when none): the text that selections
  // and highlight ranges count their byte offsets in.
  std::string topicText() const;
  // The highlight marks of the topic shown.
  std::vector<mv::MVHighlight> highlights() const;

  // Selects `length` bytes from byte `offset` of topicText() (cut to the
  // text; never splitting a character) and notifies. Returns false, clearing
  // the selection, when no topic is shown.
  bool select(std::size_t offset, std::size_t length);
  // Selects the whole topic text.
  bool selectAll();
  void clearSelection();

  // The hotspots of the topic shown, in text order.
  std::vector<mv::MVHotspot> hotspots() const;
  // Clicks hotspot i of hotspots(): a jump whose target lies in the title is
  // followed first; then the hotspot handler hears the kind. Returns false
  // (nothing happens) when there is no such hotspot.
  bool clickHotspot(std::size_t i);

 private:
  void topicChanged();  // after a jump: selection gone, query marks renewed

  bool visible_ = true;
  uint32_t background_ = 0xFFFFFF;
  std::size_t selStart_ = 0, selLength_ = 0;
};

}  // namespace oru
