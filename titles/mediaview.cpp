/*
 * Wraps the title engine's handles for one title: the title handle, one word-wheel handle on the
 * chosen keyword index, and a topic list with the hits of the last full-text query. titleOpen and
 * titleClose bracket all of them. Closing releases the wheel and the hit list before the title,
 * and records why the file was damaged while the handle can still be asked. The index position
 * (entry, VA, scroll) is moved by indexGoto and search, and getVA also works out the VA lazily.
 * Two free functions pick the rich-text clipboard format of a copy and fix up its font table.
 */
#include "titles/mediaview.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "app/settings.h"
#include "app/settings_catalog.h"
#include "base/globalresult.h"
#include "lang/text.h"
#include "titles/wheel_search.h"

namespace oru {

// ---- Creation ---------------------------------------------------------------

clsMediaView::clsMediaView() : clsMediaView(readQueryOptions()) {}

clsMediaView::clsMediaView(const QueryOptions& options)
    : defaultOperator_(options.defaultOperator), nearDistance_(options.nearDistance) {}

clsMediaView::~clsMediaView() { titleClose(); }

clsMediaView::QueryOptions clsMediaView::readQueryOptions() {
  QueryOptions options;
  // A set flag gives operator 0 (AND); otherwise 1 (OR).
  options.defaultOperator = readFlag(settings::kDefaultAND) ? 0 : 1;
  options.nearDistance =
      parseNearDistance(regReadNumber(settings::kNearDistance.section, settings::kNearDistance.name,
                                      settings::kNearDistance.defaultNumber));
  return options;
}

int32_t clsMediaView::parseNearDistance(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // from_chars rejects a leading '+', so one is skipped here: " +12 " gives 12.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // ptr != end rejects trailing text such as "8x", and isfinite rejects "inf" and "nan", which
  // from_chars accepts. Fractions and exponents do parse: "1e1" gives 10 and "8.6" gives 9.
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value))
    return mv::kDefaultNearDistance;
  value = std::nearbyint(value);  // halves to even, as stored numbers are read elsewhere
  // Out-of-range values such as "3e10" fall back to the default instead of overflowing the cast.
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    return mv::kDefaultNearDistance;
  return static_cast<int32_t>(value);
}

// ---- Title and keyword index -------------------------------------------------

int clsMediaView::titleOpen(const std::string& path, const std::string& indexName) {
  if (hTitle_ != 0) titleClose();
  // Set before opening, so that damageStatus can name a file that was refused.
  path_ = path;
  // Cleared after titleClose, so damage recorded for the previous title is forgotten too.
  damage_.clear();
  int32_t error = mv::kErrNone;
  hTitle_ = mv::hMVTitleOpen(path, error);
  if (hTitle_ == 0) {
    // Only a damaged file records a reason; other failures just return 1.
    if (error == mv::kErrDamaged) damage_ = "its header or tables cannot be read";
    return 1;
  }
  // The index of a title closed before is closed too: forget its name, so
  // that asking for the same name again really opens the new title's index.
  indexName_.clear();
  if (!indexName.empty()) indexOpen(indexName);
  // Set even for "", so that indexGetWheel reports the name requested at opening.
  indexName_ = indexName;
  return 0;
}

int clsMediaView::titleClose() {
  // The wheel and the topic list are released before the title handle they were opened on.
  indexClose();
  if (hTitle_ != 0) {
    if (hTopicList_ != 0) fullTextSearchClear();
    std::string why;
    // Asked before closing, because the reason comes from the open handle.
    if (mv::fMVTitleIsDamaged(hTitle_, &why)) damage_ = why;
    mv::MVTitleClose(hTitle_);
    hTitle_ = 0;
  }
  return 0;
}

bool clsMediaView::isDamaged() const {
  return !damage_.empty() || (hTitle_ != 0 && mv::fMVTitleIsDamaged(hTitle_));
}

Status clsMediaView::damageStatus() const {
  std::string why = damage_;
  // A reason stored at opening or closing wins over one read from the open title.
  if (why.empty() && hTitle_ != 0) mv::fMVTitleIsDamaged(hTitle_, &why);
  if (why.empty()) return Status::ok();
  return Status::failed("the title file " + path_ + " is damaged: " + why, mv::kErrDamaged);
}

