// The catalogue of every settings section and value that ORU6 uses: section
// paths, value names, kinds and defaults. Code reads and writes settings
// through these constants, so no section or value name is spelled twice.
//
// Read a value with the helpers of app/settings.h, e.g.
//   oru::readFlag(oru::settings::kHistoryEnabled)
//   oru::readNumber(oru::settings::positionSection(name), oru::settings::kTopicNo)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace oru::settings {

// How a value is stored. A flag is a number that counts as true only when it
// is exactly 1.
enum class Kind { Text, Number, Flag };

// Where a value's default comes from.
enum class DefaultKind {
  // A missing or unreadable value then reads as this default, so kShowSplash (defaultNumber 1)
  // reads as true until a 0 is stored. A value that is stored, even 0, is returned instead.
  Given,        // defaultText (Text) or defaultNumber (Number, Flag)
  // The read helpers give empty text or 0 here, which cannot be told apart from a stored 0.
  // hasValue is what tells a stored value from a missing one, as for kVa and kScroll.
  None,         // no default: callers check whether the value exists
  // Keys of this kind still fill defaultText with "" and defaultNumber with 0, so a read through
  // the catalogue gives empty text or 0.
  WrittenOnly,  // written for other programs; never read back
  // defaultText and defaultNumber stay "" and 0 for these keys. The real default is named only in
  // the note, as booksDir() is for kLocalDir.
  Computed,     // depends on the installation (see the value's note)
};

// Every Key below is a constexpr aggregate filled by position in field order. Moving a field
// changes the meaning of each initializer in this file, and swapping two string_view fields would
// still compile.
struct Key {
  // Per-dictionary keys hold kPositionSectionPattern here, which is only for listings. Callers
  // read them through the section overloads with positionSection(name) instead.
  std::string_view section;  // relative section path, '\' separated
  // The store compares names case-blind. kStopIfMatch and kStopIfMatchInSearch share this name and
  // section, so both read and write one stored value.
  std::string_view name;     // value name
  // Flag and Number are both stored as numbers. A Flag reads true only for exactly 1, so a grey
  // check box (2) or a stored 5 reads false.
  Kind kind;
  DefaultKind defaultKind;
  // Number and Flag keys pass "" here only to fill this slot.
  std::string_view defaultText;  // Text values with DefaultKind::Given
  // Text keys pass 0 here only to fill this slot.
  std::int32_t defaultNumber;    // Number and Flag values with DefaultKind::Given
  // This is text for show-settings listings only; it plays no part in reading or writing.
  std::string_view note;         // one line for listings (show-settings)
};

// An ordered list kept in one section: `counter` plus items named by the
// prefix and the index with at least two digits (dict00 ... dict99, dict100).
struct ValueList {
  // This section holds the list's `counter` value and all of its items.
  std::string_view section;
  // Item i is stored as valueListItemName(prefix, i), so prefix "dict" gives dict00 through dict99
  // and then dict100. Two lists may share a prefix only if they live in different sections.
  std::string_view prefix;
  // This is text for listings only.
  std::string_view note;
};

// ---- Sections ----------------------------------------------------------
inline constexpr std::string_view kStatus = "Status";
// Each section path is written out in full rather than built from kStatus, since string_view
// concatenation cannot be constexpr. Renaming kStatus means renaming every path that starts with
// it.
inline constexpr std::string_view kOptions = "Status\\Options";
// This is a section of its own below kOptions; values of kOptions are not seen through it.
inline constexpr std::string_view kSearch = "Status\\Options\\Search";
// Its "mode" value is distinct from kMode of "Status", since the same name in another section is
// another value.
inline constexpr std::string_view kWindow = "Status\\Window";
inline constexpr std::string_view kDirectories = "Status\\Directories";
// This section holds only the kSearchOrder list, a counter plus its items.
inline constexpr std::string_view kSearchOrderSection = "Status\\SearchOrder";
// This section holds only the kFulltextDictionaries list.
inline constexpr std::string_view kFulltextDictionariesSection = "Status\\Fulltext\\Dictionaries";
// This section holds only the kFulltextQueries list.
inline constexpr std::string_view kFulltextQueriesSection = "Status\\Fulltext\\Queries";

