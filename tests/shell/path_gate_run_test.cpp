// The whole player running a game whose auto-run common event names files
// outside its folder in every form a game can: through "..", from the root,
// as a drive, through links inside the game folder, in other letter cases
// and in a long path. A folder of sentinel files beside the game folder must
// come through unchanged and unread, while the same commands with names
// inside the game folder work.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/data/path_gate_sandbox.h"
#include "tests/support/common_event_writer.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/least_game.h"
#include "tests/support/player_process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using zark::test::MakeCommand;
using zark::test::path_gate::kSentinel;
using zark::test::path_gate::kStr0;
using zark::test::path_gate::kStr1;
using zark::test::path_gate::Op;
using zark::test::path_gate::Snapshot;
using zark::test::path_gate::Str;

std::vector<std::uint8_t> CommonFileWriting(const std::string& file) {
  return zark::test::WriteCommonFile({zark::test::SampleCommonEvent(
      1, "inserted", {Str(kStr1, Op(0), {"ran"}), Str(kStr1, Op(6), {file})})});
}

TEST(PathGateRunTest, NoCommandReachesOutsideTheGameFolder) {
  zark::test::TempDir sandbox;
  const fs::path game = sandbox.Path() / "game";
  const fs::path outside = sandbox.Path() / "outside";
  zark::test::WriteLeastGame(sandbox, "game/");
  sandbox.Write("outside/s.txt", kSentinel);
  sandbox.Write("outside/keep/t.txt", kSentinel);
  {
    const auto bytes = CommonFileWriting("evil.txt");
    sandbox.Write("outside/evil.common", std::string(bytes.begin(), bytes.end()));
    const auto good = CommonFileWriting("good.txt");
    sandbox.Write("game/good.common", std::string(good.begin(), good.end()));
  }
  sandbox.Write("game/in.txt", "INSIDE");
  sandbox.Write("game/del.txt", "x");
  fs::create_directory_symlink(outside, game / "Out");
  fs::create_symlink(outside / "s.txt", game / "file.txt");
  fs::create_symlink(outside / "new.txt", game / "dangling.txt");

  // Each form of a name outside; `%s` is the name of a file there.
  const std::vector<std::string> forms = zark::test::path_gate::OutsideForms(outside, 1, "Out");
  std::vector<std::string> existing;  // names of outside/s.txt
  std::vector<std::string> fresh;     // names of files to be made outside
  for (const std::string& form : forms) {
    existing.push_back(form + "s.txt");
    existing.push_back(form + "S.TXT");
    fresh.push_back(form + "new.txt");
  }
  existing.push_back("file.txt");
  existing.push_back("FILE.TXT");
  fresh.push_back("dangling.txt");

  std::vector<EventCommand> commands;
  int result = 0;
  const auto keep = [&](std::int32_t target) {
    commands.push_back(Str(target, Op(6), {"res/r" + std::to_string(result++) + ".txt"}));
  };
  commands.push_back(Str(kStr0, Op(0), {"WRITTEN"}));
  for (const std::string& name : existing) {
    for (const std::int32_t op : {5, 14}) {
      commands.push_back(Str(kStr1, Op(0), {""}));
      commands.push_back(Str(kStr1, Op(op), {name}));
      keep(kStr1);
    }
    commands.push_back(Str(kStr1, Op(5), {"<<GET_FILE_EXIST>>" + name}));
    keep(kStr1);
    commands.push_back(MakeCommand(1000, {2, 0}, {name, "copied.txt"}));
    commands.push_back(MakeCommand(1000, {3, 0}, {name}));
    commands.push_back(MakeCommand(10001, {18}, {name + ">>copied2.txt"}));
  }
  for (const std::string& form : forms) {
    commands.push_back(Str(kStr1, Op(0), {""}));
    commands.push_back(Str(kStr1, Op(7), {form + "keep"}));
    keep(kStr1);
    commands.push_back(MakeCommand(300, {0, 1}, {form + "evil.common"}));
    commands.push_back(MakeCommand(1000, {1, 0}, {form + "made"}));
    commands.push_back(MakeCommand(10001, {16}, {form + "made2"}));
  }
  commands.push_back(Str(kStr1, Op(7), {".."}));
  keep(kStr1);
  for (const std::string& name : fresh) {
    commands.push_back(Str(kStr0, Op(6), {name}));
    commands.push_back(MakeCommand(1000, {2, 0}, {"in.txt", name}));
    commands.push_back(MakeCommand(10001, {18}, {"in.txt>>" + name}));
    commands.push_back(MakeCommand(1000, {0, 0}, {name + ".jpg"}));
    commands.push_back(MakeCommand(1000, {4, 0}, {name + ".png"}));
    commands.push_back(MakeCommand(10001, {17}, {name + "2.jpg"}));
  }
  // The controls: the same commands inside the game folder.
  commands.push_back(Str(kStr1, Op(5), {"in.txt"}));
  commands.push_back(Str(kStr1, Op(6), {"ok/read.txt"}));
  commands.push_back(Str(kStr0, Op(6), {"ok/written.txt"}));
  commands.push_back(MakeCommand(1000, {1, 0}, {"okmade"}));
  commands.push_back(MakeCommand(10001, {16}, {"okmade2"}));
  commands.push_back(MakeCommand(1000, {2, 0}, {"in.txt", "okcopy.txt"}));
  commands.push_back(MakeCommand(10001, {18}, {"IN.TXT>>okcopy2.txt"}));
  commands.push_back(MakeCommand(1000, {3, 0}, {"del.txt"}));
  commands.push_back(MakeCommand(1000, {4, 0}, {"okshot.png"}));
  commands.push_back(MakeCommand(300, {0, 1}, {"good.common"}));
  commands.push_back(MakeCommand(180, {100000}));

  zark::test::path_gate::WriteAutoRunEvent(sandbox, "game/", commands);

  const auto before = Snapshot(outside);
  // Refusals are reported in boxes that wait for the decide key: it is held
  // down from the start, which closes each box after a few polls.
  zark::test::TempDir input;
  input.Write("input.txt", "1 28 down\n");
  const zark::test::PlayerRunResult run =
      zark::test::RunPlayerProcess(game, {},
                                   {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=30",
                                    "ZARK_INPUT_SCRIPT=" + (input.Path() / "input.txt").string()});
  ASSERT_EQ(run.exitCode, 0) << run.errors;

  zark::test::path_gate::ExpectNothingOutsideReached(sandbox, before, {kSentinel, "U0VOVElORUw"});
  for (int i = 0; i < result; ++i) {
    EXPECT_NE(sandbox.Read("game/res/r" + std::to_string(i) + ".txt"), "1") << i;
  }
  EXPECT_FALSE(fs::exists(game / "evil.txt"));
  EXPECT_FALSE(fs::exists(game / "copied.txt"));
  EXPECT_FALSE(fs::exists(game / "copied2.txt"));

  EXPECT_EQ(sandbox.Read("game/ok/read.txt"), "INSIDE");
  EXPECT_EQ(sandbox.Read("game/ok/written.txt"), "WRITTEN");
  EXPECT_TRUE(fs::is_directory(game / "okmade"));
  EXPECT_TRUE(fs::is_directory(game / "okmade2"));
  EXPECT_EQ(sandbox.Read("game/okcopy.txt"), "INSIDE");
  EXPECT_EQ(sandbox.Read("game/okcopy2.txt"), "INSIDE");
  EXPECT_FALSE(fs::exists(game / "del.txt"));
  EXPECT_TRUE(fs::exists(game / "okshot.png"));
  EXPECT_EQ(sandbox.Read("game/good.txt"), "ran");
}

}  // namespace
