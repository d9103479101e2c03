/*
 * The tests check that SplitCommandLineWords splits a raw line on white space alone, keeping at
 * most 50 words of at most 255 bytes each. They check that ReadCommandLineOptions finds
 * Test_Of_Main, Use_Debug_Window and -f, case-sensitively, only among the first 40 words. The word
 * after -f, whatever it is, becomes the data folder with a slash added. JoinCommandLineArguments
 * rebuilds the line from argv without argv[0], so arguments holding spaces split apart again.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each word is followed by a space, so Words(2, "x") is "x x " and text appended after it starts a
// new word.
std::string Words(int count, const std::string& word) {
  std::string line;
  for (int i = 0; i < count; ++i) line += word + " ";
  return line;
}

TEST(CommandLineTest, SplitsOnWhiteSpaceOnly) {
  EXPECT_TRUE(SplitCommandLineWords("").empty());
  EXPECT_TRUE(SplitCommandLineWords(" \t\r\n ").empty());
  EXPECT_EQ(SplitCommandLineWords("  a\tb\r\nc  "), (std::vector<std::string>{"a", "b", "c"}));
  // Quotes have no meaning: a quoted path with spaces is several words.
  EXPECT_EQ(SplitCommandLineWords("-f \"My Game\""),
            (std::vector<std::string>{"-f", "\"My", "Game\""}));
}

TEST(CommandLineTest, KeepsFiftyWordsOfAtMost255Bytes) {
  EXPECT_EQ(SplitCommandLineWords(Words(60, "w")).size(), 50u);
  // The 300-byte word keeps its first 255 bytes; the other 45 are dropped, not made a word of
  // their own.
  const auto words = SplitCommandLineWords(std::string(300, 'x') + " next");
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0], std::string(255, 'x'));
  EXPECT_EQ(words[1], "next");
}

TEST(CommandLineTest, ReadsTheSwitches) {
  struct Case {
    std::string line;
    int testPlay;
    std::string dataFolder;
    bool debugWindow;
  };
  const Case cases[] = {
      {"", 0, "", false},
      {"Test_Of_Main", 1, "", false},
      {"test_of_main", 0, "", false},  // case-sensitive
      {"-f Game2", 0, "Game2/", false},
      {"Test_Of_Main -f", 1, "/", false},              // "-f" last: the folder "/"
      {"-f Test_Of_Main", 0, "Test_Of_Main/", false},  // the folder word is not examined
      {"-f \"My Game\"", 0, "\"My/", false},
      {"Use_Debug_Window Test_Of_Main", 1, "", true},
      {Words(40, "x") + "Test_Of_Main", 0, "", false},    // the 41st word is not seen
      {Words(39, "x") + "Test_Of_Main", 1, "", false},    // the 40th is
      {Words(39, "x") + "-f Data2", 0, "Data2/", false},  // a folder word beyond the 40th
  };
  for (const Case& c : cases) {
    const CommandLineOptions options = ReadCommandLineOptions(c.line);
    EXPECT_EQ(options.testPlay, c.testPlay) << c.line;
    EXPECT_EQ(options.dataFolder, c.dataFolder) << c.line;
    EXPECT_EQ(options.useDebugWindow, c.debugWindow) << c.line;
  }
}

TEST(CommandLineTest, JoinsTheArgumentsWithSpaces) {
  const char* argv[] = {"zark-player", "Test_Of_Main", "-f", "My Game"};
  // argv[0] is left out, and "My Game" is joined with a plain space, so it splits back into two
  // words.
  EXPECT_EQ(JoinCommandLineArguments(4, argv), "Test_Of_Main -f My Game");
  EXPECT_EQ(JoinCommandLineArguments(1, argv), "");
}

}  // namespace
