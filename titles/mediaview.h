// clsMediaView: one open title (a compiled dictionary, .m14) and its keyword
// index, read through the title engine (titles/engine/mvengine.h). It keeps
// the current position in the index (entry number, the topic's virtual address
// and the scroll position) for the library, runs full-text queries over the
// title, reads the topic shown in a display view and the title's attached
// files, among them the information file.
//
// Status codes are those the library relies on: 0 success, 1 not done or not
// found, -1 none (positions) or error (search). Nothing throws.
// Single-threaded: one object belongs to one thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "titles/engine/mvengine.h"
#include "titles/title_info.h"

namespace oru {

class clsGlobalResult;

class clsMediaView {
 public:
  // How full-text queries join words without an operator and how close NEAR
  // words must be; read from the settings "Status\Options\Search".
  struct QueryOptions {
    int32_t defaultOperator = 0;  // 0 AND ("defaultAND" set), 1 OR
    int32_t nearDistance = mv::kDefaultNearDistance;
  };

  // Reads the query options from the settings store: "defaultAND" (a flag,
  // default on) and "nearDistance" (a number, default 8; a stored text that
  // is not a whole number counts as 8, so the object is always created).
  clsMediaView();
  explicit clsMediaView(const QueryOptions& options);
  // Closes the title (titleClose).
  ~clsMediaView();
  clsMediaView(const clsMediaView&) = delete;
  clsMediaView& operator=(const clsMediaView&) = delete;

  static QueryOptions readQueryOptions();
  // The NEAR distance a settings text gives: its whole number (spaces
  // around it allowed), or 8 when it is not one or does not fit 32 bits.
  static int32_t parseNearDistance(std::string_view text);

  // ---- Title and keyword index ---------------------------------------

  // Opens the title file at path (closing any title open before) and, when
  // indexName is not "", its keyword index of that name. Returns 0 when the
  // title opened (an index the title lacks leaves no index open), 1 when it
  // cannot be opened: the object is then closed and nothing else changes.
  int titleOpen(const std::string& path, const std::string& indexName);
  // Closes the index, the last query's result and the title. Always 0.
  int titleClose();
  // True when the title file was found damaged: titleOpen refused it as a
  // damaged title, or a read of it (through this object or any other handle
  // open on the same file, such as a display's) met corruption. Stays true
  // after titleClose until the next titleOpen. The calls that met the damage
  // answered their failure values; the library marks such a title damaged.
  bool isDamaged() const;
  // Ok, or failed with a message that names the file and what was damaged
  // (code kErrDamaged) when isDamaged().
  Status damageStatus() const;
  // The engine's title handle; 0 when closed.
  mv::HTitle GetHTitle() const { return hTitle_; }
  // Does nothing (the library stores positions through the setters).
  void storePosition() {}

  // Opens the keyword index `name` in place of the open one; entry 0 becomes
  // current. Opening the name already requested does nothing. Without an open
  // title nothing changes. Always 0.
  int indexOpen(const std::string& name);
  // Closes the keyword index (its name is kept). Always 0.
  int indexClose();
  // Number of entries of the open index; 0 when none is open.
  int32_t indexNumOf() const { return indexCount_; }
  // Makes entry `position` current: its VA is worked out and the scroll
  // position reset to -1. Position -1 sets entry and VA to -1.
  void indexGoto(int32_t position);
  // The current entry number; -1 none.
  int32_t indexWhere() const { return currentIndex_; }
  // The name of the index last requested ("0" is the main index).
  std::string indexGetWheel() const { return indexName_; }

  // Keyword of entry `position`; "" outside 0 .. indexNumOf()-1 (the engine
  // is then not asked) or when the engine fails. No length limit.
  std::string indexGetItem(int32_t position) const;
  // First engine address of the entry's keyword; 0 = none.
  uint32_t indexGetItemAddr(int32_t position) const;
  // The entry's VA; 0 = none.
  int32_t indexGetItemVA(int32_t position) const;
  // The entry's VA, and its engine address in addr (0 when none).
  int32_t indexGetItemVAAddr(int32_t position, uint32_t& addr) const;
  // The engine's prefix position for text (-1 when no index is open or the
  // index is empty).
  int32_t indexFindText(std::string_view text) const;
  // The entry that leads to the topic at va: the entry whose keyword is the
  // topic's title when it leads into that topic, else the first entry that
  // does. -1 when no keyword of the open index leads into the topic (a
  // sub-entry reached only by a jump), when va names no topic or no index is
  // open. Unlike indexFindText it never answers a neighbouring keyword.
  int32_t indexFindTopic(int32_t va) const;
  // Adds the keywords of the main index "0" around the prefix position of
  // text (5 before to 5 after) that share at least their first character
  // with it to results, as (dictIndex, keyword, entry, matchLength grade).
  // The open index and the position are left as they were. Always 0.
  int indexFindTextGlobal(int dictIndex, std::string_view text, clsGlobalResult& results);