int clsMediaView::indexOpen(const std::string& name) {
  // Compared with the name that indexClose keeps, so a second request for the same name returns
  // without a new handle, even after a failed open.
  if (name == indexName_) return 0;
  indexClose();
  if (hTitle_ != 0) {
    indexName_ = name;
    hWordWheel_ = mv::hMVWordWheelOpenTitle(hTitle_, "|" + name);
    indexCount_ = mv::lMVWordWheelLength(hWordWheel_);
    // The longest keyword is fetched lazily by search.
    longestKeyword_ = -1;
    // Only the entry resets; the VA and scroll keep their old values until indexGoto or the
    // setters change them.
    currentIndex_ = 0;
  }
  return 0;
}

int clsMediaView::indexClose() {
  if (hWordWheel_ != 0) {
    mv::MVWordWheelClose(hWordWheel_);
    hWordWheel_ = 0;
    indexCount_ = 0;
    longestKeyword_ = -1;
  }
  return 0;
}

void clsMediaView::indexGoto(int32_t position) {
  // Other positions are not checked; one outside the index gets VA 0 from indexGetItemVA.
  if (position == -1) {
    currentIndex_ = -1;
    currentVA_ = -1;
  } else {
    currentIndex_ = position;
    currentVA_ = indexGetItemVA(position);
  }
  currentScroll_ = -1;
}

int32_t clsMediaView::getVA() {
  // With no current entry the VA becomes 0, not -1, so the lookup is not repeated.
  if (currentVA_ == -1) currentVA_ = indexGetItemVA(currentIndex_);
  return currentVA_;
}

std::string clsMediaView::indexGetItem(int32_t position) const {
  std::string keyword;
  if (position >= 0 && position < indexCount_ &&
      mv::nMVWordWheelLookup(hWordWheel_, position, keyword) == 0)
    return keyword;
  return std::string();
}

uint32_t clsMediaView::indexGetItemAddr(int32_t position) const {
  // The entry's own addresses: the same as looking its keyword up, since
  // keywords are unique in an index, without comparing texts again.
  if (position < 0 || position >= indexCount_) return 0;
  // Asks for one address, starting at the first, into the shared scratch vector; both the count
  // and the vector are checked before it is read.
  if (mv::lMVWordWheelGetAddrsAt(hWordWheel_, position, 0, 1, addresses_) > 0 &&
      !addresses_.empty())
    return addresses_.front();
  return 0;
}

int32_t clsMediaView::indexGetItemVA(int32_t position) const {
  uint32_t addr = 0;
  return indexGetItemVAAddr(position, addr);
}

int32_t clsMediaView::indexGetItemVAAddr(int32_t position, uint32_t& addr) const {
  addr = indexGetItemAddr(position);
  // No address means no engine conversion and VA 0.
  if (addr == 0) return 0;
  return static_cast<int32_t>(mv::vaMVConvertAddr(hTitle_, addr));
}

int32_t clsMediaView::indexFindText(std::string_view text) const {
  return mv::lMVWordWheelPrefix(hWordWheel_, text);
}

int32_t clsMediaView::indexFindTopic(int32_t va) const {
  if (hWordWheel_ == 0) return -1;
  const int32_t topic = mv::lMVTopicNumberFromVA(hTitle_, static_cast<uint32_t>(va));
  if (topic < 0) return -1;
  // The keyword spelt as the topic's title, when it leads there.
  std::string title;
  // The prefix entry of the topic's title is that title's own keyword only when the exact lookup
  // finds addresses. Every address of that entry is then checked for landing in this topic.
  if (mv::lMVTitleGetInfo(hTitle_, mv::kInfoTopicTitle, topic, title) >= 0 && !title.empty()) {
    const int32_t entry = mv::lMVWordWheelPrefix(hWordWheel_, title);
    std::vector<uint32_t> addresses;
    if (entry >= 0 && mv::lMVKeyIndexGetAddrs(hWordWheel_, title, 0, 1, addresses) > 0) {
      // INT32_MAX asks for all of the entry's addresses; the loop covers the n that the engine
      // reports.
      const int32_t n = mv::lMVWordWheelGetAddrsAt(hWordWheel_, entry, 0, INT32_MAX, addresses);
      for (int32_t k = 0; k < n; ++k)
        if (mv::lMVTopicNumberFromVA(hTitle_, addresses[k]) == topic) return entry;
    }
  }
  // Otherwise the engine's first entry leading into the topic.
  return mv::lMVWordWheelEntryOfTopic(hWordWheel_, topic);
}

