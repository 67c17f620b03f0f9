// oru6-tool commands on the whole dictionary library, headless, with the same
// settings store and directories as the program: look a word up in the
// current dictionary, search the group or a language globally, run a
// full-text query, list the catalogue, and build a demo library.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/appdirs.h"
#include "app/filename.h"
#include "app/settings.h"
#include "app/settings_catalog.h"
#include "base/globalresult.h"
#include "command.h"
#include "formats/dictd/dictd.h"
#include "lang/languages.h"
#include "library/library.h"
#include "library/views.h"
#include "richtext/rtf.h"
#include "titles/headless_display.h"
#include "titles/mediaview.h"
#include "userdict/format.h"
#include "userdict/import/dictd_import.h"
#include "userdict/userdict.h"
#if __has_include("titles/compiler/dictd_title.h")
#include "titles/compiler/dictd_title.h"
// Defined only when the title compiler header can be included; runDemoLibrary then compiles both
// titles, and otherwise it counts the missing compiler as one failure.
#define ORU_HAVE_TITLE_COMPILER 1
#endif

namespace {

using oru::clsLibrary;

// The rich-text view of a terminal: keeps the RTF it was given.
class TextRichView : public oru::RichView {
 public:
  // Stored as given, so shownText can turn it into plain text when the current dictionary is not a
  // compiled title.
  void setRtf(const std::string& rtf) override { rtf_ = rtf; }
  std::string rtf() const override { return rtf_; }
  void setVisible(bool v) override { visible_ = v; }
  bool isVisible() const override { return visible_; }

 private:
  std::string rtf_;
  bool visible_ = false;
};

// The full-text tree of a terminal: nodes in the order they were added.
class TextTree : public oru::FulltextTree {
 public:
  // A node with an empty parent is a title, and its hits are the nodes whose parent equals that
  // title's key, as runFulltext counts them.
  struct Node {
    std::string parent, key, text;
  };
  void clear() override { nodes.clear(); }
  void addNode(const std::string& parent, const std::string& key,
               const std::string& text) override {
    nodes.push_back({parent, key, text});
  }
  // runFulltext prints the shown entry as the first hit only when a key has been selected, that
  // is, when this is non-empty.
  void select(const std::string& key) override { selected = key; }
  std::vector<Node> nodes;
  std::string selected;
};

// The messages of the library, on standard error; a message said once
// (e.g. the settings failing again when the library closes) is not repeated.
class StderrMessages : public oru::MessageSink {
 public:
  void showMessage(const std::string& text) override {
    // Duplicates are found by exact text over every message shown so far, so each distinct message
    // is printed at most once per session.
    if (std::find(shown_.begin(), shown_.end(), text) != shown_.end()) return;
    shown_.push_back(text);
    std::fprintf(stderr, "%s\n", text.c_str());
  }

 private:
  std::vector<std::string> shown_;
};

// The library as the program sets it up, with headless views.
struct Session {
  // The interface language is set from the settings, and the views and message sink are joined
  // before Rescan, so any message raised while scanning can reach standard error.
  Session() {
    oru::setLanguage(oru::readText(oru::settings::kLanguage));
    library.JoinViewers(&display, &rich, nullptr, nullptr, &tree);
    library.joinMessageSink(&messages);
    library.Rescan(3);
  }
  // Stores the positions and the current dictionary as the program does
  // when it closes: rc, or 1 when the settings could not be stored (the
  // library has said so on standard error).
  int finish(int rc) { return library.saveState() ? rc : 1; }
  // The entry shown as plain text.
  std::string shownText() {
    // A compiled title gives its topic text for the headless pane; for any other dictionary the
    // rich view's RTF is converted to plain text.
    const int i = library.currentIndex();
    std::string text;
    if (library.getType(i) == oru::kDictTitle) {
      text = library.getMediaView(i)->getTopicText(display.paneHandle());
    } else {
      text = oru::rtf::rtfToPlainText(rich.rtf());
    }
    // Trailing NULs, newlines and spaces are stripped in any mix; for example, "house \n\0"
    // becomes "house".
    while (!text.empty() && (text.back() == '\0' || text.back() == '\n' || text.back() == ' '))
      text.pop_back();
    return text;
  }
  bool requireDictionaries(const char* command) const {
    // With an empty catalogue the message names the local directory and, only when a shared one is
    // set, " or " and the shared path.
    if (library.count() > 0) return true;
    std::fprintf(stderr,
                 "%s: no dictionaries in '%s'%s%s (run 'oru6-tool demo-library' to make some)\n",
                 command, library.getLocalPath().c_str(),
                 library.getSharePath().empty() ? "" : " or ", library.getSharePath().c_str());
    return false;
  }

