#include "command.h"

#include <algorithm>

namespace oru::tool {
namespace {
std::vector<CommandInfo>& registry() {
  static std::vector<CommandInfo> commands;
  return commands;
}
}  // namespace

ToolCommand::ToolCommand(std::string name, std::string usage, std::string summary, CommandFn run) {
  registry().push_back({std::move(name), std::move(usage), std::move(summary), std::move(run)});
}

std::vector<CommandInfo> allCommands() {
  auto commands = registry();
  std::sort(commands.begin(), commands.end(),
            [](const CommandInfo& a, const CommandInfo& b) { return a.name < b.name; });
  return commands;
}

}  // namespace oru::tool
