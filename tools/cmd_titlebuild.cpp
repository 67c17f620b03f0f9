// oru6-tool commands that compile titles: build-title from the title source
// format, invert-dictd from a dictd dictionary turned round. (import-dictd -o
// compiles a dictd dictionary as it is.)
#include <cstdio>
#include <string>
#include <vector>

#include "cmd_dictd.h"
#include "command.h"
#include "formats/dictd/dictd.h"
#include "titles/compiler/dictd_title.h"
#include "titles/compiler/title_source.h"

namespace oru::tool {
namespace {

// --force is taken out before -o, so it may stand anywhere; exactly one argument must then be
// left, the SOURCE path. The braces build the write options from the progress line (by reference)
// and the force flag, in that order.
int runBuildTitle(const std::vector<std::string>& argsIn) {
  std::vector<std::string> args = argsIn;
  std::string out;
  const bool force = popFlag(args, "--force");
  if (!popOption(args, "-o", out) || out.empty() || args.size() != 1) {
    std::fprintf(stderr, "usage: oru6-tool build-title SOURCE -o OUT.m14 [--force]\n");
    return 2;
  }
  std::string error;
  ProgressLine writing("build-title", "writing topics");
  if (titlec::compileTitleSource(args[0], out, error, {std::ref(writing), force}) != 0) {
    explainRefusal("build-title", error, force);
    return 1;
  }
  std::fprintf(stderr, "build-title: wrote %s\n", out.c_str());
  return 0;
}

// Unlike build-title, two arguments must be left after the dictd options and -o: the INDEX file,
// then the DICT file. readDictd prints its own errors, so its failure only needs the exit status
// 1.
int runInvertDictd(const std::vector<std::string>& argsIn) {
  std::vector<std::string> args = argsIn;
  std::string out;
  DictdOptions options;
  if (!takeDictdOptions(args, options) || !popOption(args, "-o", out) || out.empty() ||
      args.size() != 2) {
    std::fprintf(stderr,
                 "usage: oru6-tool invert-dictd INDEX DICT -o OUT.m14 [--force] [--from LANG]"
                 " [--to LANG]\n");
    return 2;
  }
  dictd::Dictionary dict;
  if (!readDictd("invert-dictd", args[0], args[1], options, dict)) return 1;
  std::string error;
  ProgressLine writing("invert-dictd", "writing topics");
  if (compileInvertedDictdTitle(dict, out, error, {std::ref(writing), options.force}) != 0) {
    explainRefusal("invert-dictd", error, options.force);
    return 1;
  }
  // The result goes to standard error, as build-title's does. The summary of problemSummary(dict)
  // follows in parentheses.
  std::fprintf(stderr, "invert-dictd: wrote %s (%s)\n", out.c_str(), problemSummary(dict).c_str());
  return 0;
}

// Both objects register their command during static initialisation. main finds a command by its
// name, and the help text lists it with the usage and summary given here.
const ToolCommand buildTitle(
    "build-title", "build-title SOURCE -o OUT.m14 [--force]",
    "compile a title source file (docs/title-source.md) into a title", runBuildTitle,
    "An existing OUT is replaced only with --force, and only when it is a title.");
const ToolCommand invertDictd(
    "invert-dictd", "invert-dictd INDEX DICT -o OUT.m14",
    "compile a dictd dictionary turned round (translations become keywords) into a title",
    runInvertDictd, "--force, --from LANG and --to LANG as for import-dictd.");

}  // namespace
}  // namespace oru::tool
