// The player's command line. The line is split as C sscanf splits with
// "%s": words are runs of non-white-space, quotes have no meaning (a quoted
// path with spaces becomes several words, the quotes staying in them).
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr int kMaxCommandLineWords = 50;
inline constexpr int kExaminedCommandLineWords = 40;
// A longer word is cut to this many bytes; the rest of it is dropped.
inline constexpr std::size_t kMaxCommandLineWordBytes = 255;

// At most kMaxCommandLineWords words; empty for an empty or blank line.
std::vector<std::string> SplitCommandLineWords(std::string_view line);

struct CommandLineOptions {
  // "Test_Of_Main" among the examined words.
  int testPlay = 0;
  // The data folder "-f" named ("word/"; "/" when "-f" is the last word),
  // or empty when there is no "-f".
  std::string dataFolder;
  // "Use_Debug_Window" among the examined words.
  bool useDebugWindow = false;
};

// Examines the first kExaminedCommandLineWords words in order; the word after
// "-f" is taken as the folder and not examined itself. Matching is exact and
// case-sensitive.
CommandLineOptions ReadCommandLineOptions(std::string_view line);

// The arguments after the program's name joined by single spaces, as the
// command line the entry point hands on.
std::string JoinCommandLineArguments(int argc, const char* const* argv);
