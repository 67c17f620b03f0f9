// oru6-tool import-stardict: a StarDict dictionary into a title.
#include <cstdio>
#include <string>
#include <vector>

#include "cmd_dictd.h"
#include "command.h"
#include "formats/dictd/dictd.h"
#include "formats/stardict/stardict.h"
#include "titles/compiler/stardict_title.h"

namespace oru::tool {
namespace {

// Parses a copy of the arguments, because takeDictdOptions and popOption remove what they consume.
// Afterwards only the .ifo path may remain, and -o must have named a non-empty title. Exit status
// 2 means wrong usage; 1 means a failure to read or compile.
int importStarDict(const std::vector<std::string>& argsIn) {
  std::vector<std::string> args = argsIn;
  std::string title;
  DictdOptions options;
  const bool ok = takeDictdOptions(args, options) && popOption(args, "-o", title);
  if (!ok || args.size() != 1 || title.empty()) {
    std::fprintf(stderr,
                 "usage: oru6-tool import-stardict DICT.ifo -o OUT.m14 [--force] [--from LANG]"
                 " [--to LANG]\n");
    return 2;
  }
  stardict::Dictionary dict;
  std::string error;
  ProgressLine reading("import-stardict", "reading");
  // std::ref hands load this ProgressLine by reference, so progress is reported through this one
  // object and not through a copy of it.
  if (!stardict::load(args[0], dict, error, std::ref(reading))) {
    std::fprintf(stderr, "import-stardict: %s\n", error.c_str());
    return 1;
  }
  // A --from or --to given by the user replaces the dictionary's own language after passing
  // through dictd::languageFromUser. An option that is not given leaves the dictionary's value as
  // it is.
  if (!options.languages.source.empty())
    dict.sourceLanguage = dictd::languageFromUser(options.languages.source);
  if (!options.languages.target.empty())
    dict.targetLanguage = dictd::languageFromUser(options.languages.target);
  // An unknown language only produces a warning here; the import still goes on with the empty
  // value.
  if (dict.sourceLanguage.empty() || dict.targetLanguage.empty())
    std::fprintf(stderr,
                 "import-stardict: languages not known from the dictionary '%s' (give them with "
                 "--from LANG --to LANG)\n",
                 dict.name.c_str());
  std::fprintf(stderr, "import-stardict: %zu headwords (%zu entries, %zu synonyms)\n", dict.size(),
               dict.entryCount, dict.synonyms().size());
  // Each entry that load could not read is named here, and they are counted again in the closing
  // line. They do not fail the import.
  for (const stardict::Problem& p : dict.skipped)
    std::fprintf(stderr, "import-stardict: skipped '%s': %s\n", p.headword.c_str(), p.what.c_str());
  ProgressLine writing("import-stardict", "writing title");
  titlec::WriteOptions w;
  w.progress = std::ref(writing);
  // The same --force flag sets replaceTitle and is also passed to explainRefusal when compiling
  // refuses.
  w.replaceTitle = options.force;
  if (compileStarDictTitle(dict, title, error, w) != 0) {
    explainRefusal("import-stardict", error, options.force);
    return 1;
  }
  std::printf("wrote title %s: %zu headwords (%zu skipped)\n", title.c_str(), dict.size(),
              dict.skipped.size());
  return 0;
}

// The last string holds the further lines of the help text, which main prints one per newline.
const ToolCommand kImportStarDict(
    "import-stardict", "import-stardict DICT.ifo -o OUT.m14",
    "make a title from a StarDict dictionary", importStarDict,
    "Reads DICT.ifo with DICT.idx (or .idx.gz), DICT.dict (or .dict.dz) and DICT.syn.\n"
    "--force: replace an existing title (never any other file). --from LANG --to LANG:\n"
    "  the languages (English, Czech, ... or en/eng, cs/ces, ...) when the dictionary\n"
    "  does not name them. Entries that cannot be read are named and left out; a\n"
    "  damaged index fails the import.");

}  // namespace
}  // namespace oru::tool
