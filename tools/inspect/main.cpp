// zark-inspect: shows what a game's data files and archives hold, through
// the player's own readers.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/inspect/inspect_command.h"

namespace {

// A function-local static is built on first use. Registration objects in other files push into it
// from their own static initializers, which may run before this file's, and the vector is still
// built before any of them adds to it.
std::vector<InspectCommand>& Registry() {
  static std::vector<InspectCommand> commands;
  return commands;
}

// Prints each registered usage in registration order and returns 2, the usage-error code, so a
// caller can hand it straight back as the exit code.
int PrintUsage() {
  std::fprintf(stderr, "usage: zark-inspect COMMAND ...\n");
  for (const InspectCommand& command : InspectCommands()) {
    std::fprintf(stderr, "  zark-inspect %.*s\n", static_cast<int>(command.usage.size()),
                 command.usage.data());
  }
  return 2;
}

}  // namespace

const std::vector<InspectCommand>& InspectCommands() { return Registry(); }

InspectCommandRegistration::InspectCommandRegistration(const InspectCommand& command) {
  Registry().push_back(command);
}

int main(int argc, char** argv) {
  if (argc < 2) return PrintUsage();
  const std::string name = argv[1];
  for (const InspectCommand& command : InspectCommands()) {
    if (command.name == name) return command.run(std::vector<std::string>(argv + 2, argv + argc));
  }
  std::fprintf(stderr, "zark-inspect: unknown command \"%s\"\n", name.c_str());
  return PrintUsage();
}
