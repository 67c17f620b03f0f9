// oru6-tool support-library: binds libvwbridge.so the way the program does
// and asks it for the free space of a directory (as the installation of
// dictionaries does), so an installation can be checked from a terminal.
#include <cstdio>
#include <string>
#include <vector>

#include "app/appdirs.h"
#include "command.h"
#include "supportlib/loader.h"

namespace {

int runSupportLibrary(const std::vector<std::string>& args) {
  if (args.size() > 1) {
    std::fprintf(stderr, "usage: oru6-tool support-library [DIR]\n");
    return 2;
  }
  const std::string dir = args.empty() ? oru::booksDir() : args[0];
  oru::VwBridge& bridge = oru::vwbridge();
  const auto space = bridge.MVRealizeIt(dir);
  if (!space.ok()) {
    std::fprintf(stderr, "support-library: %s\n", bridge.errorText().c_str());
    return 1;
  }
  std::printf("library: %s\n", bridge.loadedPath().c_str());
  if (space.value < 0) {
    std::printf("free space of %s: unknown (no such directory?)\n", dir.c_str());
  } else {
    std::printf("free space of %s: %d MiB\n", dir.c_str(), space.value);
  }
  return 0;
}

const oru::tool::ToolCommand kSupportLibrary(
    "support-library", "support-library [DIR]",
    "load libvwbridge.so as the program does; show its path and DIR's free space",
    runSupportLibrary, "(DIR: the local dictionary directory unless given)");

}  // namespace