// Per-dictionary position: "Dictionaries\<file name with extension>\Position".
inline std::string positionSection(std::string_view dictName) {
  // positionSection("en.dic") gives "Dictionaries\en.dic\Position". Each dictionary file name has
  // its own section, so its stored position is kept apart from the others.
  std::string s = "Dictionaries\\";
  // The name is appended unchanged, with no case folding; the store already compares section names
  // case-blind.
  s.append(dictName);
  s.append("\\Position");
  return s;
}
// How positionSection() looks in listings.
inline constexpr std::string_view kPositionSectionPattern = "Dictionaries\\<dictionary>\\Position";

// ---- Section "Status" --------------------------------------------------
inline constexpr Key kLanguage{kStatus,
                               "language",
                               Kind::Text,
                               DefaultKind::Given,
                               "CZ",
                               0,
                               "interface language code; start-up accepts only CZ"};
// On import, a Windows path stored here keeps only the file name after the last '\'.
inline constexpr Key kLastDict{kStatus,
                               "lastDict",
                               Kind::Text,
                               DefaultKind::Given,
                               "",
                               0,
                               "file name of the dictionary current at the last scan or exit"};
// This is distinct from kWindowMode, although both are named "mode".
inline constexpr Key kMode{kStatus,
                           "mode",
                           Kind::Text,
                           DefaultKind::Given,
                           "normal",
                           0,
                           "\"top\" keeps the main window above all others"};
// It is written on exit for other programs, and nothing here reads it back.
inline constexpr Key kVersion{kStatus,
                              "version",
                              Kind::Text,
                              DefaultKind::WrittenOnly,
                              "",
                              0,
                              "program version at the last exit, e.g. 6.00 17"};

// ---- Section "Status\Options" ------------------------------------------
inline constexpr Key kShowSplash{kOptions,
                                 "showSplash",
                                 Kind::Flag,
                                 DefaultKind::Given,
                                 "",
                                 1,
                                 "show the splash window at start-up"};
// With a default of 0, a missing value reads as false, so the program starts visible.
inline constexpr Key kRunOruInBackground{kOptions,
                                         "runOruInBackground",
                                         Kind::Flag,
                                         DefaultKind::Given,
                                         "",
                                         0,
                                         "start hidden in the notification area"};
// A missing value reads as true; only a stored 1 keeps it true after that.
inline constexpr Key kHistoryEnabled{kOptions,
                                     "historyEnabled",
                                     Kind::Flag,
                                     DefaultKind::Given,
                                     "",
                                     1,
                                     "record looked-up topics in the history list"};
// The entry itself is added or removed by regSetAutostart. This flag is a separate stored value,
// and writing it alone does not touch the entry.
inline constexpr Key kAutostart{kOptions,
                                "autostart",
                                Kind::Flag,
                                DefaultKind::Given,
                                "",
                                0,
                                "start with the desktop session; mirrors the autostart entry"};
// This is a Number, not a Flag, so any 32-bit value is kept as it is, and 50 is used only when the
// value is missing.
inline constexpr Key kTopicInHistory{kOptions,
                                     "topicInHistory",
                                     Kind::Number,
                                     DefaultKind::Given,
                                     "",
                                     50,
                                     "kept by the options dialog only"};
// This is a Flag with default 0, so it reads as false until the dialog stores a 1.
inline constexpr Key kInternetInfo{kOptions,
                                   "internetinfo",
                                   Kind::Flag,
                                   DefaultKind::Given,
                                   "",
                                   0,
                                   "kept by the options dialog only"};
