// The demo game's saves where they used to go wrong, played headless in
// two processes each: a slot damaged between saving and loading is
// reported and its bytes kept; a save holding a long text and a hundred
// pictures loads again with all of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/images/graphs.h"
#include "tests/shell/demo_screen_checks.h"
#include "tests/support/common_event_writer.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/player_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_images.h"

namespace zark::test::demo::save_faults_run {

using namespace keys;

std::string Taps(const std::vector<std::pair<int, int>>& taps) {
  std::string script;
  for (const auto& [frame, key] : taps) {
    script += std::to_string(frame) + " " + std::to_string(key) + " down\n" +
              std::to_string(frame + 1) + " " + std::to_string(key) + " up\n";
  }
  return script;
}

// New game, the name kept, the answers given, the walk begun; then the
// cancel key at frame 400 asks for the save to slot 1.
std::string SaveTaps() {
  return Taps({{40, kDown},
               {50, kUp},
               {60, kEnter},
               {120, kEnter},
               {170, kEnter},
               {200, kDown},
               {210, kEnter},
               {360, kEnter},
               {400, kCancel}});
}

zark::test::PlayerRunResult RunDemo(const TempDir& game, const TempDir& out, int frames,
                                    const std::string& script, const std::string& shots = "",
                                    const std::string& states = "") {
  out.Write("input.txt", script);
  std::vector<std::string> env = {"LANG=C", "ZARK_NO_PACING=1",
                                  "ZARK_EXIT_AFTER_FRAMES=" + std::to_string(frames),
                                  "ZARK_INPUT_SCRIPT=" + (out.Path() / "input.txt").string()};
  if (!shots.empty()) {
    env.push_back("ZARK_SCREENSHOT_FRAMES=" + shots);
    env.push_back("ZARK_SCREENSHOT_DIR=" + out.Text());
  }
  if (!states.empty()) {
    env.push_back("ZARK_STATE_FRAMES=" + states);
    env.push_back("ZARK_STATE_DIR=" + out.Text());
  }
  return zark::test::RunPlayerProcess(game.Path(), {"Test_Of_Main"}, env);
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first process saves to slot 1 with the cancel key once the walk has
// begun; someone then flips a byte in the middle of the file. The second
// chooses Load on the title: the damage is reported in the error log, the
// program ends as it does after such a report, and the bytes stay on the
// disk under the name the player gives a damaged file, nothing deleted.
TEST(DemoSaveFaultsRunTest, ADamagedSaveIsReportedAndKept) {
  TempDir game;
  TempDir out;
  CopyDemoData(game);
  const zark::test::PlayerRunResult first = RunDemo(game, out, 460, SaveTaps());
  ASSERT_EQ(first.exitCode, 0) << first.errors;
  const std::filesystem::path slot = game.Path() / "Save" / "SaveData01.sav";
  ASSERT_TRUE(std::filesystem::exists(slot));
  std::string bytes = ReadFile(slot);
  ASSERT_GT(bytes.size(), 1000u);
  // One byte: its change to the body's sum is odd, so the check byte never
  // misses it, whatever the save holds there.
  bytes[bytes.size() / 2] ^= '\xFF';
  std::ofstream(slot, std::ios::binary | std::ios::trunc) << bytes;

  const zark::test::PlayerRunResult second =
      RunDemo(game, out, 200, Taps({{40, kDown}, {50, kEnter}}), "", "100");
  EXPECT_FALSE(second.hung);
  EXPECT_EQ(second.killedBy, 0);
  EXPECT_EQ(second.exitCode, 1) << second.errors;
  // Ended at the load: no state of a later frame.
  EXPECT_FALSE(std::filesystem::exists(out.Path() / "state-100.json"));
  ASSERT_TRUE(std::filesystem::exists(game.Path() / "Game_ErrorLog.txt"));
  EXPECT_NE(ReadFile(game.Path() / "Game_ErrorLog.txt").find("SaveData01.sav"), std::string::npos);
  const std::filesystem::path kept = game.Path() / "Save" / "SaveData01.sav.broken";
  ASSERT_TRUE(std::filesystem::exists(kept));
  EXPECT_EQ(ReadFile(kept), bytes);
  int files = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator(slot.parent_path())) {
    ++files;
  }
  EXPECT_EQ(files, 1);
}

// A save that cannot be written (a file stands where the save folder would
// be) is reported, the report confirmed, and the game says the save failed
// instead of claiming it: its message line is the long one, not the short
// "Saved to slot 1.".
TEST(DemoSaveFaultsRunTest, ASaveThatCannotBeWrittenIsNotCalledSaved) {
  TempDir game;
  TempDir out;
  CopyDemoData(game);
  game.Write("Save", "not a folder");
  out.Write("input.txt", SaveTaps());
  const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(
      game.Path(), {"Test_Of_Main"},
      {"LANG=C", "ZARK_NO_PACING=1", "ZARK_EXIT_AFTER_FRAMES=440",
       "ZARK_INPUT_SCRIPT=" + (out.Path() / "input.txt").string(), "ZARK_CONFIRM_ERROR_REPORTS=1",
       "ZARK_SCREENSHOT_FRAMES=440", "ZARK_SCREENSHOT_DIR=" + out.Text()});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_NE(ReadFile(game.Path() / "Game_ErrorLog.txt").find("Save/SaveData01.sav"),
            std::string::npos);
  EXPECT_EQ(game.Read("Save"), "not a folder");
  const int shot = LoadGraphFromFile((out.Path() / "frame-440.png").string());
  ASSERT_NE(shot, -1);
  EXPECT_GT(RightmostInk(shot, kMessageLine), 250);
  (void)ReleaseLibraryHandle(shot);
}

// The cancel key that closes a message is no request to save: closing
// "Saved to slot 1." with it neither saves again nor brings the message
// back; a cancel press on the walk after that saves again.
TEST(DemoSaveFaultsRunTest, CancelClosingAMessageSavesNothing) {
  TempDir game;
  TempDir out;
  CopyDemoData(game);
  const zark::test::PlayerRunResult run = RunDemo(
      game, out, 560, SaveTaps() + Taps({{460, kCancel}, {520, kCancel}}), "", "450,515,540");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const auto running = [&out](int frame) {
    const std::string state = out.Read("state-" + std::to_string(frame) + ".json");
    return state.find("\"interpreter\":{\"running\":1") != std::string::npos;
  };
  EXPECT_TRUE(running(450)) << "the save's message is up";
  EXPECT_FALSE(running(515)) << "closed, and not saved again";
  EXPECT_TRUE(running(540)) << "a press on the walk saves";
}

// A limit on the size of the files the player writes (a quota, `ulimit -f`)
// that the save runs into: the write fails and is reported as any failed
// write is; the player is not ended by the limit's signal, and no part of
// the save is left in the save folder.
TEST(DemoSaveFaultsRunTest, AFileSizeLimitFailsTheSaveWithoutEndingTheGame) {
  TempDir game;
  TempDir out;
  CopyDemoData(game);
  std::filesystem::create_directories(game.Path() / "Save");
  out.Write("input.txt", SaveTaps());
  zark::test::PlayerRunResult run;
  {
    const zark::test::ScopedFileSizeLimit limit(2048, false);
    run = zark::test::RunPlayerProcess(game.Path(), {"Test_Of_Main"},
                                       {"LANG=C", "ZARK_NO_PACING=1", "ZARK_EXIT_AFTER_FRAMES=440",
                                        "ZARK_INPUT_SCRIPT=" + (out.Path() / "input.txt").string(),
                                        "ZARK_CONFIRM_ERROR_REPORTS=1"});
  }
  EXPECT_EQ(run.killedBy, 0);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_NE(ReadFile(game.Path() / "Game_ErrorLog.txt").find("Save/SaveData01.sav"),
            std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(game.Path() / "Save"));
}

// String variables 1 and 2 and normal variables 0, 5 and 6 of the variant
// below.
constexpr std::int32_t kLongString = 3000001;
constexpr std::int32_t kLongerString = 3000002;
constexpr std::int32_t kStage = 2000000;
constexpr std::int32_t kReadBack = 2000005;
constexpr std::int32_t kLongerReadBack = 2000006;
// The long text: 31,000 zeros and "1234", which reads as the number 1234
// only when nothing of it was lost. The longer one, "5678" and 40,000
// spaces, is beyond what a save keeps of a text (32,000 bytes): it comes
// back cut, its start intact.
constexpr int kZeroBlocks = 31;
constexpr int kSpaceBlocks = 40;
constexpr int kPictures = 100;
constexpr int kLookAt = 60;

// A common event that starts by itself while normal variable 0 is `stage`.
zark::test::StoredCommonEvent AutoRun(int seed, std::int32_t stage,
                                      std::vector<EventCommand> commands) {
  zark::test::StoredCommonEvent event =
      zark::test::SampleCommonEvent(seed, "stage " + std::to_string(stage), std::move(commands));
  event.record.trigger = static_cast<std::uint8_t>((2 << 4) | kCommonEventAutoRun);
  event.record.conditionVariable = kStage;
  event.record.compareValue = stage;
  return event;
}

void WriteCommonEvents(const TempDir& game, std::vector<zark::test::StoredCommonEvent> events) {
  zark::test::CommonEventFileContents contents;
  contents.events = std::move(events);
  game.Write("Data/BasicData/CommonEvent.dat",
             zark::test::AsText(zark::test::WriteCommonEventFile(contents)));
}

// Picture n's top-left corner: ten rows of ten gulls.
int PictureX(int n) { return (n - 1) % 10 * 64; }
int PictureY(int n) { return (n - 1) / 10 * 48; }

// A variant of the demo whose opening fills the long texts and shows the
// hundred gulls, then saves to slot 1; the second process loads that save
// and reads the texts back as numbers into normal variables 5 and 6.
TEST(DemoSaveFaultsRunTest, ASaveOfALongTextAndAHundredPicturesLoadsAgain) {
  TempDir game;
  TempDir saving;
  TempDir loading;
  CopyDemoData(game);
  const std::string zeros(1000, '0');
  std::vector<EventCommand> fill = {MakeCommand(122, {kLongString, 0, 0}, {zeros})};
  for (int k = 1; k < kZeroBlocks; ++k)
    fill.push_back(MakeCommand(122, {kLongString, 1 << 8, 0}, {zeros}));
  fill.push_back(MakeCommand(122, {kLongString, 1 << 8, 0}, {"1234"}));
  fill.push_back(MakeCommand(122, {kLongerString, 0, 0}, {"5678"}));
  for (int k = 0; k < kSpaceBlocks; ++k) {
    fill.push_back(MakeCommand(122, {kLongerString, 1 << 8, 0}, {std::string(1000, ' ')}));
  }
  constexpr std::int32_t kPlainColour = 100 << 16 | 100 << 8 | 100;
  for (int n = 1; n <= kPictures; ++n) {
    fill.push_back(MakeCommand(
        150, {0, n, 0, 1, 1, 1, 255, PictureX(n), PictureY(n), 100, 0, 0, kPlainColour, 0},
        {"Picture/Gull.png"}));
  }
  fill.push_back(MakeCommand(121, {kStage, 1, 0, 0}));
  fill.push_back(MakeCommand(220, {0, 1}));
  WriteCommonEvents(game, {AutoRun(0, 0, fill)});
  const std::string look = std::to_string(kLookAt);
  const zark::test::PlayerRunResult first = RunDemo(game, saving, kLookAt + 5, "", look, look);
  ASSERT_EQ(first.exitCode, 0) << first.errors;
  EXPECT_EQ(first.errors.find('['), std::string::npos) << first.errors;
  ASSERT_TRUE(std::filesystem::exists(game.Path() / "Save" / "SaveData01.sav"));

  WriteCommonEvents(game, {AutoRun(0, 0, {MakeCommand(220, {1, 1})}),
                           AutoRun(1, 1,
                                   {MakeCommand(122, {kReadBack, 1, kLongString}),
                                    MakeCommand(122, {kLongerReadBack, 1, kLongerString}),
                                    MakeCommand(121, {kStage, 2, 0, 0})})});
  const zark::test::PlayerRunResult second = RunDemo(game, loading, kLookAt + 5, "", look, look);
  ASSERT_EQ(second.exitCode, 0) << second.errors;
  EXPECT_EQ(second.errors.find('['), std::string::npos) << second.errors;
  const std::string state = loading.Read("state-" + look + ".json");
  EXPECT_NE(state.find("\"variables\":[2,0,0,0,0,1234,5678,"), std::string::npos) << state;

  const std::string savedPng = saving.Read("frame-" + look + ".png");
  const std::string loadedPng = loading.Read("frame-" + look + ".png");
  const int saved = LoadGraphFromFile((saving.Path() / ("frame-" + look + ".png")).string());
  const int loaded = LoadGraphFromFile((loading.Path() / ("frame-" + look + ".png")).string());
  ASSERT_NE(saved, -1);
  ASSERT_NE(loaded, -1);
  // Every gull's white body where it was shown, before the save and after
  // the load.
  for (int n = 1; n <= kPictures; ++n) {
    const Rect body = {PictureX(n) + 22, PictureY(n) + 22, PictureX(n) + 42, PictureY(n) + 30};
    EXPECT_GT(Share(saved, body, Whitish), 80) << n;
    EXPECT_GT(Share(loaded, body, Whitish), 80) << n;
  }
  EXPECT_EQ(loadedPng, savedPng);
  (void)ReleaseLibraryHandle(saved);
  (void)ReleaseLibraryHandle(loaded);
}

}  // namespace zark::test::demo::save_faults_run
