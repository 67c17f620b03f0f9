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

HeadlessTitleDisplay::HeadlessTitleDisplay() : view_(mv::hMVViewCreate()) {}

HeadlessTitleDisplay::~HeadlessTitleDisplay() {
  closeTitle();
  mv::MVViewDestroy(view_);
}

bool HeadlessTitleDisplay::setTitleFile(const std::string& path) {
  if (!path.empty() && path == path_) return true;
  if (path.empty()) {
    closeTitle();
    return true;
  }
  const mv::HTitle title = mv::hMVTitleOpen(path);
  closeTitle();
  if (title == 0) return false;
  title_ = title;
  path_ = path;
  mv::MVViewSetTitle(view_, title_);
  if (!query_.empty()) highlight(query_);  // the query marks the new title's topics too
  return true;
}

void HeadlessTitleDisplay::closeTitle() {
  dropQuery();
  clearSelection();
  mv::MVViewSetTitle(view_, 0);
  if (title_ != 0) mv::MVTitleClose(title_);
  title_ = 0;
  path_.clear();
}

std::string HeadlessTitleDisplay::topicTitle() const { return mv::MVViewGetTopicTitle(view_); }

void HeadlessTitleDisplay::setNearDistance(const std::string& distance) {
  nearDistance_ = clsMediaView::parseNearDistance(distance);
}

int32_t HeadlessTitleDisplay::currentVA() const {
  return static_cast<int32_t>(mv::MVViewGetVA(view_));
}

int32_t HeadlessTitleDisplay::currentScroll() const { return mv::MVViewGetScroll(view_); }

int32_t HeadlessTitleDisplay::topicNumber() const { return mv::MVViewGetTopicNumber(view_); }

bool HeadlessTitleDisplay::jump(int32_t va, int32_t scroll) {
  if (va == 0 || !mv::fMVViewJump(view_, static_cast<uint32_t>(va), scroll < 0 ? 0 : scroll))
    return false;
  topicChanged();
  return true;
}

bool HeadlessTitleDisplay::scrollToAddress(uint32_t address) {
  mv::MVPoint point;
  if (address == 0 || !mv::fMVScrollToAddr(view_, address, point)) return false;
  topicChanged();
  return true;
}

void HeadlessTitleDisplay::topicChanged() {
  clearSelection();
  markQuery();
}

void HeadlessTitleDisplay::dropQuery() {
  if (queryList_ != 0) mv::MVTopicListDestroy(queryList_);
  queryList_ = 0;
  queryHits_ = 0;
}

void HeadlessTitleDisplay::highlight(const std::string& query) {
  query_ = query;
  dropQuery();
  if (!query_.empty() && title_ != 0) {
    mv::MVQueryError error;
    queryList_ = mv::hMVTopicListFromQuery(title_, defaultAND_ ? 0 : 1, query_, 0, nearDistance_,
                                           queryHits_, error);
    if (queryList_ == 0) queryHits_ = 0;  // a rejected query marks nothing
  }
  markQuery();
}

void HeadlessTitleDisplay::markQuery() {
  const int32_t topic = topicNumber();
  if (topic < 0) return;
  mv::MVHighlightList marks;
  if (queryHits_ != 0) marks = mv::hMVHighlightsInTopic(queryHits_, topic);
  if (marks.topicNumber != topic) marks = mv::MVHighlightList{topic, {}};
  int32_t error = 0;
  mv::hMVSetHighlights(view_, marks, -1, error);
}

std::vector<mv::MVHighlight> HeadlessTitleDisplay::highlights() const {
  return mv::MVViewGetHighlights(view_).ranges;
}

std::string HeadlessTitleDisplay::topicText() const {
  int32_t error = 0;
  return mv::hMVCopyMedia(view_, error);
}

bool HeadlessTitleDisplay::select(std::size_t offset, std::size_t length) {
  const std::string text = topicText();
  if (topicNumber() < 0) {
    clearSelection();
    return false;
  }
  const std::size_t start = characterStart(text, std::min(offset, text.size()));
  const std::size_t end =
      length >= text.size() - start ? text.size() : characterStart(text, start + length);
  selStart_ = start;
  selLength_ = end > start ? end - start : 0;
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
  if (selStart_ >= text.size()) return std::string();
  return text.substr(selStart_, selLength_);
}

bool HeadlessTitleDisplay::copySelection(CopiedText& out) const {
  out = CopiedText{};
  const std::string text = topicText();
  if (selLength_ == 0 || selStart_ >= text.size()) return false;
  out.text = text.substr(selStart_, selLength_);
  if (out.text.size() == text.size()) {
    // The whole topic: its own rich text with all its formatting.
    int32_t error = 0;
    out.rtf = richTextOfFormats(mv::hMVCopyAdvanced(view_, 0, 0, error));
  }
  if (out.rtf.empty()) {
    // Part of a topic: its plain text in the regular font.
    std::string markup = "</b>";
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
  return mv::MVTopicGetHotspots(title_, topic);
}

bool HeadlessTitleDisplay::clickHotspot(std::size_t i) {
  const std::vector<mv::MVHotspot> spots = hotspots();
  if (i >= spots.size()) return false;
  const mv::MVHotspot& spot = spots[i];
  if (spot.kind == kHotspotJump && spot.targetVA != 0) jump(static_cast<int32_t>(spot.targetVA), 0);
  if (onHotspot_) onHotspot_(spot.kind);
  return true;
}

}  // namespace oru