// This is a plain Number; 28 is used only when it is missing.
inline constexpr Key kInternetInterval{kOptions,
                                       "internetInterval",
                                       Kind::Number,
                                       DefaultKind::Given,
                                       "",
                                       28,
                                       "kept by the options dialog only"};
// A missing value reads as true.
inline constexpr Key kInternetPermission{kOptions,
                                         "internetPermission",
                                         Kind::Flag,
                                         DefaultKind::Given,
                                         "",
                                         1,
                                         "kept by the options dialog only"};

// ---- Section "Status\Options\Search" -----------------------------------
inline constexpr Key kIgnoreSpaces{
    kSearch, "ignoreSpaces", Kind::Flag, DefaultKind::Given, "", 1, "clipboard look-up option"};
// Like kIgnoreSpaces, a missing value reads as true.
inline constexpr Key kLeaveChars{
    kSearch, "leaveChars", Kind::Flag, DefaultKind::Given, "", 1, "clipboard look-up option"};
// A missing value reads as true, so a clipboard look-up searches the whole group by default.
inline constexpr Key kGlobalSearch{kSearch,
                                   "globalSearch",
                                   Kind::Flag,
                                   DefaultKind::Given,
                                   "",
                                   1,
                                   "clipboard look-up searches the whole group"};
// The same stored value has two defaults: the options dialog shows it ticked
// (1) when it is missing, while the global search treats a missing value as 0.
inline constexpr Key kStopIfMatch{kSearch,
                                  "stopifmatch",
                                  Kind::Flag,
                                  DefaultKind::Given,
                                  "",
                                  1,
                                  "stop a global search at the first exact match (options dialog)"};
// This is the same stored value as kStopIfMatch, with only the default differing. While the value
// is missing the dialog shows 1 and the search uses 0; once either side writes it, both read the
// stored number.
inline constexpr Key kStopIfMatchInSearch{kSearch,
                                          "stopifmatch",
                                          Kind::Flag,
                                          DefaultKind::Given,
                                          "",
                                          0,
                                          "the same value as read by the global search"};
// A missing value reads as 1, so query words are joined by AND.
inline constexpr Key kDefaultAND{kSearch,
                                 "defaultAND",
                                 Kind::Flag,
                                 DefaultKind::Given,
                                 "",
                                 1,
                                 "words of a full-text query are joined by AND (else OR)"};
// This is a Number; 8 is used when it is missing.
inline constexpr Key kNearDistance{kSearch,
                                   "nearDistance",
                                   Kind::Number,
                                   DefaultKind::Given,
                                   "",
                                   8,
                                   "word distance of the NEAR operator"};

// ---- Section "Status\Window" -------------------------------------------
// -1 means "not stored": the window keeps its default geometry.
inline constexpr Key kWindowLeft{kWindow, "left", Kind::Number,          DefaultKind::Given,
                                 "",      -1,     "main window geometry"};
// A stored -1 reads exactly like a missing value, so writing -1 asks for the default geometry
// again.
inline constexpr Key kWindowTop{kWindow, "top", Kind::Number,          DefaultKind::Given,
                                "",      -1,    "main window geometry"};
// This uses the same -1 rule as kWindowLeft.
inline constexpr Key kWindowWidth{kWindow, "width", Kind::Number,          DefaultKind::Given,
                                  "",      -1,      "main window geometry"};
// This uses the same -1 rule as kWindowLeft.
inline constexpr Key kWindowHeight{kWindow, "height", Kind::Number,          DefaultKind::Given,
                                   "",      -1,       "main window geometry"};
// The default is empty text, so a missing value matches none of the three names in the note.
inline constexpr Key kWindowMode{kWindow,
                                 "mode",
                                 Kind::Text,
                                 DefaultKind::Given,
                                 "",
                                 0,
                                 "\"normal\", \"maximized\" or \"minimized\""};