  StderrMessages messages;
  oru::HeadlessTitleDisplay display;
  TextRichView rich;
  TextTree tree;
  // Declared last, so it is constructed after the views and sink it is joined to and destroyed
  // before them.
  clsLibrary library;
};

// text followed by blanks up to width characters (code points, so that
// names with accents line up), and always at least one blank.
std::string padded(const std::string& text, size_t width) {
  size_t chars = 0;
  // Counts each byte that is not a UTF-8 continuation byte (10xxxxxx). For example, "čaj" is 4
  // bytes but 3 characters, so padded("čaj", 6) adds 3 blanks; a text of width or more characters
  // gets 1 blank.
  for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
  return text + std::string(chars < width ? width - chars : 1, ' ');
}

// Takes "--name VALUE" out of args; false when the option has no value.
bool takeOption(std::vector<std::string>& args, const std::string& name, std::string& value,
                bool& present) {
  // Only the first occurrence is taken. A repeated option stays in args, so the callers' check for
  // exactly one remaining argument fails and they print usage. When the name is absent the result
  // is true and present is left unchanged.
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != name) continue;
    // When the name is the last argument and has no value, the result is false and args is left
    // unchanged.
    if (i + 1 >= args.size()) return false;
    value = args[i + 1];
    present = true;
    // Removes the name and its value together, so the remaining arguments close up.
    args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    return true;
  }
  return true;
}

// Removes only the first occurrence; the result is true when the flag was there.
bool takeFlag(std::vector<std::string>& args, const std::string& name) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == name) {
      args.erase(args.begin() + static_cast<long>(i));
      return true;
    }
  }
  return false;
}

// Makes the dictionary named (any case) current; false when there is none.
bool chooseDictionary(clsLibrary& library, const std::string& name, const char* command) {
  const int i = library.getIndex(name);
  // A negative index means no dictionary in the catalogue matches the name.
  if (i < 0) {
    std::fprintf(stderr, "%s: no dictionary '%s' in the library (see 'oru6-tool list')\n", command,
                 name.c_str());
    return false;
  }
  library.setDictionary(library.GetFileName(i), false);
  return true;
}

int runLookup(const std::vector<std::string>& argsIn) {
  std::vector<std::string> args = argsIn;
  std::string dict;
  bool hasDict = false;
  // The option is taken first, so the single remaining argument is the word. A --dict without a
  // value, a missing or empty word, or extra words all print usage and give exit status 2.
  if (!takeOption(args, "--dict", dict, hasDict) || args.size() != 1 || args[0].empty()) {
    std::fprintf(stderr, "usage: oru6-tool lookup WORD [--dict NAME]\n");
    return 2;
  }
  Session s;
  if (!s.requireDictionaries("lookup")) return 1;
  if (hasDict && !chooseDictionary(s.library, dict, "lookup")) return 1;
  s.library.search(args[0]);
  const std::string shown = s.shownText();
  // A damaged current title fails the lookup with its damage message. It still goes through
  // finish, so the exit status is 1 whether or not the settings are saved.
  if (const oru::clsMediaView* title = s.library.getMediaView(s.library.currentIndex());
      title && title->isDamaged()) {
    std::fprintf(stderr, "lookup: %s\n", title->damageStatus().message().c_str());
    return s.finish(1);
  }
  std::printf("[%s] %s\n\n%s\n", s.library.getDictionary().c_str(), s.library.getKeyword().c_str(),
              shown.c_str());
  // The dictionary chosen is remembered as the current one.
  return s.finish(0);
}

