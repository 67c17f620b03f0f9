/*
 * Pairs one engine view with at most one open title and a highlight query that is re-run whenever
 * the title changes. markTopic takes one topic's marks from the last query's hits and sets them on
 * the view. The destructor closes the title before destroying the view.
 */
#include "titles/title_pane.h"

#include "titles/mediaview.h"

namespace oru {

TitlePane::TitlePane() : view_(mv::hMVViewCreate()) {}

TitlePane::~TitlePane() {
  closeTitle();
  mv::MVViewDestroy(view_);
}

TitlePane::Switch TitlePane::setTitleFile(const std::string& path) {
  if (!path.empty() && path == path_) return Switch::kSame;
  if (path.empty()) {
    closeTitle();
    return Switch::kBlank;
  }
  // The new file is opened before the old title is closed. The old one is closed even when the
  // open fails, which leaves the pane blank with path_ empty.
  const mv::HTitle title = mv::hMVTitleOpen(path);
  closeTitle();
  if (title == 0) return Switch::kFailed;
  title_ = title;
  path_ = path;
  mv::MVViewSetTitle(view_, title_);
  runQuery();  // the query marks the new title's topics too
  return Switch::kOpened;
}

void TitlePane::closeTitle() {
  dropQuery();
  mv::MVViewSetTitle(view_, 0);
  if (title_ != 0) mv::MVTitleClose(title_);
  title_ = 0;
  path_.clear();
}

std::string TitlePane::topicTitle() const { return mv::MVViewGetTopicTitle(view_); }

int32_t TitlePane::topicNumber() const { return mv::MVViewGetTopicNumber(view_); }

int32_t TitlePane::currentVA() const { return static_cast<int32_t>(mv::MVViewGetVA(view_)); }

bool TitlePane::jump(int32_t va, int32_t scroll) {
  // A va of 0 is refused without calling the engine; a negative scroll becomes 0.
  return va != 0 && mv::fMVViewJump(view_, static_cast<uint32_t>(va), scroll < 0 ? 0 : scroll);
}

bool TitlePane::scrollToAddress(uint32_t address, mv::MVPoint& point) {
  return address != 0 && mv::fMVScrollToAddr(view_, address, point);
}

void TitlePane::setNearDistance(const std::string& distance) {
  nearDistance_ = clsMediaView::parseNearDistance(distance);
}

void TitlePane::setQuery(const std::string& query) {
  query_ = query;
  runQuery();
}

void TitlePane::runQuery() {
  dropQuery();
  if (query_.empty() || title_ == 0) return;
  mv::MVQueryError error;
  queryList_ = mv::hMVTopicListFromQuery(title_, defaultAND_ ? 0 : 1, query_, 0, nearDistance_,
                                         queryHits_, error);
  if (queryList_ == 0) queryHits_ = 0;  // a rejected query marks nothing
}

void TitlePane::dropQuery() {
  if (queryList_ != 0) mv::MVTopicListDestroy(queryList_);
  queryList_ = 0;
  queryHits_ = 0;
}

mv::MVHighlightList TitlePane::markTopic(int32_t topic) {
  mv::MVHighlightList marks{topic, {}};
  if (topic < 0) return marks;
  if (queryHits_ != 0) marks = mv::hMVHighlightsInTopic(queryHits_, topic);
  // A list for another topic is replaced by an empty one, so the view's marks are cleared rather
  // than taken from that topic.
  if (marks.topicNumber != topic) marks = mv::MVHighlightList{topic, {}};
  int32_t error = 0;
  mv::hMVSetHighlights(view_, marks, -1, error);
  return marks;
}

}  // namespace oru