int clsMediaView::indexFindTextGlobal(int dictIndex, std::string_view text,
                                      clsGlobalResult& results) {
  // Global search always looks in the main index; another open index is put
  // aside for the time of the search.
  mv::HWordWheel wheel = hWordWheel_;
  // An empty name also counts as another index, so a temporary wheel on "0" is opened here and
  // closed below. When "0" is already open, its wheel is used directly.
  const bool replaced = indexName_ != "0";
  if (replaced) wheel = mv::hMVWordWheelOpenTitle(hTitle_, "|0");
  const int32_t pos = mv::lMVWordWheelPrefix(wheel, text);
  if (pos != -1) {
    const int32_t count = mv::lMVWordWheelLength(wheel);
    std::string keyword;
    // A window of 11 entries centred on the prefix position and clipped to the index: pos 2 in 100
    // entries checks 0 .. 7.
    for (int32_t i = pos - 5; i <= pos + 5; ++i) {
      if (i < 0 || i >= count) continue;
      if (mv::nMVWordWheelLookup(wheel, i, keyword) != 0) continue;
      // Only keywords with a grade of 0 or more are added.
      const int m = matchLength(text, keyword);
      if (m >= 0) results.AddWord(dictIndex, keyword, i, m);
    }
  }
  if (replaced) mv::MVWordWheelClose(wheel);
  return 0;
}

int clsMediaView::search(std::string_view text) {
  if (text.empty() || hWordWheel_ == 0) return -1;
  // No keyword agrees with more of the text than its own length.
  if (longestKeyword_ < 0) longestKeyword_ = mv::lMVWordWheelLongestKeyword(hWordWheel_);
  // An index whose longest keyword has 0 characters still probes 1 character.
  const std::size_t maxChars =
      std::clamp<std::size_t>(static_cast<std::size_t>(longestKeyword_), 1, kMaxSearchChars);
  // The first probe, when it is the whole text, also gives the
  // punctuation-blind entry (one sort key for both).
  int32_t loose = -1;
  bool looseKnown = false;
  const int32_t best = searchBestEntry(
      text, maxChars,
      [&](std::string_view probe) {
        // Only the first full-length probe uses the two-answer prefix call, which fills loose from
        // the same sort key.
        if (looseKnown || probe.size() != text.size()) return indexFindText(probe);
        looseKnown = true;
        return mv::lMVWordWheelPrefix(hWordWheel_, probe, loose);
      },
      [this](int32_t entry) { return indexGetItem(entry); },
      [&](std::string_view whole) {
        // Reuses loose when the full-length probe ran; otherwise it is computed now.
        return looseKnown ? loose : mv::lMVWordWheelFindIgnoringPunctuation(hWordWheel_, whole);
      });
  // A negative answer leaves the position unchanged.
  if (best < 0) return 1;
  currentIndex_ = best;
  currentVA_ = indexGetItemVA(best);
  currentScroll_ = -1;
  return 0;
}

// ---- Full text ----------------------------------------------------------------

int clsMediaView::fullTextSearch(std::string_view query, const QueryOptions& options) {
  // These options stay in force for later queries run without options.
  defaultOperator_ = options.defaultOperator;
  nearDistance_ = options.nearDistance;
  return fullTextSearch(query);
}

int clsMediaView::fullTextSearch(std::string_view query) {
  if (hTopicList_ != 0) fullTextSearchClear();
  queryError_ = mv::MVQueryError{};
  hTopicList_ = mv::hMVTopicListFromQuery(hTitle_, defaultOperator_, query, 0, nearDistance_,
                                          hHits_, queryError_);
  // With no topic list there are no hits either, so the hits handle is cleared too.
  if (hTopicList_ == 0) hHits_ = 0;
  return queryError_.code;
}

int32_t clsMediaView::fullTextGetTopicCnt() const {
  return hTopicList_ == 0 ? 0 : mv::lMVTopicListLength(hTopicList_);
}

int32_t clsMediaView::fullTextGetTopicNumber(int32_t i) const {
  return hTopicList_ == 0 ? -1 : mv::lMVTopicListLookup(hTopicList_, i);
}

std::string clsMediaView::fullTextGetTopicTitle(int32_t i) const {
  if (hTopicList_ == 0) return std::string();
  std::string title;
  // An index i outside the list passes topic -1 to the engine; any negative engine answer yields
  // "".
  if (mv::lMVTitleGetInfo(hTitle_, mv::kInfoTopicTitle, fullTextGetTopicNumber(i), title) < 0)
    return std::string();
  return title;
}

