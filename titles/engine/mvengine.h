// The title engine: opens compiled titles (.m14 files, docs/title-format.md)
// and answers keyword-index, address, topic, full-text, copy and attached-file
// requests under the function names of the MediaView engine interface.
//
// Handles are small 32-bit integers into tables that the engine owns; 0 means
// none. Every handle kind draws from one counter and numbers are never reused
// while the process runs, so a closed, unknown or wrong-kind handle is refused
// (the function answers its "none" value), never dereferenced.
//
// Texts are UTF-8. Memory blocks of the original interface are owned values
// here (std::string, std::vector, small structs): the caller owns what it
// receives, nothing needs freeing. There are no buffer-size limits: keywords,
// topic titles and texts come back whole.
//
// All functions may be called from any thread; a single engine-wide lock
// serialises them. No function throws.
//
// Addresses and VAs (see docs/title-format.md): topics are numbered from 0;
// a place is a paragraph of a topic (0 = its top, at most 255). Both an
// engine address and a virtual address (VA) encode
//     ((topic number + 1) << 8) | place
// so 0 is never a valid value and means "no topic". vaMVConvertAddr checks an
// address against the title; callers must still convert, since a later
// format version may give addresses another encoding.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace oru::mv {

using HTitle = uint32_t;      // an open title
using HWordWheel = uint32_t;  // an open keyword index ("word wheel") of a title
using HTopicList = uint32_t;  // the hit list of one full-text query
using HHits = uint32_t;       // the hit positions of that query
using HView = uint32_t;       // a headless view: title + shown topic + scroll + highlights

// Error codes (query error records and the int32_t& err out-parameters).
inline constexpr int32_t kErrNone = 0;
inline constexpr int32_t kErrHandle = 1;        // unknown, closed or wrong-kind handle
inline constexpr int32_t kErrRange = 2;         // entry/hit/topic number outside its range
inline constexpr int32_t kErrArgument = 3;      // an argument the function cannot use
inline constexpr int32_t kErrNoTopic = 4;       // the view shows no topic
inline constexpr int32_t kErrNotFound = 5;      // no such baggage file, index or keyword
inline constexpr int32_t kErrDamaged = 6;       // the title file cannot be read (damaged)
inline constexpr int32_t kErrQuerySyntax = 10;  // query: misplaced operator, unbalanced parenthesis
inline constexpr int32_t kErrQueryEmpty = 11;   // query: no searchable word
inline constexpr int32_t kErrQueryNear = 12;    // query: a NEAR operand is not a word or phrase
inline constexpr int32_t kErrQueryTooComplex = 13;  // query: nested too deeply or too many words

// Information kinds of lMVTitleGetInfo.
inline constexpr int32_t kInfoTopicTitle = 102;  // the title of topic number `param`

// The default NEAR distance (words) of the program's settings.
inline constexpr int32_t kDefaultNearDistance = 8;

// ---------------------------------------------------------------------------
// Titles

// Opens a title file read-only. Returns its handle, or 0 when the file is
// missing, not a title (foreign file, other format version), truncated or
// damaged in its header or tables. Cheap: reads the header and the title's
// small metadata table only; indexes are loaded when first opened. Each call
// gives a new handle (the same file may be open several times).
HTitle hMVTitleOpen(std::string_view path);

// The same, saying in err why a file does not open: kErrNone (opened),
// kErrNotFound (no such file), kErrArgument (not a title of this format
// version: a foreign file, a directory, another version) or kErrDamaged (a
// title whose file is truncated or damaged in its header or tables).
HTitle hMVTitleOpen(std::string_view path, int32_t& err);

// Closes a title and everything opened on it: its keyword indexes, topic
// lists and hit positions become invalid handles; views that show it go
// blank. Unknown handles are ignored.
void MVTitleClose(HTitle title);

// True when the file of an open title has been found damaged: a read through
// this handle or any other handle open on the same file met corruption
// (SQLite reported it, or the title's tables contradict each other). The
// functions that met it answered their failure values (kErrDamaged, 0, -1,
// ""). why, when given, receives what was being read and the error ("" when
// not damaged). False for an unknown handle.
bool fMVTitleIsDamaged(HTitle title, std::string* why = nullptr);

// Information about a title. kind kInfoTopicTitle: writes the title of topic
// `param` to out and returns its length in characters (code points).
// Returns -1 (out emptied) for an unknown handle, an unknown kind or a topic
// number outside the title.
int32_t lMVTitleGetInfo(HTitle title, int32_t kind, int32_t param, std::string& out);

