// Engine functions of headless views: the topic a view shows, its scroll
// position, highlight marks and copies.
#include <algorithm>

#include "richtext/markup_rtf.h"
#include "titles/engine/handle_tables.h"
#include "titles/engine/mvengine.h"

namespace oru::mv {
namespace {

// The count is newlines plus one, so "a\nb" has 2 and empty text has 1. Callers clamp scroll to
// paragraphs - 1, which therefore never drops below 0.
int32_t paragraphCount(std::string_view plain) {
  return static_cast<int32_t>(std::count(plain.begin(), plain.end(), '\n')) + 1;
}

// Shows topic in view v scrolled to scroll; false when the topic cannot be read.
bool showTopic(TitleFile& t, View& v, int32_t topic, int32_t scroll) {
  std::string body;
  // The body is read before anything changes, so a failed read leaves the view exactly as it was.
  if (t.body(topic, body) != kErrNone) return false;
  const int32_t paragraphs = paragraphCount(markupToPlainText(body));
  // Highlights are dropped only when the topic changes; jumping again to the shown topic keeps
  // them.
  if (topic != v.topic) v.highlights = MVHighlightList{};
  v.topic = topic;
  v.paragraphs = paragraphs;
  // The scroll is clamped to the paragraphs: with 3 paragraphs, a scroll of 7 becomes 2 and -1
  // becomes 0.
  v.scroll = std::clamp(scroll, 0, paragraphs - 1);
  return true;
}

// Body markup of the topic a view shows; err set when there is none.
bool viewBody(HView view, std::string& body, int32_t& err) {
  const auto v = lookup<View>(view);
  if (!v) {
    err = kErrHandle;
    return false;
  }
  // title() gives null when the view has no title (0) or its title was closed since; both report
  // kErrNoTopic.
  TitleFile* t = v.tables().title(v->title);
  if (!t || v->topic < 0) {
    err = kErrNoTopic;
    return false;
  }
  err = t->body(v->topic, body);
  return err == kErrNone;
}

}  // namespace

HView hMVViewCreate() {
  const auto tables = lockTables();
  // The lock is held across newHandle and emplace, so no other caller can look up the handle
  // before its View exists.
  const HView h = tables->newHandle();
  tables->views.emplace(h, View{});
  return h;
}

void MVViewDestroy(HView view) { lockTables()->views.erase(view); }

int32_t MVViewSetTitle(HView view, HTitle title) {
  const auto v = lookup<View>(view);
  // Title 0 is accepted and detaches the view; any other title must be open.
  if (!v || (title != 0 && !v.tables().title(title))) return kErrHandle;
  *v = View{title, -1, 0, 0, {}, v->window};
  return kErrNone;
}

HTitle MVViewGetTitle(HView view) {
  const auto v = lookup<View>(view);
  return v ? v->title : 0;
}

bool fMVViewJump(HView view, uint32_t va, int32_t scroll) {
  const auto v = lookup<View>(view);
  TitleFile* t = v ? v.tables().title(v->title) : nullptr;
  if (!t) return false;
  const int32_t topic = t->topicOf(va);
  // A VA that names no topic of the view's title fails before any read; showTopic clamps the
  // scroll.
  return topic >= 0 && showTopic(*t, *v, topic, scroll);
}

bool fMVScrollToAddr(HView view, uint32_t address, MVPoint& pt) {
  const auto v = lookup<View>(view);
  TitleFile* t = v ? v.tables().title(v->title) : nullptr;
  if (!t) return false;
  const int32_t topic = t->topicOf(address);
  // The low byte of the address is the place, used here as the paragraph to scroll to. Address
  // 0x207 shows topic 1 at paragraph 7, or at its last paragraph if it has fewer.
  if (topic < 0 || !showTopic(*t, *v, topic, static_cast<int32_t>(address & 0xFF))) return false;
  // pt reports the scroll after clamping, not the place asked for.
  pt = MVPoint{0, v->scroll};
  return true;
}

uint32_t MVViewGetVA(HView view) {
  const auto v = lookup<View>(view);
  // The VA always has place 0, whatever the scroll.
  return v && v->topic >= 0 ? encodeVA(v->topic, 0) : 0;
}

int32_t MVViewGetTopicNumber(HView view) {
  const auto v = lookup<View>(view);
  return v ? v->topic : -1;
}

int32_t MVViewGetScroll(HView view) {
  const auto v = lookup<View>(view);
  return v && v->topic >= 0 ? v->scroll : 0;
}

bool fMVViewSetScroll(HView view, int32_t scroll) {
  const auto v = lookup<View>(view);
  if (!v || v->topic < 0) return false;
  // The clamp uses the paragraph count taken when showTopic last ran.
  v->scroll = std::clamp(scroll, 0, v->paragraphs - 1);
  return true;
}

std::string MVViewGetTopicTitle(HView view) {
  const auto v = lookup<View>(view);
  TitleFile* t = v ? v.tables().title(v->title) : nullptr;
  std::string out;
  // Read errors are ignored, so any failure gives an empty title.
  if (t && v->topic >= 0) (void)t->topicTitle(v->topic, out);
  return out;
}

int32_t hMVSetHighlights(HView view, const MVHighlightList& list, int32_t /*flags*/, int32_t& err) {
  const auto v = lookup<View>(view);
  // Highlights are accepted only for the topic the view now shows; the flags are not used.
  err = !v                             ? kErrHandle
        : v->topic < 0                 ? kErrNoTopic
        : list.topicNumber != v->topic ? kErrArgument
                                       : kErrNone;
  if (err == kErrNone) v->highlights = list;
  return err;
}

MVHighlightList MVViewGetHighlights(HView view) {
  const auto v = lookup<View>(view);
  // A list kept for a different topic is never handed back; an empty list is returned instead.
  return v && v->topic >= 0 && v->highlights.topicNumber == v->topic ? v->highlights
                                                                     : MVHighlightList{};
}

std::string hMVCopyMedia(HView view, int32_t& err) {
  std::string body;
  // err comes from viewBody: kErrHandle, kErrNoTopic, or body's code.
  return viewBody(view, body, err) ? markupToPlainText(body) : std::string();
}

std::vector<MVClipboardFormat> hMVCopyAdvanced(HView view, int32_t /*flags1*/, int32_t /*flags2*/,
                                               int32_t& err) {
  std::vector<MVClipboardFormat> set;
  std::string body;
  if (!viewBody(view, body, err)) return set;
  // Two formats, in this order: plain text first, then RTF wrapped in the prefix and suffix from
  // getRTFPrefix and getRTFSuffix.
  set.push_back({"Text", markupToPlainText(body)});
  set.push_back({"Rich Text Format", markupToRtf(body, getRTFPrefix(), getRTFSuffix())});
  return set;
}

uint64_t hwndMVGetWindow(HView view) {
  const auto v = lookup<View>(view);
  return v ? v->window : 0;
}

void MVViewSetWindow(HView view, uint64_t window) {
  // The window value is only stored and handed back here; an unknown view is ignored.
  if (const auto v = lookup<View>(view)) v->window = window;
}

}  // namespace oru::mv
