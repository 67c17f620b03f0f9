// Subcommands of oru6-tool. Each cmd_*.cpp file registers its commands with a
// static ToolCommand object; main() dispatches on the first argument.
#pragma once

#include <cstdint>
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
  std::string details = {};  // further lines for the help text ("" = none)
};

// Registers a command at static-initialisation time.
struct ToolCommand {
  ToolCommand(std::string name, std::string usage, std::string summary, CommandFn run,
              std::string details = {});
};

// All registered commands, sorted by name.
std::vector<CommandInfo> allCommands();

// Takes "NAME VALUE" out of args into value (the last one wins). Returns
// false when NAME is the last argument (no value).
bool popOption(std::vector<std::string>& args, const std::string& name, std::string& value);

// Takes every NAME out of args; true when there was one.
bool popFlag(std::vector<std::string>& args, const std::string& name);

// Reads the file at path ("-" = standard input) whole, refusing more than
// limit bytes (checked while reading) and special files such as devices and
// FIFOs. false with a message in error.
bool readInput(const std::string& path, uint64_t limit, std::string& out, std::string& error);

}  // namespace oru::tool