// Number of topics of the title; 0 for an unknown handle.
int32_t lMVTitleTopicCount(HTitle title);

// Names of the title's keyword indexes in byte order ("0" is the main one);
// empty for an unknown handle.
std::vector<std::string> MVTitleWordWheelNames(HTitle title);

// The collation of the title's keywords: "cs" (Czech) or "en"; "" for an
// unknown handle.
std::string MVTitleCollation(HTitle title);

// ---------------------------------------------------------------------------
// Keyword indexes (word wheels)

// Opens the keyword index `name` of a title. name is "|" followed by the
// index name ("|0" is the main index); a name without the bar is taken as it
// is. Returns 0 for an unknown title or an index the title lacks, or when the
// index is damaged. The first open of an index loads it into memory (sorted
// arrays); later opens share it until the title closes.
HWordWheel hMVWordWheelOpenTitle(HTitle title, std::string_view name);

// Closes a keyword-index handle. Unknown handles are ignored.
void MVWordWheelClose(HWordWheel wheel);

// Number of keywords (entries 0 .. n-1, in the title's collation order,
// unique under it). 0 for an unknown handle.
int32_t lMVWordWheelLength(HWordWheel wheel);

// Length in characters (code points) of the longest keyword of the index;
// 0 for an empty index or an unknown handle.
int32_t lMVWordWheelLongestKeyword(HWordWheel wheel);

// Writes the keyword of entry `entry` to out. Returns 0 on success,
// kErrHandle or kErrRange otherwise (out emptied).
int32_t nMVWordWheelLookup(HWordWheel wheel, int32_t entry, std::string& out);

// Entry number where keywords beginning with text start: the first keyword
// that does not sort before text (case-blind, accent-sensitive); when every
// keyword sorts before text, the last entry. -1 for an unknown handle or an
// empty index. An empty text gives 0.
int32_t lMVWordWheelPrefix(HWordWheel wheel, std::string_view text);

// Addresses of the keyword equal to `keyword` under the title's collation
// (case-blind): out receives at most `count` of them, starting with number
// `first` (0-based), in ascending order. Returns how many were written
// (0 when the keyword is missing or first is past its last address; out
// emptied); -1 for an unknown handle.
int32_t lMVKeyIndexGetAddrs(HWordWheel wheel, std::string_view keyword, int32_t first,
                            int32_t count, std::vector<uint32_t>& out);

// The entry whose keyword equals text when hyphens and apostrophes are left
// out of both ('-', soft hyphen, U+2010 to U+2013, '\'', '`', U+00B4, U+02BC,
// U+2018, U+2019, U+201B), compared under the title's collation (case-blind):
// "southeast" finds "south-east", "dont" finds "don't" and "don’t". The
// first such entry in index order; -1 when none, for an empty text (after
// leaving those characters out) or an unknown handle. Costs one pass over
// the index on its first call, one sort key and two binary searches later.
int32_t lMVWordWheelFindIgnoringPunctuation(HWordWheel wheel, std::string_view text);

// lMVWordWheelPrefix and a punctuation-blind lookup of the same text in one
// call that reads its sort key once: returns the prefix position and writes
// to ignoringPunctuation the text's own entry when the text is a keyword,
// else lMVWordWheelFindIgnoringPunctuation(text) (-1 when none).
int32_t lMVWordWheelPrefix(HWordWheel wheel, std::string_view text, int32_t& ignoringPunctuation);

// The first entry (in index order) with an address in topic `topicNumber`;
// -1 when no keyword of the index leads into that topic (a sub-entry reached
// only by a jump), for a number outside the title or an unknown handle.
// Costs one pass over the index's addresses on its first call.
int32_t lMVWordWheelEntryOfTopic(HWordWheel wheel, int32_t topicNumber);

// The same for the keyword of entry `entry` (no text comparison needed).
// -1 for an unknown handle; 0 for an entry outside the index.
int32_t lMVWordWheelGetAddrsAt(HWordWheel wheel, int32_t entry, int32_t first, int32_t count,
                               std::vector<uint32_t>& out);

// ---------------------------------------------------------------------------
// Addresses

// The VA of the place an engine address names; 0 when the title is unknown
// or the address names no topic of it.
uint32_t vaMVConvertAddr(HTitle title, uint32_t address);

