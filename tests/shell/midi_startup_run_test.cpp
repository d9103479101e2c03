// Whole-program runs: the MIDI player at start-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/data_file_writer.h"
#include "tests/support/least_game.h"
#include "tests/support/player_process.h"
#include "tests/support/temp_dir.h"

namespace {

using zark::test::TempDir;

constexpr const char* kSettings =
    "[DEFAULT]\r\r\nStart=0\r\nSoftModeFlag=0\r\nWindowModeFlag=1\r\nSEandBGM=3\r\nFrameSkip=0\r\n";

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

// Option byte 3 asks for MIDI: without the sound font the box is shown once
// and the game runs on; option byte 3 = 0 loads nothing and shows nothing.
// The least game's texts are Japanese.
TEST(MidiStartupRunTest, AMissingSoundFontShowsTheBoxOnceAndTheGameRunsOn) {
  struct Case {
    int option;
    std::string soundFont;
    std::size_t boxes;
  };
  const Case cases[] = {
      {1, "/nonexistent/none.sf2", 1}, {0, "/nonexistent/none.sf2", 0}, {1, "", 0}};
  for (const Case& c : cases) {
    TempDir game;
    zark::test::WriteLeastGame(game);
    zark::test::GameDatContents contents = zark::test::DefaultGameDatContents();
    contents.options[3] = static_cast<std::int8_t>(c.option);
    game.Write("Data/BasicData/Game.dat", zark::test::AsText(zark::test::WriteGameDat(contents)));
    game.Write("Game.ini", kSettings);
    std::vector<std::string> env = {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=20",
                                    "ZARK_MESSAGE_BOX_ANSWER=ok"};
    if (!c.soundFont.empty()) env.push_back("ZARK_MIDI_SOUNDFONT=" + c.soundFont);
    const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(game.Path(), {}, env);
    EXPECT_FALSE(run.hung);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(Count(run.errors, "[初期化失敗] 実行ファイルの場所に"), c.boxes) << run.errors;
    EXPECT_EQ(Count(run.errors, "MIDI再生なしで起動します。"), c.boxes) << run.errors;
  }
}

}  // namespace