// ---- Section "Status\Directories" --------------------------------------
inline constexpr Key kLocalDir{kDirectories,
                               "local",
                               Kind::Text,
                               DefaultKind::Computed,
                               "",
                               0,
                               "local dictionary directory; default booksDir()"};
// Empty text, whether stored or missing, means there is no shared directory.
inline constexpr Key kShareDir{kDirectories,
                               "share",
                               Kind::Text,
                               DefaultKind::Given,
                               "",
                               0,
                               "shared dictionary directory; empty means none"};
// On import, an absolute Windows path stored here is left out, like every such value of
// "Status\Directories".
inline constexpr Key kAppPath{kDirectories,
                              "app",
                              Kind::Text,
                              DefaultKind::WrittenOnly,
                              "",
                              0,
                              "full path of the program at the last exit"};

// ---- Per-dictionary position (section positionSection(name)) -----------
inline constexpr Key kTopicNo{
    kPositionSectionPattern,        "topicNo", Kind::Number, DefaultKind::Given, "", -1,
    "position in the keyword index"};
// This has no default; hasValue tells whether a position was saved, because a stored 0 and a
// missing value both read as 0.
inline constexpr Key kVa{kPositionSectionPattern,
                         "va",
                         Kind::Number,
                         DefaultKind::None,
                         "",
                         0,
                         "virtual address of the topic shown (titles only)"};
// Like kVa, it has no default, and its presence is checked with hasValue.
inline constexpr Key kScroll{kPositionSectionPattern,
                             "scroll",
                             Kind::Number,
                             DefaultKind::None,
                             "",
                             0,
                             "scroll position within that topic (titles only)"};
// This is Text whose default is the one-character text "0", not the number 0, so readText returns
// "0" when it is missing.
inline constexpr Key kIndex{kPositionSectionPattern,
                            "index",
                            Kind::Text,
                            DefaultKind::Given,
                            "0",
                            0,
                            "name of the keyword index in use (titles only)"};

// ---- Value lists -------------------------------------------------------
inline constexpr std::string_view kCounter = "counter";
// Order matters here: writeValueList stores items as dict00, dict01 and so on, then sets counter,
// and removes dict items beyond the new count.
inline constexpr ValueList kSearchOrder{kSearchOrderSection, "dict",
                                        "dictionary group of the global search, in order"};
// The prefix is "dict", as in kSearchOrder, but the section differs, so the two lists never
// overwrite each other.
inline constexpr ValueList kFulltextDictionaries{kFulltextDictionariesSection, "dict",
                                                 "dictionaries of a group full-text search"};
// The first item, query00, is the most recent. readValueList skips empty or missing items, so the
// count returned may be lower than counter.
inline constexpr ValueList kFulltextQueries{kFulltextQueriesSection, "query",
                                            "recent full-text queries, most recent first"};

// ---- Everything, for listings -------------------------------------------
inline constexpr const Key* kAllKeys[] = {
    &kLanguage,
    &kLastDict,
    &kMode,
    &kVersion,
    &kShowSplash,
    &kRunOruInBackground,
    &kHistoryEnabled,
    &kAutostart,
    &kTopicInHistory,
    &kInternetInfo,
    &kInternetInterval,
    &kInternetPermission,
    &kIgnoreSpaces,
    &kLeaveChars,
    &kGlobalSearch,
    &kStopIfMatch,
    &kStopIfMatchInSearch,
    &kDefaultAND,
    &kNearDistance,
    &kWindowLeft,
    &kWindowTop,
    &kWindowWidth,
    &kWindowHeight,
    &kWindowMode,
    &kLocalDir,
    &kShareDir,
    &kAppPath,
    &kTopicNo,
    &kVa,
    &kScroll,
    &kIndex,
};
// Like kAllKeys, this names each catalogue list once; a new ValueList must be added here to be
// part of the full set.
inline constexpr const ValueList* kAllValueLists[] = {&kSearchOrder, &kFulltextDictionaries,
                                                      &kFulltextQueries};

}  // namespace oru::settings
