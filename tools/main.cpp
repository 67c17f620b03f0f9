// oru6-tool: the command-line companion of ORU6.
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"

namespace {
void printUsage(std::FILE* out) {
  std::fprintf(out, "usage: oru6-tool COMMAND [ARGS...]\n\ncommands:\n");
  for (const auto& c : oru::tool::allCommands()) {
    std::fprintf(out, "  %-44s %s\n", c.usage.c_str(), c.summary.c_str());
    // Further lines, each indented under the summary.
    for (size_t pos = 0; pos < c.details.size();) {
      size_t end = c.details.find('\n', pos);
      if (end == std::string::npos) end = c.details.size();
      std::fprintf(out, "  %-44s   %.*s\n", "", static_cast<int>(end - pos),
                   c.details.c_str() + pos);
      pos = end + 1;
    }
  }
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
  for (const auto& c : oru::tool::allCommands()) {
    if (c.name == name) return c.run(std::vector<std::string>(argv + 2, argv + argc));
  }
  std::fprintf(stderr, "oru6-tool: unknown command '%s'\n\n", name.c_str());
  printUsage(stderr);
  return 2;
}