int runGlobal(const std::vector<std::string>& argsIn) {
  std::vector<std::string> args = argsIn;
  std::string dict;
  bool hasDict = false;
  // --lang is removed before --dict and the word are checked, so its position among the arguments
  // does not matter.
  const bool byLanguage = takeFlag(args, "--lang");
  if (!takeOption(args, "--dict", dict, hasDict) || args.size() != 1 || args[0].empty()) {
    std::fprintf(stderr, "usage: oru6-tool global WORD [--lang] [--dict NAME]\n");
    return 2;
  }
  Session s;
  if (!s.requireDictionaries("global")) return 1;
  if (hasDict && !chooseDictionary(s.library, dict, "global")) return 1;
  oru::clsGlobalResult results;
  // Mode 1 searches the current dictionary's language. Mode 2 searches the group stored under
  // SearchOrder, and an empty group is refused before any search.
  const int mode = byLanguage ? 1 : 2;
  if (mode == 2 && oru::readValueList(oru::settings::kSearchOrder).empty()) {
    std::fprintf(stderr,
                 "global: the dictionary group is empty (settings Status\\SearchOrder); "
                 "use --lang to search the current dictionary's language\n");
    return 1;
  }
  // Unlike lookup, every return from here on skips finish, so the state is not stored.
  s.library.searchGlobal(args[0], mode, results);
  if (results.Counter() == 0) {
    std::printf("no keywords near '%s'\n", args[0].c_str());
    return 0;
  }
  // The header uses the same column widths, 25 and 33, as the rows below.
  std::printf("%s%smatch\n", padded("dictionary", 25).c_str(), padded("keyword", 33).c_str());
  for (int i = 0; i < results.Counter(); ++i) {
    int dictIndex = 0, match = 0;
    int32_t topicNo = 0;
    std::string word;
    (void)results.GetWord(i, dictIndex, word, topicNo, match);
    // Zero means an exact keyword; any other value is printed as a count of leading letters, for
    // example 1 gives "first letter" and 3 gives "first 3 letters".
    const std::string grade = match == 0   ? "exact"
                              : match == 1 ? "first letter"
                                           : "first " + std::to_string(match) + " letters";
    std::printf("%s%s%s\n", padded(s.library.GetFileName(dictIndex), 25).c_str(),
                padded(word, 33).c_str(), grade.c_str());
  }
  return 0;
}

int runFulltext(const std::vector<std::string>& argsIn) {
  std::vector<std::string> args = argsIn;
  std::string scopeText, dict;
  bool hasScope = false, hasDict = false;
  // Every option is taken before the count check. The scope must be exactly "0", "1" or "2", which
  // keeps std::stoi below from throwing.
  if (!takeOption(args, "--scope", scopeText, hasScope) ||
      !takeOption(args, "--dict", dict, hasDict) || args.size() != 1 || args[0].empty() ||
      (hasScope && scopeText != "0" && scopeText != "1" && scopeText != "2")) {
    std::fprintf(stderr, "usage: oru6-tool fulltext QUERY [--scope 0|1|2] [--dict NAME]\n");
    return 2;
  }
  Session s;
  if (!s.requireDictionaries("fulltext")) return 1;
  if (hasDict && !chooseDictionary(s.library, dict, "fulltext")) return 1;
  const int scope = hasScope ? std::stoi(scopeText) : 1;
  s.library.fullText(args[0], scope);
  // A damaged title is reported apart from other query errors; any other non-zero value is
  // reported as an invalid query, with its number.
  if (const int32_t error = s.library.fullTextQueryError(); error == oru::mv::kErrDamaged) {
    std::fprintf(stderr, "oru6-tool fulltext: a searched title is damaged\n");
    return 1;
  } else if (error != 0) {
    std::fprintf(stderr, "oru6-tool fulltext: the query is not valid (error %d): %s\n",
                 static_cast<int>(error), args[0].c_str());
    return 1;
  }
  // An empty tree means no title was searched, which is not treated as an error, so the exit
  // status is 0.
  if (s.tree.nodes.empty()) {
    std::printf("no title searched (scope %d needs a current title, or a stored list for 2)\n",
                scope);
    return 0;
  }
  // Each title is a node with an empty parent; its hits are counted and then listed by scanning
  // all nodes again, in the order they were added. For example, nodes T, T/a and T/b print "T: 2
  // hits" followed by the two hit lines.
  for (const TextTree::Node& title : s.tree.nodes) {
    if (!title.parent.empty()) continue;
    int hits = 0;
    for (const TextTree::Node& n : s.tree.nodes) hits += n.parent == title.key;
    std::printf("%s: %d hit%s\n", title.text.c_str(), hits, hits == 1 ? "" : "s");
    for (const TextTree::Node& n : s.tree.nodes)
      if (n.parent == title.key) std::printf("  %s\n", n.text.c_str());
  }
  if (!s.tree.selected.empty()) {
    std::printf("\nfirst hit [%s]:\n%s\n", s.library.getDictionary().c_str(),
                s.shownText().c_str());
  }
  return 0;
}

