// oru6-tool commands on user dictionaries: information, look-up, check.
#include <sqlite3.h>
#include <strings.h>

#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "lang/utf8.h"
#include "richtext/rtf.h"
#include "userdict/format.h"
#include "userdict/userdict.h"

namespace {

// Compares the last four characters without regard to case. A path shorter than four characters
// never matches, while ".mdb" by itself does.
bool hasMdbExtension(const std::string& path) {
  return path.size() >= 4 && ::strcasecmp(path.c_str() + path.size() - 4, ".mdb") == 0;
}

// "x.mdb", "x.MDB" or "x" -> "x" (the form OpenDB takes).
std::string withoutMdb(std::string path) {
  if (hasMdbExtension(path)) path.resize(path.size() - 4);
  return path;
}

// What a status of opening or checking means, for the messages.
const char* statusMeaning(int rc) {
  // Returns a suffix that begins with ": " and follows the status number inside the parentheses,
  // or "" for a status it has no words for. For example, SQLITE_CORRUPT gives "(status 11: the
  // file is damaged)".
  switch (rc) {
    case oru::kUserDictNotADictionary:
      return ": not a user dictionary";
    case oru::kUserDictNoRecord:
      return ": the table Info must have exactly one row";
    case SQLITE_CORRUPT:
      return ": the file is damaged";
    case SQLITE_CANTOPEN:
      return ": cannot open the file";
    default:
      return "";
  }
}

// OpenDB is given the path without .mdb, but the message names the file as the user wrote it.
bool open(oru::clsUserDict& d, const std::string& file) {
  const int rc = d.OpenDB(withoutMdb(file));
  if (rc == 0) return true;
  std::fprintf(stderr, "%s: cannot open the user dictionary (status %d%s)\n", file.c_str(), rc,
               statusMeaning(rc));
  return false;
}

int info(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: oru6-tool userdict-info FILE.mdb\n");
    return 2;
  }
  oru::clsUserDict d;
  if (!open(d, args[0])) return 1;
  // The nullptr entry marks the languages row. It is printed in that position as "source ->
  // destination" from langSrc and langDest instead of from one field.
  const std::pair<const char*, const std::string*> fields[] = {
      {"title", &d.dictNameLong},
      {"title (English)", &d.dictNameLongEnglish},
      {"medium title", &d.dictNameMedium},
      {"short title", &d.dictNameShort},
      {"languages", nullptr},
      {"copyright", &d.copyright},
      {"company", &d.company},
      {"version", &d.version},
      {"published", &d.published}};
  for (const auto& [name, value] : fields) {
    if (value)
      std::printf("%-16s %s\n", name, value->c_str());
    else
      std::printf("%-16s %s -> %s\n", name, d.langSrc.c_str(), d.langDest.c_str());
  }
  std::printf("%-16s %d\n", "entries", d.Counter());
  return 0;
}

// Looks a word up as the main window does: shortening it from the end while
// nothing is found, then shows the entry found as plain text.
int lookup(const std::vector<std::string>& args) {
  // Accepts FILE WORD, or FILE WORD --rtf, with the flag allowed only in third place.
  if (args.size() != 2 && !(args.size() == 3 && args[2] == "--rtf")) {
    std::fprintf(stderr, "usage: oru6-tool userdict-lookup FILE.mdb WORD [--rtf]\n");
    return 2;
  }
  oru::clsUserDict d;
  if (!open(d, args[0])) return 1;
  std::string text = args[1];
  int r = d.search(text);
  // While nothing is found, the word is shortened by one UTF-8 character at a time, never below
  // one character. For example, "houses" tries "house" next, and a match there ends the loop with
  // r == 0.
  while (r == oru::kUserDictNotFound && oru::utf8::length(text) >= 2) {
    text.resize(oru::utf8::withoutLast(text));
    r = d.search(text);
  }
  // indexWhere is -1 only when there is no entry to show. Otherwise the entry it points at is
  // printed, marked ", nearest" when the last search did not succeed.
  if (d.indexWhere() == -1) {
    std::fprintf(stderr, "%s: the dictionary is empty\n", args[0].c_str());
    return 1;
  }
  std::printf("%s (entry %d of %d%s)\n", d.GetFrom().c_str(), d.indexWhere() + 1, d.Counter(),
              r == 0 ? "" : ", nearest");
  const std::string body = d.GetTo();
  std::printf("%s\n", args.size() == 3 ? body.c_str() : oru::rtf::rtfToPlainText(body).c_str());
  // Exit status 3 reports that only a nearest entry was shown; 1 stays for failure and 2 for wrong
  // usage.
  return r == 0 ? 0 : 3;
}

int check(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: oru6-tool userdict-check FILE.mdb\n");
    return 2;
  }
  std::string file = args[0];
  // Unlike open, CheckUserDict takes the full file name, so ".mdb" is added when it is missing.
  if (!hasMdbExtension(file)) file += ".mdb";
  const int rc = oru::CheckUserDict(file);
  if (rc != 0) {
    std::fprintf(stderr, "%s: check failed (status %d%s)\n", file.c_str(), rc, statusMeaning(rc));
    return 1;
  }
  std::printf("%s: ok\n", file.c_str());
  return 0;
}

const oru::tool::ToolCommand kInfo("userdict-info", "userdict-info FILE.mdb",
                                   "show a user dictionary's attributes and size", info);
const oru::tool::ToolCommand kLookup("userdict-lookup", "userdict-lookup FILE.mdb WORD [--rtf]",
                                     "look a word up in a user dictionary", lookup);
const oru::tool::ToolCommand kCheck("userdict-check", "userdict-check FILE.mdb",
                                    "check a user dictionary file for damage", check);

}  // namespace
