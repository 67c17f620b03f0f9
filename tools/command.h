// Subcommands of oru6-tool. Each cmd_*.cpp file registers its commands with a
// static ToolCommand object; main() dispatches on the first argument.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace oru::tool {

// A command receives its own arguments (without the command name) and
// returns the process exit status. Errors go to standard error.
using CommandFn = std::function<int(const std::vector<std::string>& args)>;

struct CommandInfo {
  std::string name;
  std::string usage;    // e.g. "import-settings FILE"
  std::string summary;  // one line for the help text
  CommandFn run;
};

// Registers a command at static-initialisation time.
struct ToolCommand {
  ToolCommand(std::string name, std::string usage, std::string summary, CommandFn run);
};

// All registered commands, sorted by name.
std::vector<CommandInfo> allCommands();

}  // namespace oru::tool