// Works on an empty catalogue as well: it prints both directories, "no dictionaries", and then any
// files that were left out.
int runList(const std::vector<std::string>& args) {
  if (!args.empty()) {
    std::fprintf(stderr, "usage: oru6-tool list\n");
    return 2;
  }
  Session s;
  std::printf("local directory: %s\n", s.library.getLocalPath().c_str());
  std::printf("shared directory: %s\n",
              s.library.getSharePath().empty() ? "(none)" : s.library.getSharePath().c_str());
  for (int i = 0; i < s.library.count(); ++i) {
    const oru::DictionaryEntry* e = s.library.entry(i);
    const bool title = e->dictType == oru::kDictTitle;
    // A title counts the entries of its index; a user dictionary counts its stored entries.
    const int32_t entries = title ? e->mediaView->indexNumOf() : e->userDict->Counter();
    // A '*' in the first column marks the current dictionary.
    std::printf("%c %2d %s%-6s %s%s -> %s, %d entries\n    %s\n",
                i == s.library.currentIndex() ? '*' : ' ', i,
                padded(s.library.GetFileName(i), 25).c_str(), title ? "title" : "user",
                padded(s.library.GetShortName(i), 21).c_str(), e->info.langSrc.c_str(),
                e->info.langDest.c_str(), entries, s.library.GetLongName(i).c_str());
  }
  if (s.library.count() == 0) std::printf("no dictionaries\n");
  for (const oru::SkippedDictionary& k : s.library.skipped()) {
    std::string why = "cannot be opened";
    // A file beyond kMaxDictionaries is reported as a full catalogue; any other skipped file reads
    // "cannot be opened", followed by its status when that status is non-zero.
    if (k.reason == oru::SkippedDictionary::kCatalogueFull)
      why = "more than " + std::to_string(clsLibrary::kMaxDictionaries) + " dictionaries";
    else if (k.status != 0)
      why += ", status " + std::to_string(k.status);
    std::printf("left out: %s (%s)\n", k.path.c_str(), why.c_str());
  }
  return 0;
}

// ---- demo-library ------------------------------------------------------------

constexpr const char* kFreedictIndex = "/usr/share/dictd/freedict-eng-ces.index";
constexpr const char* kFreedictData = "/usr/share/dictd/freedict-eng-ces.dict.dz";
// These file names are placed in the books directory and are also written into the settings as the
// group and the current dictionary.
constexpr const char* kEngCes = "freedict-eng-ces.m14";
constexpr const char* kCesEng = "freedict-ces-eng.m14";
constexpr const char* kUserDict = "slovicka.mdb";
// The target number of entries to store; fewer are stored when entries are skipped or rejected.
constexpr size_t kUserDictEntries = 400;

// Works like mkdir -p: it creates each prefix that ends before a '/' (except a leading one) and
// then the whole path, and an existing entry (EEXIST) is accepted. For example, "/a/b" creates
// "/a" and then "/a/b".
bool makeDirectories(const std::string& path) {
  std::string partial;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || (path[i] == '/' && i > 0)) {
      partial = path.substr(0, i);
      if (::mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
  }
  return true;
}

