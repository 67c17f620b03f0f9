// oru6-tool import-dictd: a dictd dictionary into a user dictionary or a
// title; invert-dictd (cmd_titlebuild.cpp) shares the reading part.
#include "cmd_dictd.h"

#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "formats/dictd/dictd.h"
#include "userdict/import/dictd_import.h"

#if __has_include("titles/compiler/dictd_title.h")
#include "titles/compiler/dictd_title.h"
// Defined only when the title compiler's header is present. Without it, importDictd rejects -o
// with a message.
#define ORU_HAVE_TITLE_COMPILER 1
#endif

namespace oru::tool {

// Prints only when the tens digit of the percentage changes. For example, 37 of 200 is 18%, which
// is printed only if the last print was not already in the tens. A total of 0 counts as 100%.
void ProgressLine::operator()(size_t done, size_t total) {
  const int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
  if (percent / 10 == last_ / 10) return;
  last_ = percent;
  std::fprintf(stderr, "%s: %s %d%%\n", command_, what_, percent);
}

bool takeDictdOptions(std::vector<std::string>& args, DictdOptions& options) {
  // --force is taken first, since it is never the cause of failure. If --from fails, --to is not
  // taken at all.
  options.force = popFlag(args, "--force");
  return popOption(args, "--from", options.languages.source) &&
         popOption(args, "--to", options.languages.target);
}

// Loads the dictionary and reports to stderr: the counts, the languages, whether the text was read
// as Latin-1, and each skipped or repaired entry. Only a failed load returns false; problems with
// single entries are reported but do not stop the import.
bool readDictd(const char* command, const std::string& indexPath, const std::string& dictPath,
               const DictdOptions& options, dictd::Dictionary& dict) {
  std::string error;
  ProgressLine reading(command, "reading");
  // std::ref lets the loader call this one progress object, so its last printed step is kept
  // between calls.
  if (!dictd::load(indexPath, dictPath, dict, error, std::ref(reading), options.languages)) {
    std::fprintf(stderr, "%s: %s\n", command, error.c_str());
    return false;
  }
  std::string languages;
  // When either language is unknown, the message names the dictionary and points to --from and
  // --to, then adds whichever language is known.
  if (dict.sourceLanguage.empty() || dict.targetLanguage.empty()) {
    languages = "languages not known from the name '" + dict.name +
                "' (give them with --from LANG --to LANG)";
    if (!dict.sourceLanguage.empty()) languages += "; from " + dict.sourceLanguage;
    if (!dict.targetLanguage.empty()) languages += "; to " + dict.targetLanguage;
  } else {
    languages = dict.sourceLanguage + " -> " + dict.targetLanguage;
  }
  std::fprintf(stderr, "%s: %zu headwords (%zu definitions), %s\n", command, dict.size(),
               dict.definitionCount, languages.c_str());
  if (!dict.utf8)
    std::fprintf(stderr, "%s: text read as Latin-1 (the database does not declare UTF-8)\n",
                 command);
  for (const dictd::Problem& p : dict.skipped)
    std::fprintf(stderr, "%s: skipped '%s': %s\n", command, p.headword.c_str(), p.what.c_str());
  for (const dictd::Problem& p : dict.repaired)
    std::fprintf(stderr, "%s: repaired '%s': %s\n", command, p.headword.c_str(), p.what.c_str());
  return true;
}

std::string problemSummary(const dictd::Dictionary& dict) {
  return std::to_string(dict.skipped.size()) + " entries skipped, " +
         std::to_string(dict.repaired.size()) + " repaired";
}

void explainRefusal(const char* command, const std::string& error, bool force) {
  std::fprintf(stderr, "%s: %s\n", command, error.c_str());
  // The --force hint is given only when the error says the title exists already and --force was
  // not given.
  if (!force && error.find("exists already") != std::string::npos)
    std::fprintf(stderr, "%s: give --force to replace a title\n", command);
}

namespace {

int importDictd(const std::vector<std::string>& argsIn) {
  std::vector<std::string> args = argsIn;
  std::string userDict, title;
  DictdOptions options;
  const bool ok = takeDictdOptions(args, options) && popOption(args, "--user-dict", userDict) &&
                  popOption(args, "-o", title);
  // Exactly one output must be given, with INDEX and DICT as the only arguments left. If both
  // --user-dict and -o are given, or neither, the two emptiness tests are equal and the usage is
  // printed.
  if (!ok || args.size() != 2 || userDict.empty() == title.empty()) {
    std::fprintf(stderr,
                 "usage: oru6-tool import-dictd INDEX DICT (--user-dict OUT.mdb | -o OUT.m14"
                 " [--force]) [--from LANG] [--to LANG]\n");
    return 2;
  }
  // --force is refused together with --user-dict, because a user dictionary is never replaced.
  if (options.force && !userDict.empty()) {
    std::fprintf(stderr,
                 "import-dictd: --force replaces titles only; a user dictionary is never "
                 "replaced\n");
    return 2;
  }

  dictd::Dictionary dict;
  if (!readDictd("import-dictd", args[0], args[1], options, dict)) return 1;

  std::string error;
  if (!title.empty()) {
#ifdef ORU_HAVE_TITLE_COMPILER
    ProgressLine writing("import-dictd", "writing title");
    // A non-zero result means the title was not written; explainRefusal prints the error and,
    // where it fits, the --force hint.
    if (compileDictdTitle(dict, title, error, {std::ref(writing), options.force}) != 0) {
      explainRefusal("import-dictd", error, options.force);
      return 1;
    }
    std::printf("wrote title %s: %zu headwords (%s)\n", title.c_str(), dict.size(),
                problemSummary(dict).c_str());
    return 0;
#else
    std::fprintf(stderr, "import-dictd: title compiler not built\n");
    return 1;
#endif
  }

  // The report names the headwords that were too long or refused, and counts those merged into
  // equal ones ignoring case. Each goes to stderr before the summary line on stdout.
  dictd::ImportReport report;
  ProgressLine storing("import-dictd", "storing");
  const int rc = dictd::importToUserDict(dict, userDict, report, error, std::ref(storing));
  if (rc != 0) {
    std::fprintf(stderr, "import-dictd: %s\n", error.c_str());
    return 1;
  }
  for (const std::string& h : report.tooLong)
    std::fprintf(stderr, "import-dictd: skipped, longer than 50 characters: %s\n", h.c_str());
  for (const std::string& h : report.refused)
    std::fprintf(stderr, "import-dictd: refused by the dictionary: %s\n", h.c_str());
  if (report.merged > 0)
    std::fprintf(stderr, "import-dictd: %zu headwords merged into equal ones (case-blind)\n",
                 report.merged);
  std::printf("stored %zu entries in %s (%zu headwords longer than 50 characters skipped, %s)\n",
              report.stored, report.path.c_str(), report.tooLong.size(),
              problemSummary(dict).c_str());
  return 0;
}

// Registers the command under its name, with its usage, summary and help text.
const ToolCommand kImportDictd(
    "import-dictd", "import-dictd INDEX DICT (--user-dict OUT.mdb | -o OUT.m14)",
    "make a user dictionary or a title from a dictd dictionary", importDictd,
    "--force: with -o, replace an existing title (never any other file; --user-dict\n"
    "  never replaces a file). --from LANG --to LANG: the languages (English, Czech, ...\n"
    "  or en/eng, cs/ces, ...) when the database name does not end in them.\n"
    "Text without the UTF-8 flag is read as Latin-1; entries left out or repaired are\n"
    "named. Reads at most what the index points at (400,000,000 bytes).");

}  // namespace
}  // namespace oru::tool
