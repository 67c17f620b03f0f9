/*
 * Implements a title display without a window on top of the pane inherited from PaneTitleDisplay.
 * Titles, jumps, scrolling and query highlighting go to the pane. This class holds only the
 * selection, as byte offsets into the topic's plain text, and topicText fetches that text anew
 * from the engine on every call. Each successful change of topic runs topicChanged, which drops
 * the selection and reapplies the query marks to the new topic. Selection changes fire onNotify_,
 * and a hotspot click may jump before it fires onHotspot_.
 */
#include "titles/headless_display.h"

#include <algorithm>

#include "lang/utf8.h"
#include "richtext/markup.h"
#include "richtext/markup_rtf.h"
#include "titles/mediaview.h"

namespace oru {
namespace {

// The largest n <= pos at which a character of text starts (or its end).
std::size_t characterStart(const std::string& text, std::size_t pos) {
  return utf8::prefixBytes(text, pos).size();
}

}  // namespace

bool HeadlessTitleDisplay::setTitleFile(const std::string& path) {
  const TitlePane::Switch result = pane_.setTitleFile(path);
  // Only kSame keeps the selection; a new title or a failed switch both reset it, and kSame still
  // counts as success.
  if (result != TitlePane::Switch::kSame) topicChanged();
  return result != TitlePane::Switch::kFailed;
}

int32_t HeadlessTitleDisplay::currentScroll() const { return mv::MVViewGetScroll(pane_.view()); }

bool HeadlessTitleDisplay::jump(int32_t va, int32_t scroll) {
  if (!pane_.jump(va, scroll)) return false;
  topicChanged();
  return true;
}

bool HeadlessTitleDisplay::scrollToAddress(uint32_t address) {
  mv::MVPoint point;
  if (!pane_.scrollToAddress(address, point)) return false;
  topicChanged();
  return true;
}

void HeadlessTitleDisplay::topicChanged() {
  clearSelection();
  pane_.markTopic(topicNumber());
}

void HeadlessTitleDisplay::highlight(const std::string& query) {
  pane_.setQuery(query);
  pane_.markTopic(topicNumber());
}

std::vector<mv::MVHighlight> HeadlessTitleDisplay::highlights() const {
  return mv::MVViewGetHighlights(pane_.view()).ranges;
}

std::string HeadlessTitleDisplay::topicText() const {
  int32_t error = 0;
  return mv::hMVCopyMedia(pane_.view(), error);
}

bool HeadlessTitleDisplay::select(std::size_t offset, std::size_t length) {
  const std::string text = topicText();
  if (topicNumber() < 0) {
    clearSelection();
    return false;
  }
  const std::size_t start = characterStart(text, std::min(offset, text.size()));
  // Comparing length with the bytes left avoids overflowing start + length: with a 10-byte text,
  // start 4 and length SIZE_MAX give end 10. Otherwise end is rounded down, so in "aé" (3 bytes)
  // offset 0 and length 2 select just "a".
  const std::size_t end =
      length >= text.size() - start ? text.size() : characterStart(text, start + length);
  selStart_ = start;
  selLength_ = end > start ? end - start : 0;
  // Notifies even when the selection is unchanged.
  if (onNotify_) onNotify_();
  return true;
}

bool HeadlessTitleDisplay::selectAll() { return select(0, topicText().size()); }

void HeadlessTitleDisplay::clearSelection() {
  const bool had = selLength_ != 0;
  selStart_ = selLength_ = 0;
  if (had && onNotify_) onNotify_();
}

std::string HeadlessTitleDisplay::selectedText() const {
  if (selLength_ == 0) return std::string();
  const std::string text = topicText();
  // The offsets were taken from an earlier topicText, so start is checked again; substr cuts the
  // length to what is left.
  if (selStart_ >= text.size()) return std::string();
  return text.substr(selStart_, selLength_);
}

bool HeadlessTitleDisplay::copySelection(CopiedText& out) const {
  out = CopiedText{};
  const std::string text = topicText();
  if (selLength_ == 0 || selStart_ >= text.size()) return false;
  out.text = text.substr(selStart_, selLength_);
  // Equal sizes mean the selection starts at 0 and spans the whole text.
  if (out.text.size() == text.size()) {
    // The whole topic: its own rich text with all its formatting.
    int32_t error = 0;
    out.rtf = richTextOfFormats(mv::hMVCopyAdvanced(pane_.view(), 0, 0, error));
  }
  if (out.rtf.empty()) {
    // Part of a topic: its plain text in the regular font.
    std::string markup = "</b>";
    // Escaped first so that characters of the text are not read as markup; newlines then become
    // <br>.
    const std::string escaped = escapeMarkup(out.text);
    for (char c : escaped) {
      if (c == '\n')
        markup += "<br>";
      else
        markup += c;
    }
    out.rtf = markupToRtf(markup, getRTFPrefix(), getRTFSuffix());
  }
  return true;
}

std::vector<mv::MVHotspot> HeadlessTitleDisplay::hotspots() const {
  const int32_t topic = topicNumber();
  if (topic < 0) return {};
  return mv::MVTopicGetHotspots(pane_.title(), topic);
}

bool HeadlessTitleDisplay::clickHotspot(std::size_t i) {
  const std::vector<mv::MVHotspot> spots = hotspots();
  if (i >= spots.size()) return false;
  const mv::MVHotspot& spot = spots[i];
  // The jump's own result is ignored, and the handler hears the kind after it, whether or not a
  // jump was made.
  if (spot.kind == kHotspotJump && spot.targetVA != 0) jump(static_cast<int32_t>(spot.targetVA), 0);
  if (onHotspot_) onHotspot_(spot.kind);
  return true;
}

}  // namespace oru
