// zark-inspect's subcommands. Each file of tools/inspect/ defines its
// commands and registers them with a static InspectCommandRegistration.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Runs one subcommand with the words that follow its name; returns the exit
// code (0 success, 1 the input could not be read fully, 2 a usage error).
using InspectCommandFunction = int (*)(const std::vector<std::string>& args);

struct InspectCommand {
  std::string_view name;
  std::string_view usage;  // e.g. "dump PATH [--json]"
  InspectCommandFunction run;
};

const std::vector<InspectCommand>& InspectCommands();

struct InspectCommandRegistration {
  explicit InspectCommandRegistration(const InspectCommand& command);
};