// The VA of a topic (its top); 0 for a number outside the title.
uint32_t vaMVConvertTopicNumber(HTitle title, int32_t topicNumber);

// The topic number a VA belongs to; -1 when it names no topic of the title.
int32_t lMVTopicNumberFromVA(HTitle title, uint32_t va);

// ---------------------------------------------------------------------------
// Topics

// Entry markup of a topic's body (docs/title-format.md: the user-dictionary
// entry markup plus the jump tag <jump T> ... </jump>). Returns 0 and fills
// out, or kErrHandle / kErrRange / kErrDamaged.
int32_t nMVTopicGetMarkup(HTitle title, int32_t topicNumber, std::string& out);

// Plain text of a topic's body: tags removed, "<br>" as "\n", escapes
// resolved. This is the text the full-text index holds and the text that
// highlight offsets count in. Returns 0 or an error code as above.
int32_t nMVTopicGetText(HTitle title, int32_t topicNumber, std::string& out);

// A hotspot of a topic: a jump written in its body.
struct MVHotspot {
  int32_t kind = 1;       // 1 = jump to another topic
  uint32_t targetVA = 0;  // where the jump goes; 0 when its target is not in the title
  uint32_t offset = 0;    // byte offset of the link text in the topic's plain text
  uint32_t length = 0;    // byte length of the link text
  std::string text;       // the link text
};

// The hotspots of a topic in text order; empty for an unknown title or topic.
std::vector<MVHotspot> MVTopicGetHotspots(HTitle title, int32_t topicNumber);

// ---------------------------------------------------------------------------
// Full text

// The error record filled by a query (three words of the original interface).
struct MVQueryError {
  int32_t code = kErrNone;  // 0, or one of the kErrQuery* codes / kErrHandle / kErrDamaged
  int32_t position = 0;     // character (code point) offset in the query where the error lies
  int32_t reserved = 0;
};

// Runs a full-text query over the title's topic texts (case- and
// accent-insensitive: "kun" finds "kůň").
// Query language: words (a word is a run of characters other than spaces and
// parentheses; a trailing "*" makes it a prefix; "double quotes" make a
// phrase), the operators AND, OR, NOT, NEAR (upper case only; lower-case
// "and" is a word), and parentheses. Binding from strongest: NEAR, NOT, AND,
// OR. NOT is binary ("a NOT b"; "a AND NOT b" means the same). NEAR joins
// words or phrases with at most `nearDistance` words between them (negative
// counts as 0); its operands cannot be parenthesised expressions. Words written side by side
// without an operator are joined by `defaultOperator` (0 AND, 1 OR), with the
// binding of that operator. Words without a letter or number are ignored.
// `flags` is reserved (pass 0). On success returns the hit list (possibly
// empty, ordered by topic number), sets hits to its hit positions and err to
// zeros. A rejected query returns 0 with hits = 0 and err.code non-zero.
HTopicList hMVTopicListFromQuery(HTitle title, int32_t defaultOperator, std::string_view query,
                                 int32_t flags, int32_t nearDistance, HHits& hits,
                                 MVQueryError& err);

// Number of hits; 0 for an unknown handle.
int32_t lMVTopicListLength(HTopicList list);

// Topic number of hit i (from 0); -1 for an unknown handle or i outside.
int32_t lMVTopicListLookup(HTopicList list, int32_t i);

// Destroys a hit list together with its hit positions. Unknown handles are
// ignored.
void MVTopicListDestroy(HTopicList list);

// A matched word inside a topic's plain text (nMVTopicGetText): byte offset
// and byte length.
struct MVHighlight {
  uint32_t offset = 0;
  uint32_t length = 0;
};
struct MVHighlightList {
  int32_t topicNumber = -1;         // the topic the ranges belong to; -1 = none
  std::vector<MVHighlight> ranges;  // in text order, not overlapping
};

// The places in topic `topicNumber` where the words of the query behind
// `hits` match. An unknown handle or a topic that is not a hit gives an empty
// list (topicNumber -1 for an unknown handle).
MVHighlightList hMVHighlightsInTopic(HHits hits, int32_t topicNumber);

// ---------------------------------------------------------------------------
// Headless views: the engine side of a title display. A view shows one topic
// of one title at a time, with a scroll position (the paragraph at the top,
// from 0) and highlight marks.