void clsMediaView::fullTextSearchClear() {
  mv::MVTopicListDestroy(hTopicList_);
  hTopicList_ = 0;
  hHits_ = 0;
}

void clsMediaView::fullTextShowHighLights(int32_t topic, mv::HView view) {
  if (hTopicList_ == 0) return;
  const mv::MVHighlightList marks = mv::hMVHighlightsInTopic(hHits_, topic);
  int32_t error = 0;
  mv::hMVSetHighlights(view, marks, -1, error);
}

// ---- Topics and attached files ------------------------------------------------

std::string clsMediaView::getTopicText(mv::HView view) const {
  // Only the title is checked; the view handle goes to the engine as given.
  if (hTitle_ == 0) return std::string();
  int32_t error = 0;
  return mv::hMVCopyMedia(view, error);
}

std::string clsMediaView::getTopicRTFText(mv::HView view) const {
  if (hTitle_ == 0) return std::string();
  int32_t error = 0;
  return richTextOfFormats(mv::hMVCopyAdvanced(view, 0, 0, error));
}

std::string clsMediaView::getBaggageFile(std::string_view name) const {
  int64_t size = 0;
  int32_t error = 0;
  std::optional<std::string> bytes = mv::hMVBaggageGetFile(hTitle_, name, 1, 0, 0, size, error);
  if (!bytes) return std::string();
  // The buffer is cut to the reported size when it is longer; a negative size leaves it whole.
  if (size >= 0 && static_cast<uint64_t>(size) < bytes->size())
    bytes->resize(static_cast<std::size_t>(size));
  return std::move(*bytes);
}

int clsMediaView::getInfo(TitleInfo& info) const {
  // Cleared first, so a missing file leaves an empty record.
  info = TitleInfo{};
  const std::string text = getBaggageFile("info.txt");
  // An empty attached file counts as missing.
  if (text.empty()) return 1;
  info = parseTitleInfo(text);
  return 0;
}

int clsMediaView::getInfo(std::string& longtitle, std::string& longtitleengl, std::string& title,
                          std::string& titleengl, std::string& shorttitle,
                          std::string& shorttitleengl, std::string& source, std::string& dest,
                          std::string& copyright, std::string& author, std::string& version,
                          std::string& published, std::string& www, std::string& email) const {
  TitleInfo info;
  // The outputs are filled even when the result is 1, and are then all empty.
  const int result = getInfo(info);
  longtitle = std::move(info.longtitle);
  longtitleengl = std::move(info.longtitleengl);
  title = std::move(info.title);
  titleengl = std::move(info.titleengl);
  shorttitle = std::move(info.shorttitle);
  shorttitleengl = std::move(info.shorttitleengl);
  source = std::move(info.source);
  dest = std::move(info.dest);
  copyright = std::move(info.copyright);
  author = std::move(info.author);
  version = std::move(info.version);
  published = std::move(info.published);
  www = std::move(info.www);
  email = std::move(info.email);
  return result;
}

// ---- Rich text of a copy --------------------------------------------------------

std::string richTextOfFormats(const std::vector<mv::MVClipboardFormat>& formats) {
  constexpr std::string_view kRichText = "rich text";
  for (const mv::MVClipboardFormat& format : formats) {
    // Names shorter than the prefix cannot match; longer ones such as "Rich Text Format" can.
    if (format.name.size() < kRichText.size()) continue;
    bool match = true;
    for (std::size_t k = 0; k < kRichText.size() && match; ++k) {
      char c = format.name[k];
      // Only ASCII letters are folded, so the match ignores case for them alone.
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      match = c == kRichText[k];
    }
    if (match) return rewriteTitleFonts(format.data);
  }
  return std::string();
}

std::string rewriteTitleFonts(std::string rtf) {
  struct Rewrite {
    std::string_view from, to;
  };
  static constexpr Rewrite kRewrites[] = {
      {"\\fswiss Oru Normal", "\\fswiss\\fprq2\\fcharset238 Oru Normal"},
      {"\\froman Oru Symbol", "\\froman\\fprq2\\fcharset2 Oru Symbol"},
  };
  for (const Rewrite& r : kRewrites) {
    // Only the first occurrence of each pattern is rewritten, in table order.
    const std::size_t at = rtf.find(r.from);
    if (at != std::string::npos) rtf.replace(at, r.from.size(), r.to);
  }
  return rtf;
}

}  // namespace oru