// Progress on standard error, one line per tenth.
[[maybe_unused]] void progressLine(const char* what, size_t done, size_t total) {
  // lastTenth is static and shared by every caller; a call with done == 0 resets it, so each run
  // prints 0%, 10% and so on, each once. For example, 57 of 200 done gives tenth 2, printed as
  // "20%" unless 2 was the last tenth printed.
  static size_t lastTenth = SIZE_MAX;
  if (total == 0) return;
  const size_t tenth = done * 10 / total;
  if (done == 0) lastTenth = SIZE_MAX;
  if (tenth == lastTenth) return;
  lastTenth = tenth;
  std::fprintf(stderr, "  %s: %zu%%\n", what, tenth * 10);
}

// A few hundred words of the English-Czech data, every n-th headword, stored
// as the importer stores them: headword bold blue, then the translations.
int makeUserDict(const oru::dictd::Dictionary& data, const std::string& path) {
  std::string target;  // the directory of path, given as localDir
  const oru::UserDictAttributes attributes{
      "Moje slovíčka", "My words", "Moje slovíčka",         "My words", "Slovíčka", "Words",
      "English",       "Czech",    "(c) FreeDict, GNU GPL", "FreeDict", "1.0",      "2024"};
  // dir is everything before the last '/'.
  const std::string dir = path.substr(0, path.find_last_of('/'));
  int rc = oru::CreateUserDict(attributes, oru::removeFileExt(oru::getFileNameFromPath(path)),
                               target, dir);
  if (rc != 0) return rc;
  oru::clsUserDict dict;
  // The database is opened by its path without the file extension.
  rc = dict.OpenDB(oru::removeFileExt(path));
  if (rc != 0) return rc;
  // The step spreads the picks over all of the data: 40,000 headwords give a step of 100, and with
  // fewer than 400 headwords the step is 1, so every entry is tried.
  const size_t step = std::max<size_t>(1, data.size() / kUserDictEntries);
  size_t stored = 0;
  // The loop stops at 400 stored entries or at the end of the data. Headwords longer than 50 bytes
  // and entries without definitions are skipped, and a negative result from Add is not counted.
  for (size_t i = 0; i < data.size() && stored < kUserDictEntries; i += step) {
    const oru::dictd::Entry e = data.entry(i);
    if (e.headword.size() > 50 || e.definitions.empty()) continue;
    const std::string body = oru::dictd::entryMarkup(e);
    if (dict.Add(e.headword, body, true) >= 0) ++stored;
  }
  dict.CloseDB();
  std::printf("  %s: user dictionary, %zu entries\n", path.c_str(), stored);
  return 0;
}

