// oru6-tool commands on one title file: its information, a keyword look-up
// and a full-text query, each through clsMediaView as the program uses it.
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "titles/engine/mvengine.h"
#include "titles/headless_display.h"
#include "titles/mediaview.h"
#include "titles/title_info.h"

namespace {

// True (after saying so) when the title was found damaged.
bool reportDamage(const oru::clsMediaView& title, const char* command) {
  // Callers ask this after the calls that read the title. When it fires, its damage message takes
  // the place of the command's own error message.
  if (!title.isDamaged()) return false;
  std::fprintf(stderr, "%s: %s\n", command, title.damageStatus().message().c_str());
  return true;
}

// Opens path with its main index; prints why not on failure.
bool openTitle(oru::clsMediaView& title, const std::string& path, const char* command) {
  // Damage is checked before the result of titleOpen is used. A damaged title is reported by its
  // damage message alone and never also gets the "cannot open" line.
  const bool opened = title.titleOpen(path, "0") == 0;
  if (reportDamage(title, command)) return false;
  if (!opened)
    std::fprintf(stderr, "%s: cannot open title '%s' (missing or not a title)\n", command,
                 path.c_str());
  return opened;
}

int runTitleInfo(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: oru6-tool title-info FILE\n");
    return 2;
  }
  oru::clsMediaView title;
  if (!openTitle(title, args[0], "title-info")) return 1;
  oru::TitleInfo info;
  // A missing info.txt is announced but does not fail the command. titleInfoFields is printed
  // either way, from the default-constructed TitleInfo when getInfo failed.
  const bool hasInfo = title.getInfo(info) == 0;
  std::printf("file: %s\n", args[0].c_str());
  if (!hasInfo) std::printf("info.txt: none\n");
  for (const auto& [key, value] : oru::titleInfoFields(info))
    std::printf("%.*s: %s\n", static_cast<int>(key.size()), key.data(), value->c_str());
  const oru::mv::HTitle h = title.GetHTitle();
  std::printf("topics: %d\n", oru::mv::lMVTitleTopicCount(h));
  std::printf("collation: %s\n", oru::mv::MVTitleCollation(h).c_str());
  for (const std::string& name : oru::mv::MVTitleWordWheelNames(h)) {
    // Each keyword index is opened by its name with a leading '|'. It is closed right after its
    // keywords are counted, so no more than one is open at a time.
    const oru::mv::HWordWheel wheel = oru::mv::hMVWordWheelOpenTitle(h, "|" + name);
    std::printf("index \"%s\": %d keywords\n", name.c_str(), oru::mv::lMVWordWheelLength(wheel));
    oru::mv::MVWordWheelClose(wheel);
  }
  return 0;
}

int runTitleLookup(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: oru6-tool title-lookup FILE WORD\n");
    return 2;
  }
  oru::clsMediaView title;
  if (!openTitle(title, args[0], "title-lookup")) return 1;
  // A nonzero result means no keyword was found. The damage check decides which of the two
  // messages is printed.
  if (title.search(args[1]) != 0) {
    if (!reportDamage(title, "title-lookup"))
      std::fprintf(stderr, "title-lookup: no keyword found for '%s'\n", args[1].c_str());
    return 1;
  }
  // Shown as the library shows a freshly positioned entry: at its keyword.
  oru::HeadlessTitleDisplay display;
  // The entry that search positioned on gives a topic address. A separate headless display opens
  // the same file and scrolls to that address, and its pane is what getTopicText renders as text.
  const int32_t entry = title.indexWhere();
  uint32_t address = 0;
  title.indexGetItemVAAddr(entry, address);
  if (!display.setTitleFile(args[0]) || !display.scrollToAddress(address)) {
    if (!reportDamage(title, "title-lookup"))
      std::fprintf(stderr, "title-lookup: the entry of '%s' has no topic\n",
                   title.indexGetItem(entry).c_str());
    return 1;
  }
  std::string text = title.getTopicText(display.paneHandle());
  if (reportDamage(title, "title-lookup")) return 1;
  std::printf("%s\n\n", title.indexGetItem(entry).c_str());
  while (!text.empty() && (text.back() == '\0' || text.back() == '\n')) text.pop_back();
  std::printf("%s\n", text.c_str());
  return 0;
}

int runTitleFulltext(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: oru6-tool title-fulltext FILE QUERY\n");
    return 2;
  }
  oru::clsMediaView title;
  if (!openTitle(title, args[0], "title-fulltext")) return 1;
  // Damage is checked before the error code, so a damaged title is never reported as a rejected
  // query.
  const int error = title.fullTextSearch(args[1]);
  if (reportDamage(title, "title-fulltext")) return 1;
  if (error != 0) {
    std::fprintf(stderr, "title-fulltext: query rejected (error %d at character %d)\n", error,
                 title.queryError().position);
    return 1;
  }
  const int32_t count = title.fullTextGetTopicCnt();
  std::vector<std::string> titles;
  // The hit titles are collected before fullTextSearchClear is called. They are printed only after
  // the last damage check, so a damaged title prints no partial list.
  for (int32_t i = 0; i < count; ++i) titles.push_back(title.fullTextGetTopicTitle(i));
  title.fullTextSearchClear();
  if (reportDamage(title, "title-fulltext")) return 1;
  for (const std::string& t : titles) std::printf("%s\n", t.c_str());
  // Standard output carries only the titles, one per line; the count of hits goes to standard
  // error.
  std::fprintf(stderr, "%d hits\n", count);
  return 0;
}

const oru::tool::ToolCommand titleInfo("title-info", "title-info FILE",
                                       "print a title's information file, topics and indexes",
                                       runTitleInfo);
const oru::tool::ToolCommand titleLookup(
    "title-lookup", "title-lookup FILE WORD",
    "look WORD up in a title's keyword index and print the entry found as text", runTitleLookup);
const oru::tool::ToolCommand titleFulltext(
    "title-fulltext", "title-fulltext FILE QUERY",
    "run a full-text QUERY over a title and print the titles of the hit topics", runTitleFulltext);

}  // namespace
