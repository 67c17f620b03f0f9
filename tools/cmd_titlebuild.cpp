// oru6-tool commands that compile titles: build-title from the title source
// format, invert-dictd from a dictd dictionary turned round. (import-dictd -o
// compiles a dictd dictionary as it is.)
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "formats/dictd/dictd.h"
#include "titles/compiler/dictd_title.h"
#include "titles/compiler/title_source.h"

namespace {

// Splits "ARG... -o OUT" into the positional arguments and OUT; false when
// -o is missing or given twice.
bool splitOutput(const std::vector<std::string>& args, std::vector<std::string>& positional,
                 std::string& out) {
  out.clear();
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o") {
      if (i + 1 >= args.size() || !out.empty()) return false;
      out = args[++i];
    } else {
      positional.push_back(args[i]);
    }
  }
  return !out.empty();
}

void printProgress(const char* what, size_t done, size_t total) {
  std::fprintf(stderr, "\r%s: %zu / %zu", what, done, total);
  if (done == total) std::fputc('\n', stderr);
}

int runBuildTitle(const std::vector<std::string>& args) {
  std::vector<std::string> pos;
  std::string out;
  if (!splitOutput(args, pos, out) || pos.size() != 1) {
    std::fprintf(stderr, "usage: oru6-tool build-title SOURCE -o OUT.m14\n");
    return 2;
  }
  std::string error;
  if (oru::titlec::compileTitleSource(pos[0], out, error) != 0) {
    std::fprintf(stderr, "build-title: %s\n", error.c_str());
    return 1;
  }
  std::fprintf(stderr, "build-title: wrote %s\n", out.c_str());
  return 0;
}

int runInvertDictd(const std::vector<std::string>& args) {
  std::vector<std::string> pos;
  std::string out;
  if (!splitOutput(args, pos, out) || pos.size() != 2) {
    std::fprintf(stderr, "usage: oru6-tool invert-dictd INDEX DICT -o OUT.m14\n");
    return 2;
  }
  oru::dictd::Dictionary dict;
  std::string error;
  if (!oru::dictd::load(pos[0], pos[1], dict, error,
                        [](size_t d, size_t t) { printProgress("reading", d, t); })) {
    std::fprintf(stderr, "invert-dictd: %s\n", error.c_str());
    return 1;
  }
  if (oru::compileInvertedDictdTitle(dict, out, error, [](size_t d, size_t t) {
        printProgress("writing topics", d, t);
      }) != 0) {
    std::fprintf(stderr, "invert-dictd: %s\n", error.c_str());
    return 1;
  }
  std::fprintf(stderr, "invert-dictd: wrote %s\n", out.c_str());
  return 0;
}

const oru::tool::ToolCommand buildTitle(
    "build-title", "build-title SOURCE -o OUT.m14",
    "compile a title source file (docs/title-source.md) into a title", runBuildTitle);
const oru::tool::ToolCommand invertDictd(
    "invert-dictd", "invert-dictd INDEX DICT -o OUT.m14",
    "compile a dictd dictionary turned round (translations become keywords) into a title",
    runInvertDictd);

}  // namespace
