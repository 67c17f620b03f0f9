// oru6-tool commands on user dictionaries: information, look-up, check.
#include <strings.h>

#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "richtext/rtf.h"
#include "userdict/format.h"
#include "userdict/userdict.h"

namespace {

bool hasMdbExtension(const std::string& path) {
  return path.size() >= 4 && ::strcasecmp(path.c_str() + path.size() - 4, ".mdb") == 0;
}

// "x.mdb", "x.MDB" or "x" -> "x" (the form OpenDB takes).
std::string withoutMdb(std::string path) {
  if (hasMdbExtension(path)) path.resize(path.size() - 4);
  return path;
}

bool open(oru::clsUserDict& d, const std::string& file) {
  const int rc = d.OpenDB(withoutMdb(file));
  if (rc == 0) return true;
  std::fprintf(stderr, "%s: cannot open the user dictionary (status %d%s)\n", file.c_str(), rc,
               rc == oru::kUserDictNotADictionary ? ": not a user dictionary" : "");
  return false;
}

int info(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: oru6-tool userdict-info FILE.mdb\n");
    return 2;
  }
  oru::clsUserDict d;
  if (!open(d, args[0])) return 1;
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
  if (args.size() != 2 && !(args.size() == 3 && args[2] == "--rtf")) {
    std::fprintf(stderr, "usage: oru6-tool userdict-lookup FILE.mdb WORD [--rtf]\n");
    return 2;
  }
  oru::clsUserDict d;
  if (!open(d, args[0])) return 1;
  std::string text = args[1];
  int r = d.search(text);
  while (r == oru::kUserDictNotFound && text.size() >= 2) {
    do text.pop_back();
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80);
    if (text.empty()) break;
    r = d.search(text);
  }
  if (d.indexWhere() == -1) {
    std::fprintf(stderr, "%s: the dictionary is empty\n", args[0].c_str());
    return 1;
  }
  std::printf("%s (entry %d of %d%s)\n", d.GetFrom().c_str(), d.indexWhere() + 1, d.Counter(),
              r == 0 ? "" : ", nearest");
  const std::string body = d.GetTo();
  std::printf("%s\n", args.size() == 3 ? body.c_str() : oru::rtf::rtfToPlainText(body).c_str());
  return r == 0 ? 0 : 3;
}

int check(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: oru6-tool userdict-check FILE.mdb\n");
    return 2;
  }
  std::string file = args[0];
  if (!hasMdbExtension(file)) file += ".mdb";
  const int rc = oru::CheckUserDict(file);
  if (rc != 0) {
    std::fprintf(stderr, "%s: check failed (status %d)\n", file.c_str(), rc);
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