struct MVPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// Creates an empty view (no title). Never returns 0.
HView hMVViewCreate();
// Destroys a view. Unknown handles are ignored.
void MVViewDestroy(HView view);

// Makes the view show title (topic none, scroll 0, no highlights); title 0
// blanks it. Returns 0, or kErrHandle for an unknown view or title.
int32_t MVViewSetTitle(HView view, HTitle title);
// The title the view shows; 0 when blank or unknown.
HTitle MVViewGetTitle(HView view);

// Shows the topic of va scrolled to paragraph `scroll` (clamped to the
// topic; negative counts as 0); highlights of another topic are dropped.
// Returns true when shown; false, changing nothing, when va names no topic of
// the view's title.
bool fMVViewJump(HView view, uint32_t va, int32_t scroll);

// Shows the place named by an engine address: its topic, scrolled to its
// place. pt receives (0, scroll). Returns true when shown; false, changing
// nothing, for an address that names no place of the view's title.
bool fMVScrollToAddr(HView view, uint32_t address, MVPoint& pt);

// The shown topic's VA (its top, place 0), 0 when none; its topic number, -1
// when none; the scroll position, 0 when none.
uint32_t MVViewGetVA(HView view);
int32_t MVViewGetTopicNumber(HView view);
int32_t MVViewGetScroll(HView view);
// Sets the scroll position (clamped as in fMVViewJump); false without a topic.
bool fMVViewSetScroll(HView view, int32_t scroll);

// Title of the shown topic; "" when none.
std::string MVViewGetTopicTitle(HView view);

// Marks the ranges of list in the view. flags is reserved (the interface
// passes -1). The marks stay while the view shows list.topicNumber. Returns 0;
// kErrHandle for an unknown view; kErrNoTopic when the view shows no topic;
// kErrArgument when list belongs to another topic (nothing marked then).
int32_t hMVSetHighlights(HView view, const MVHighlightList& list, int32_t flags, int32_t& err);

// The highlight marks of the shown topic (empty list when none).
MVHighlightList MVViewGetHighlights(HView view);

// Plain text of the shown topic (nMVTopicGetText). "" with err = kErrHandle
// or kErrNoTopic when there is nothing to copy.
std::string hMVCopyMedia(HView view, int32_t& err);

// One clipboard format of a copy.
struct MVClipboardFormat {
  std::string name;  // "Text" (UTF-8 plain text) or "Rich Text Format" (RTF)
  std::string data;
};

// The shown topic in clipboard formats: first "Text" (plain text), then
// "Rich Text Format" (the markup converted to RTF by the user-dictionary
// converter, framed by its RTF prefix and suffix). Empty with err set when
// there is nothing to copy. flags1/flags2 are reserved (the interface passes
// 0, 0).
std::vector<MVClipboardFormat> hMVCopyAdvanced(HView view, int32_t flags1, int32_t flags2,
                                               int32_t& err);

// The window of a view's pane: whatever the view's owner set with
// MVViewSetWindow (a widget's native id); 0 for a headless view or an unknown
// handle.
uint64_t hwndMVGetWindow(HView view);
void MVViewSetWindow(HView view, uint64_t window);

// ---------------------------------------------------------------------------
// Attached files (baggage)

// The bytes of the baggage file `name` (exact, case-sensitive name, e.g.
// "info.txt"). flags/reserved arguments as in the interface (1, 0, 0).
// Returns std::nullopt (size 0, err kErrNotFound or kErrHandle) when the
// title has no such file; otherwise the bytes, size set to their count.
std::optional<std::string> hMVBaggageGetFile(HTitle title, std::string_view name, int32_t flags,
                                             int32_t reserved1, int32_t reserved2, int64_t& size,
                                             int32_t& err);

// ---------------------------------------------------------------------------
// Helpers shared with the compiler and the tools.

// Plain text of entry markup (see nMVTopicGetText). When hotspots is not
// null, the jump tags found are appended to it (targetVA left 0, kind 1) with
// their targets (topic number, place) in jumpTargets (one pair per hotspot).
std::string markupToPlainText(std::string_view markup, std::vector<MVHotspot>* hotspots = nullptr,
                              std::vector<std::pair<int32_t, int32_t>>* jumpTargets = nullptr);

// VA encoding of (topic number, place); 0 when the topic number is negative
// or too large (more than 16,777,213) or the place is outside 0..255.
uint32_t encodeVA(int32_t topicNumber, int32_t place);

}  // namespace oru::mv
