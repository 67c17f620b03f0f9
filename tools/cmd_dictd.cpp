// oru6-tool import-dictd: a dictd dictionary into a user dictionary or a title.
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "formats/dictd/dictd.h"
#include "userdict/import/dictd_import.h"

#if __has_include("titles/compiler/dictd_title.h")
#include "titles/compiler/dictd_title.h"
#define ORU_HAVE_TITLE_COMPILER 1
#endif

namespace {

// Prints "import-dictd: <what> N%" on standard error at every tenth.
class ProgressLine {
 public:
  explicit ProgressLine(const char* what) : what_(what) {}
  void operator()(size_t done, size_t total) {
    const int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
    if (percent / 10 == last_ / 10) return;
    last_ = percent;
    std::fprintf(stderr, "import-dictd: %s %d%%\n", what_, percent);
  }

 private:
  const char* what_;
  int last_ = -10;
};

int importDictd(const std::vector<std::string>& args) {
  std::string userDict, title;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    if ((args[i] == "--user-dict" || args[i] == "-o") && i + 1 < args.size()) {
      (args[i] == "-o" ? title : userDict) = args[i + 1];
      ++i;
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.size() != 2 || userDict.empty() == title.empty()) {
    std::fprintf(stderr,
                 "usage: oru6-tool import-dictd INDEX DICT (--user-dict OUT.mdb | -o OUT.m14)\n");
    return 2;
  }

  oru::dictd::Dictionary dict;
  std::string error;
  ProgressLine reading("reading");
  if (!oru::dictd::load(files[0], files[1], dict, error,
                        [&](size_t d, size_t t) { reading(d, t); })) {
    std::fprintf(stderr, "import-dictd: %s\n", error.c_str());
    return 1;
  }
  std::fprintf(stderr, "import-dictd: %zu headwords (%zu definitions), %s -> %s\n",
               dict.entries.size(), dict.definitionCount,
               dict.sourceLanguage.empty() ? "?" : dict.sourceLanguage.c_str(),
               dict.targetLanguage.empty() ? "?" : dict.targetLanguage.c_str());

  if (!title.empty()) {
#ifdef ORU_HAVE_TITLE_COMPILER
    ProgressLine writing("writing title");
    const int rc =
        oru::compileDictdTitle(dict, title, error, [&](size_t d, size_t t) { writing(d, t); });
    if (rc != 0) {
      std::fprintf(stderr, "import-dictd: %s\n", error.c_str());
      return 1;
    }
    std::printf("wrote title %s\n", title.c_str());
    return 0;
#else
    std::fprintf(stderr, "import-dictd: title compiler not built\n");
    return 1;
#endif
  }

  oru::dictd::ImportReport report;
  ProgressLine storing("storing");
  const int rc = oru::dictd::importToUserDict(dict, userDict, report, error,
                                              [&](size_t d, size_t t) { storing(d, t); });
  for (const std::string& h : report.tooLong)
    std::fprintf(stderr, "import-dictd: skipped, longer than 50 characters: %s\n", h.c_str());
  for (const std::string& h : report.refused)
    std::fprintf(stderr, "import-dictd: refused by the dictionary: %s\n", h.c_str());
  if (rc != 0) {
    std::fprintf(stderr, "import-dictd: %s\n", error.c_str());
    return 1;
  }
  if (report.merged > 0)
    std::fprintf(stderr, "import-dictd: %zu headwords merged into equal ones (case-blind)\n",
                 report.merged);
  std::printf("stored %zu entries in %s (%zu headwords longer than 50 characters skipped)\n",
              report.stored, report.path.c_str(), report.tooLong.size());
  return 0;
}

const oru::tool::ToolCommand kImportDictd(
    "import-dictd", "import-dictd INDEX DICT (--user-dict OUT.mdb | -o OUT.m14)",
    "make a user dictionary or a title from a dictd dictionary", importDictd);

}  // namespace
