/*
 * Keeps the process-wide list of commands that each static ToolCommand fills at start-up, and
 * gives main a copy of that list sorted by name. It also provides the argument helpers the
 * commands share. popOption and popFlag edit the argument vector in place, so a command calls them
 * before counting the positional arguments that are left. readInput reads a file, or standard
 * input, under a size limit.
 */
#include "command.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/files.h"

namespace oru::tool {
namespace {
// A function-local static exists before the first ToolCommand constructor uses it, whatever order
// the files are statically initialised in.
std::vector<CommandInfo>& registry() {
  static std::vector<CommandInfo> commands;
  return commands;
}
}  // namespace

ToolCommand::ToolCommand(std::string name, std::string usage, std::string summary, CommandFn run,
                         std::string details) {
  registry().push_back(
      {std::move(name), std::move(usage), std::move(summary), std::move(run), std::move(details)});
}

std::vector<CommandInfo> allCommands() {
  // Sorts a copy, so the registry itself keeps the order of registration.
  auto commands = registry();
  std::sort(commands.begin(), commands.end(),
            [](const CommandInfo& a, const CommandInfo& b) { return a.name < b.name; });
  return commands;
}

// After a match the index stays put, because the erase moves the next argument into place. Every
// occurrence is removed and the last value is kept: {-o a x -o b} leaves {x} with the value b. A
// NAME in last place returns false, after the earlier pairs have already been taken out.
bool popOption(std::vector<std::string>& args, const std::string& name, std::string& value) {
  for (size_t i = 0; i < args.size();) {
    if (args[i] != name) {
      ++i;
      continue;
    }
    if (i + 1 >= args.size()) return false;
    value = args[i + 1];
    args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
  }
  return true;
}

bool popFlag(std::vector<std::string>& args, const std::string& name) {
  const auto end = std::remove(args.begin(), args.end(), name);
  const bool found = end != args.end();
  args.erase(end, args.end());
  return found;
}

bool readInput(const std::string& path, uint64_t limit, std::string& out, std::string& error) {
  out.clear();
  if (path != "-") {
    const Status st = files::readFileLimited(path, limit, out);
    if (st) return true;
    error = st.isNotFound() ? "cannot read " + path + ": no such file" : st.message();
    return false;
  }
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = std::string("cannot read standard input: ") + std::strerror(errno);
      return false;
    }
    if (n == 0) return true;
    // The limit is checked before each block of up to 64 KiB is appended, so out never holds more
    // than limit bytes. On overflow, out is cleared.
    if (out.size() + static_cast<uint64_t>(n) > limit) {
      out.clear();
      error = "standard input: larger than " + std::to_string(limit) + " bytes";
      return false;
    }
    out.append(buf, static_cast<size_t>(n));
  }
}

}  // namespace oru::tool
