// oru6-tool: the command-line companion of ORU6.
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "oru6_version.h"

namespace {
// The help text. Its layout is the one help2man reads (the man page is made
// from it): each command's usage on a line of its own, its description
// indented below it.
void printUsage(std::FILE* out) {
  std::fprintf(out,
               "Usage: oru6-tool COMMAND [ARGS...]\n"
               "  or:  oru6-tool --version\n\n"
               "The command-line companion of the ORU6 dictionary viewer: looks words up in\n"
               "its library, compiles and inspects titles, inspects user dictionaries and\n"
               "settings. It reads the program's settings and dictionary directories.\n\n"
               "Commands:\n");
  for (const auto& c : oru::tool::allCommands()) {
    std::fprintf(out, "  %s\n        %s\n", c.usage.c_str(), c.summary.c_str());
    // Further lines, each indented as the summary.
    for (size_t pos = 0; pos < c.details.size();) {
      size_t end = c.details.find('\n', pos);
      if (end == std::string::npos) end = c.details.size();
      std::fprintf(out, "        %.*s\n", static_cast<int>(end - pos), c.details.c_str() + pos);
      pos = end + 1;
    }
  }
  std::fprintf(out,
               "\nEnvironment:\n"
               "  XDG_CONFIG_HOME\n"
               "        the settings are $XDG_CONFIG_HOME/oru6/settings.reg (default ~/.config)\n"
               "  XDG_DATA_HOME\n"
               "        the default dictionary directory is $XDG_DATA_HOME/oru6/books (default\n"
               "        ~/.local/share)\n"
               "  ORU_VWBRIDGE_PATH\n"
               "        the file of the support library to load instead of searching for it\n");
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    printUsage(stderr);
    return 2;
  }
  const std::string name = argv[1];
  if (name == "help" || name == "--help" || name == "-h") {
    printUsage(stdout);
    return 0;
  }
  if (name == "--version") {
    // The first line is "NAME VERSION", as help2man and scripts expect.
    std::printf("oru6-tool %s\nOru %d.%d (build %d)\n", ORU_VERSION_FULL, ORU_VERSION_MAJOR,
                ORU_VERSION_MINOR, ORU_BUILD_NUMBER);
    return 0;
  }
  for (const auto& c : oru::tool::allCommands()) {
    if (c.name == name) return c.run(std::vector<std::string>(argv + 2, argv + argc));
  }
  std::fprintf(stderr, "oru6-tool: unknown command '%s'\n\n", name.c_str());
  printUsage(stderr);
  return 2;
}