int runDemoLibrary(const std::vector<std::string>& argsIn) {
  std::vector<std::string> args = argsIn;
  const bool force = takeFlag(args, "--force");
  if (!args.empty()) {
    std::fprintf(stderr, "usage: oru6-tool demo-library [--force]\n");
    return 2;
  }
  const std::string books = oru::booksDir();
  // An empty booksDir result is refused before any directory is created.
  if (books.empty() || !makeDirectories(books)) {
    std::fprintf(stderr, "demo-library: cannot create the books directory '%s'\n", books.c_str());
    return 1;
  }
  std::printf("demo library in %s\n", books.c_str());
  // Flushing here makes the heading appear before the progress lines written to standard error
  // when both streams go to one terminal.
  std::fflush(stdout);
  const std::string engCes = oru::joinPath(books, kEngCes);
  const std::string cesEng = oru::joinPath(books, kCesEng);
  const std::string user = oru::joinPath(books, kUserDict);
  if (force) {
    // With --force all three files are deleted before the existence checks below, so each is built
    // again; a failed remove, for example of an absent file, is ignored.
    for (const std::string& p : {engCes, cesEng, user}) std::remove(p.c_str());
  }

  oru::dictd::Dictionary data;
  // The FreeDict data is read only when something must be built; if all three files exist, data
  // stays empty and every product reports "kept".
  const bool needData =
      !oru::fileExists(engCes) || !oru::fileExists(cesEng) || !oru::fileExists(user);
  if (needData) {
    std::string error;
    std::fprintf(stderr, "  reading %s\n", kFreedictIndex);
    if (!oru::dictd::load(kFreedictIndex, kFreedictData, data, error)) {
      std::fprintf(stderr, "demo-library: %s (Debian package dict-freedict-eng-ces)\n",
                   error.c_str());
      return 1;
    }
  }
  // Counts the products that were not made. The settings are still written after failures, but the
  // exit status is then 1.
  int failures = 0;
#ifdef ORU_HAVE_TITLE_COMPILER
  using Compile = int (*)(const oru::dictd::Dictionary&, const std::string&, std::string&,
                          const oru::titlec::WriteOptions&);
  // Compiles one title unless it is there already (titles are written
  // beside their name and moved into place, so one that exists is whole).
  auto makeTitle = [&](const std::string& path, const char* what, Compile compile) {
    if (oru::fileExists(path)) {
      std::printf("  %s: kept\n", path.c_str());
      return;
    }
    std::string error;
    // The write options carry a progress callback that labels each progress line with what.
    if (compile(data, path, error, {[what](size_t d, size_t t) { progressLine(what, d, t); }}) !=
        0) {
      std::fprintf(stderr, "demo-library: %s\n", error.c_str());
      ++failures;
      return;
    }
    // The count printed is the size of the whole FreeDict data, not the number of entries in the
    // title.
    std::printf("  %s: %s, from %zu FreeDict headwords\n", path.c_str(), what, data.size());
  };
  makeTitle(engCes, "English-Czech title", oru::compileDictdTitle);
  makeTitle(cesEng, "Czech-English title", oru::compileInvertedDictdTitle);
#else
  std::fprintf(stderr, "demo-library: the title compiler is not built; no titles made\n");
  ++failures;
#endif
  if (oru::fileExists(user)) {
    std::printf("  %s: kept\n", user.c_str());
  } else if (int rc = makeUserDict(data, user); rc != 0) {
    std::fprintf(stderr, "demo-library: cannot create the user dictionary '%s' (status %d)\n",
                 user.c_str(), rc);
    ++failures;
  }

  // Settings: the library reads this directory, starts in the English-Czech
  // title and searches all three as the group.
  namespace s = oru::settings;
  // Each later write comes before "&& ok", so every setting is attempted even after an earlier
  // write fails.
  bool ok = oru::regWriteString(s::kLocalDir.section, s::kLocalDir.name, books);
  // A current dictionary that is already set is kept; only an empty setting is pointed at the
  // English-Czech title.
  if (oru::readText(s::kLastDict).empty())
    ok = oru::regWriteString(s::kLastDict.section, s::kLastDict.name, kEngCes) && ok;
  // The group is searched in the order English-Czech title, user dictionary, Czech-English title;
  // only the two titles go into the full-text list.
  ok = oru::writeValueList(s::kSearchOrder, {kEngCes, kUserDict, kCesEng}) && ok;
  ok = oru::writeValueList(s::kFulltextDictionaries, {kEngCes, kCesEng}) && ok;
  if (!ok) {
    std::fprintf(stderr, "demo-library: cannot write the settings file '%s'\n",
                 oru::settingsPath().c_str());
    return 1;
  }
  std::printf("settings in %s:\n  local directory %s\n  dictionary group %s, %s, %s\n",
              oru::settingsPath().c_str(), books.c_str(), kEngCes, kUserDict, kCesEng);
  return failures == 0 ? 0 : 1;
}

// Each ToolCommand pairs a command name, its usage line and a description with the function that
// runs it.
const oru::tool::ToolCommand kLookup(
    "lookup", "lookup WORD [--dict NAME]",
    "look WORD up in the current (or named) dictionary of the library", runLookup);
const oru::tool::ToolCommand kGlobal(
    "global", "global WORD [--lang] [--dict NAME]",
    "search WORD in the dictionary group (--lang: in the current dictionary's language)",
    runGlobal);
const oru::tool::ToolCommand kFulltext(
    "fulltext", "fulltext QUERY [--scope 0|1|2] [--dict NAME]",
    "full-text query over the current title (0), its language (1, default), the stored list (2)",
    runFulltext);
const oru::tool::ToolCommand kList("list", "list",
                                   "the dictionary catalogue: names, languages, entries", runList);
const oru::tool::ToolCommand kDemoLibrary(
    "demo-library", "demo-library [--force]",
    "build a demo data root: FreeDict titles, a user dictionary, settings", runDemoLibrary);

}  // namespace