  // Position fields, stored and read without checks.
  void setIndex(int32_t position) { currentIndex_ = position; }
  int32_t getIndex() const { return currentIndex_; }
  void setVA(int32_t va) { currentVA_ = va; }
  // The current VA; when it is -1 (not yet worked out) it is first set to the
  // VA of the current entry (0 when there is none).
  int32_t getVA();
  void setScroll(int32_t scroll) { currentScroll_ = scroll; }
  int32_t getScroll() const { return currentScroll_; }

  // Moves the index to the entry that best matches text (searchBestEntry in
  // titles/wheel_search.h): the prefix entry of text cut to the index's
  // longest keyword (at most kMaxSearchChars characters), then a keyword
  // equal to text apart from hyphens and apostrophes ("southeast" finds
  // "south-east"), then the prefix entries of every shortening, graded with
  // matchLength, ties going to the shorter probe. Returns 0 when positioned
  // (entry current, VA worked out, scroll -1), 1 when the index gave no
  // entry, -1 for an empty text or when no index is open (nothing changes
  // then).
  int search(std::string_view text);

  // ---- Full text, topics, attached files ------------------------------

  // Runs a full-text query (the engine's query language) with the object's
  // default operator and NEAR distance, replacing the previous result.
  // Returns the error code of the query (0 = accepted; a rejected query
  // leaves no hit list).
  int fullTextSearch(std::string_view query);
  // The same with the options given (e.g. read from the settings for this
  // query), which also become the object's options.
  int fullTextSearch(std::string_view query, const QueryOptions& options);
  // Number of hit topics; 0 without a hit list.
  int32_t fullTextGetTopicCnt() const;
  // Topic number of hit i (from 0); -1 without a hit list or outside.
  int32_t fullTextGetTopicNumber(int32_t i) const;
  // Title of hit i's topic; "" without a hit list or outside.
  std::string fullTextGetTopicTitle(int32_t i) const;
  // Drops the hit list.
  void fullTextSearchClear();
  // Marks the hits of the last query in topic `topic` as shown in view;
  // nothing without a hit list.
  void fullTextShowHighLights(int32_t topic, mv::HView view);
  // The engine's error record of the last query.
  const mv::MVQueryError& queryError() const { return queryError_; }

  // Plain text of the topic shown in view; "" when no title is open or the
  // view shows nothing.
  std::string getTopicText(mv::HView view) const;
  // Rich text (RTF) of the topic shown in view with the title's two fonts
  // given their pitch and character set; "" when no title is open or no
  // rich-text format is offered.
  std::string getTopicRTFText(mv::HView view) const;

  // The whole content of the attached file `name`; "" when the title has
  // none of that name (or no title is open).
  std::string getBaggageFile(std::string_view name) const;

  // Reads the information file "info.txt" into the fourteen outputs (all ""
  // first; see parseTitleInfo). Returns 0 when the title has the file and it
  // is not empty, 1 otherwise.
  int getInfo(std::string& longtitle, std::string& longtitleengl, std::string& title,
              std::string& titleengl, std::string& shorttitle, std::string& shorttitleengl,
              std::string& source, std::string& dest, std::string& copyright, std::string& author,
              std::string& version, std::string& published, std::string& www,
              std::string& email) const;
  // The same into one record.
  int getInfo(TitleInfo& info) const;

 private:
  mv::HTitle hTitle_ = 0;
  mv::HWordWheel hWordWheel_ = 0;
  std::string indexName_;
  int32_t indexCount_ = 0;
  int32_t longestKeyword_ = -1;  // characters of the open index's longest keyword; -1 unknown
  mutable std::vector<uint32_t> addresses_;  // scratch of indexGetItemAddr
  int32_t currentIndex_ = -1;
  int32_t currentVA_ = -1;
  int32_t currentScroll_ = -1;
  mv::HTopicList hTopicList_ = 0;
  mv::HHits hHits_ = 0;
  int32_t defaultOperator_ = 0;
  int32_t nearDistance_ = mv::kDefaultNearDistance;
  mv::MVQueryError queryError_;
  std::string path_;    // the title file last opened or refused
  std::string damage_;  // why it is damaged, when found at opening or before closing
};

// The rich text among a copy's clipboard formats: the data of the first
// format whose name begins with "rich text" (any case), with the font-table
// rewrites of rewriteTitleFonts; "" when no format is rich text.
std::string richTextOfFormats(const std::vector<mv::MVClipboardFormat>& formats);

// Gives the title fonts of an RTF font table a pitch and a character set:
// the first "\fswiss Oru Normal" becomes "\fswiss\fprq2\fcharset238 Oru Normal"
// (Central European) and the first "\froman Oru Symbol" becomes
// "\froman\fprq2\fcharset2 Oru Symbol" (symbol). Other text is unchanged.
std::string rewriteTitleFonts(std::string rtf);

}  // namespace oru
