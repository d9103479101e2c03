/*
 * Splits the command line into words the way sscanf with "%s" does and reads the player's switches
 * from them. ReadCommandLineOptions works on the words SplitCommandLineWords gives, and
 * JoinCommandLineArguments builds the line from argv.
 */
#include "shell/command_line.h"

namespace {

// The white space of the C locale, as sscanf skips it.
bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::vector<std::string> SplitCommandLineWords(std::string_view line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  // The cap is checked before each word, so a line of 60 words gives the first 50 and the rest is
  // never scanned.
  while (words.size() < static_cast<std::size_t>(kMaxCommandLineWords)) {
    while (at < line.size() && IsWhiteSpace(line[at])) ++at;
    // Only trailing white space or an empty line ends here, so no empty word is ever added.
    if (at >= line.size()) break;
    const std::size_t start = at;
    while (at < line.size() && !IsWhiteSpace(line[at])) ++at;
    // `at` keeps the word's true end, so a 300-byte word keeps 255 bytes and the scan goes on
    // after all 300.
    words.emplace_back(line.substr(start, std::min(at - start, kMaxCommandLineWordBytes)));
  }
  return words;
}

CommandLineOptions ReadCommandLineOptions(std::string_view line) {
  CommandLineOptions options;
  const std::vector<std::string> words = SplitCommandLineWords(line);
  const std::size_t examined =
      std::min(words.size(), static_cast<std::size_t>(kExaminedCommandLineWords));
  for (std::size_t i = 0; i < examined; ++i) {
    if (words[i] == "Test_Of_Main") {
      options.testPlay = 1;
    } else if (words[i] == "-f") {
      // The lookahead is bounded by words.size(), not `examined`, so a folder after "-f" as the
      // 40th word is still taken.
      options.dataFolder = (i + 1 < words.size() ? words[i + 1] : std::string()) + "/";
      // Skips the folder word, so a folder named "Test_Of_Main" sets no switch.
      ++i;
    } else if (words[i] == "Use_Debug_Window") {
      options.useDebugWindow = true;
    }
  }
  return options;
}

std::string JoinCommandLineArguments(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}
