// The whole player running a game whose auto-run common event names files
// outside its folder to the save-data commands, the database's CSV import
// and export, the download and the loaders of pictures, sounds and masks, in
// every form a game can. The folder of sentinel files beside the game folder
// must come through unchanged and unread: no refused picture shows in a
// capture, no refused sound is heard, no outside save or CSV reaches a
// variable, while the same commands with names inside the game folder work.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/images/image_codecs.h"
#include "tests/data/path_gate_sandbox.h"
#include "tests/support/database_writer.h"
#include "tests/support/http_test_server.h"
#include "tests/support/least_game.h"
#include "tests/support/player_process.h"
#include "tests/support/sound_list_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_images.h"
#include "tests/support/wav_writer.h"
#include "tests/support/zip_writer.h"

namespace zark::test::path_gate_data_run {

namespace fs = std::filesystem;
using zark::test::path_gate::kSentinel;
using zark::test::path_gate::kStr0;
using zark::test::path_gate::kStr1;
using zark::test::path_gate::Op;
using zark::test::path_gate::Snapshot;
using zark::test::path_gate::Str;

// The string variable that names save files, and the ones stored in saves.
constexpr std::int32_t kName = 3000003;
constexpr std::int32_t kSavedText = 3000002;
constexpr std::int32_t kWrittenText = 3000004;
constexpr char kSavedSecret[] = "SAVED-SECRET";
constexpr std::uint32_t kOutsideColour = 0xFF00FF;
constexpr std::uint32_t kInsideColour = 0x00FF00;
constexpr int kNoKeep = 6579300;
// The run ends itself once the controls are done; downloads are waited for
// on the wall clock, so the frame count only caps a run that hangs.
constexpr int kFrameCap = 3000;
// A frame after the game's own capture, well before the downloads end.
constexpr int kShotFrame = 6;

std::int32_t SoundBits(int channel) { return (channel << 4) | (2 << 24); }

EventCommand ShowPicture(int number, int x, int y, const std::string& name) {
  return MakeCommand(150, {0, number, 0, 1, 1, 1, 255, x, y, 100, 0, 0, kNoKeep, 0}, {name});
}

// The least game with a variable database of one integer and one text field,
// the sound lists and the settings the run needs.
void WriteGame(const TempDir& sandbox) {
  zark::test::WriteLeastGame(sandbox, "game/");
  sandbox.Write("game/Game.ini",
                "[DEFAULT]\r\nStart=0\r\nSoftModeFlag=0\r\nWindowModeFlag=1\r\nSEandBGM=3\r\n"
                "FrameSkip=0\r\nProxy=NO\r\n");
  zark::test::DatabaseContents system = zark::test::LeastSystemDatabase(24);
  system.types[1] = zark::test::MakeSoundListType({{"BGM/evil.wav", 0, 0, 0}});
  system.types[3] = zark::test::MakeSoundListType({{"SE/evil.wav", 0, 0, 0}});
  system.types[14] = zark::test::MakeDatabaseType("normal variables", 10, 10);
  zark::test::WriteDatabaseFiles(sandbox, "game/", "BasicData/SysDataBase", system);
  zark::test::WriteDatabaseFiles(sandbox, "game/", "BasicData/CDataBase",
                                 zark::test::MakeDatabase(1, 2, 2));
}

std::string Wav(float level) {
  return zark::test::EncodeWavFloat(2, 48000, 48000, [level](int, int) { return level; });
}

std::optional<DecodedImage> Decode(const std::string& bytes) {
  return DecodeImage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

bool Shows(const DecodedImage& image, std::uint32_t colour) {
  for (const std::uint32_t pixel : image.pixels) {
    if ((pixel & 0xFFFFFF) == colour) return true;
  }
  return false;
}

float Loudest(const std::string& wav) {
  float loudest = 0;
  for (std::size_t at = 44; at + 4 <= wav.size(); at += 4) {
    float sample = 0;
    std::memcpy(&sample, wav.data() + at, 4);
    loudest = std::max(loudest, std::fabs(sample));
  }
  return loudest;
}

TEST(PathGateDataRunTest, SavesCsvDownloadsAndMediaStayInsideTheGameFolder) {
  TempDir sandbox;
  const fs::path game = sandbox.Path() / "game";
  const fs::path outside = sandbox.Path() / "outside";
  WriteGame(sandbox);

  // A first run leaves a real save of this game, holding a text; its copy
  // outside is what a load or read through a path out there would get.
  zark::test::path_gate::WriteAutoRunEvent(sandbox, "game/",
                                           {Str(kSavedText, Op(0), {kSavedSecret}),
                                            MakeCommand(220, {0, 1}), MakeCommand(180, {100000})});
  const zark::test::PlayerRunResult saving =
      zark::test::RunPlayerProcess(game, {}, {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=5"});
  ASSERT_EQ(saving.exitCode, 0) << saving.errors;
  ASSERT_TRUE(fs::exists(game / "Save/SaveData01.sav"));
  fs::create_directories(outside);
  fs::copy_file(game / "Save/SaveData01.sav", outside / "real.sav");

  sandbox.Write("outside/s.csv", std::string("\"f0\",\"f1\",\r\n1,\"") + kSentinel + "\",\r\n");
  sandbox.Write("outside/stage/a.txt", kSentinel);
  sandbox.Write("outside/loud.wav", Wav(0.9F));
  ASSERT_TRUE(zark::test::WriteSolidPng(outside / "p.png", 20, 20, kOutsideColour));
  sandbox.Write("game/in.csv", "\"f0\",\"f1\",\r\n5,\"INSIDE-CSV\",\r\n");
  sandbox.Write("game/Data/SE/quiet.wav", Wav(0.02F));
  ASSERT_TRUE(zark::test::WriteSolidPng(game / "Data/Picture/ok.png", 20, 20, kInsideColour));
  fs::create_directory_symlink(outside, game / "Out");
  fs::create_directory_symlink(outside, game / "Data/Out");
  fs::create_directories(game / "zip");
  fs::create_directories(game / "Data/BGM");
  fs::create_directory_symlink(outside, game / "zip/Out2");
  fs::create_directory_symlink(outside / "stage", game / "Data/_NetDownloadData");
  fs::create_symlink(outside / "real.sav", game / "real.sav");
  fs::create_symlink(outside / "real.sav", game / "Save/SaveData05.sav");
  fs::create_symlink(outside / "new6.sav", game / "Save/SaveData06.sav");
  fs::create_symlink(outside / "s.csv", game / "link.csv");
  fs::create_symlink(outside / "new.csv", game / "dangling.csv");
  fs::create_symlink(outside / "s.csv", game / "dl-link.txt");
  fs::create_symlink(outside / "s.csv", game / "t.bin_tmp");
  fs::create_symlink(outside / "p.png", game / "Data/Picture/evil.png");
  fs::create_symlink(outside / "loud.wav", game / "Data/BGM/evil.wav");
  fs::create_symlink(outside / "loud.wav", game / "Data/SE/evil.wav");

  TempDir served;
  ASSERT_TRUE(zark::test::WriteZipFile(served.Text() + "pack.zip",
                                       {{"ok.txt", "zipped"}, {"Out2/x.txt", "x"}}));
  zark::test::HttpTestServer server(served.Text());
  ASSERT_NE(server.Port(), 0);

  // Names from the game folder and from the data folder.
  const auto gameForms = zark::test::path_gate::OutsideForms(outside, 1, "Out");
  std::vector<std::string> dataForms = zark::test::path_gate::OutsideForms(outside, 2, "Out");
  dataForms.push_back("../Out/");
  std::vector<std::string> pictures;
  std::vector<std::string> sounds;
  for (const std::string& form : dataForms) {
    pictures.push_back(form + "p.png");
    sounds.push_back(form + "loud.wav");
  }
  pictures.insert(pictures.end(), {"Picture/evil.png", "PICTURE/EVIL.PNG"});
  sounds.insert(sounds.end(), {"BGM/evil.wav", "se/EVIL.wav"});

  std::vector<EventCommand> commands;
  int result = 0;
  const auto keep = [&](std::int32_t target) {
    commands.push_back(Str(target, Op(6), {"res/r" + std::to_string(result++) + ".txt"}));
  };
  // Pictures and masks, then the screen captured with them.
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const int x = static_cast<int>(i % 10) * 30;
    const int y = static_cast<int>(i / 10) * 30;
    commands.push_back(ShowPicture(static_cast<int>(i) + 1, x, y, pictures[i]));
    commands.push_back(MakeCommand(290, {0x53, 0, 0, 0, 0, 0, 0}, {pictures[i]}));
  }
  commands.push_back(ShowPicture(100, 300, 300, "Picture/ok.png"));
  commands.push_back(MakeCommand(180, {3}));
  commands.push_back(MakeCommand(1000, {4, 0}, {"shot.png"}));
  // Music, background sound and effects by name and from the sound lists.
  for (const std::string& name : sounds) {
    for (const int channel : {0, 1, 2}) {
      commands.push_back(MakeCommand(140, {SoundBits(channel), 0, 0, 0, 0, 0, 0, 0}, {name}));
    }
  }
  commands.push_back(MakeCommand(140, {0x00, 0, 0}));
  commands.push_back(MakeCommand(140, {0x20, 0, 0}));
  commands.push_back(MakeCommand(140, {SoundBits(2), 0, 0, 0, 0, 0, 0, 0}, {"SE/quiet.wav"}));
  // Save files by name and by slot.
  commands.push_back(Str(kStr0, Op(0), {"WRITTEN"}));
  std::vector<std::string> saveNames = {"real.sav", "REAL.SAV", "Save/SaveData05.sav"};
  for (const std::string& form : gameForms) saveNames.push_back(form + "real.sav");
  // A load that got through would replace the running game: it comes last.
  const auto saveCommands = [&](std::int32_t file) {
    commands.push_back(Str(kStr1, Op(0), {""}));
    commands.push_back(MakeCommand(221, {kStr1, file, kSavedText}));
    keep(kStr1);
    commands.push_back(MakeCommand(222, {kStr0, file, kWrittenText}));
    commands.push_back(MakeCommand(220, {0, file}));
    commands.push_back(MakeCommand(220, {1, file}));
  };
  for (const std::string& name : saveNames) {
    commands.push_back(Str(kName, Op(0), {name}));
    saveCommands(kName);
  }
  for (const std::int32_t slot : {5, 6}) saveCommands(slot);
  // CSV import and export; what was imported is exported into the game.
  for (const std::string& form : gameForms) {
    commands.push_back(MakeCommand(251, {0, 0, 0, 0, 1}, {form + "s.csv"}));
    commands.push_back(MakeCommand(251, {0, 0, 0, 1 << 12, 1}, {form + "new.csv"}));
  }
  commands.push_back(MakeCommand(251, {0, 0, 0, 0, 1}, {"LINK.CSV"}));
  commands.push_back(MakeCommand(251, {0, 0, 0, 1 << 12, 1}, {"dangling.csv"}));
  commands.push_back(MakeCommand(251, {0, 0, 0, 1 << 12, 1}, {"ok/mid.csv"}));
  // Downloads into folders outside, to a link, with a name from the URL
  // that climbs, past a link at the temporary file's place and as a zip
  // archive holding a link's name.
  const std::string url = server.Url("/data/f.bin?size=64");
  for (const std::string& form : gameForms) {
    commands.push_back(MakeCommand(260, {2, 0}, {url, form}));
  }
  commands.push_back(MakeCommand(260, {2, 0}, {url, "dl-link.txt"}));
  commands.push_back(MakeCommand(260, {2, 0}, {server.Url("/data/..\\outside\\n.bin"), ""}));
  commands.push_back(MakeCommand(260, {2, 0}, {server.Url("/data/t.bin?size=300"), ""}));
  commands.push_back(MakeCommand(260, {2, -5}, {server.Url("/file/pack.zip"), "zip"}));

  // The controls.
  commands.push_back(MakeCommand(220, {0, 3}));
  commands.push_back(Str(kName, Op(0), {"ok/my.sav"}));
  commands.push_back(MakeCommand(220, {0, kName}));
  commands.push_back(MakeCommand(221, {kStr1, 1, kSavedText}));
  commands.push_back(Str(kStr1, Op(6), {"ok/saved.txt"}));
  commands.push_back(MakeCommand(222, {kStr0, 3, kWrittenText}));
  commands.push_back(MakeCommand(221, {kStr1, 3, kWrittenText}));
  commands.push_back(Str(kStr1, Op(6), {"ok/save-written.txt"}));
  commands.push_back(MakeCommand(251, {0, 0, 0, 0, 1}, {"in.csv"}));
  commands.push_back(MakeCommand(251, {0, 0, 0, 1 << 12, 1}, {"ok/export.csv"}));
  commands.push_back(MakeCommand(260, {2, 0}, {server.Url("/data/ok.bin?size=100"), "dl/"}));
  commands.push_back(MakeCommand(175));
  zark::test::path_gate::WriteAutoRunEvent(sandbox, "game/", commands);

  const auto before = Snapshot(outside);
  TempDir output;
  output.Write("input.txt", "1 28 down\n");
  const zark::test::PlayerRunResult run =
      zark::test::RunPlayerProcess(game, {},
                                   {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=" + std::to_string(kFrameCap),
                                    "ZARK_INPUT_SCRIPT=" + output.Text() + "input.txt",
                                    "ZARK_SCREENSHOT_FRAMES=" + std::to_string(kShotFrame),
                                    "ZARK_SCREENSHOT_DIR=" + output.Text(),
                                    "ZARK_AUDIO_CAPTURE=" + output.Text() + "capture.wav"});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  const std::string log = sandbox.Read("game/Game_ErrorLog.txt");

  zark::test::path_gate::ExpectNothingOutsideReached(sandbox, before, {kSentinel});
  for (int i = 0; i < result; ++i) {
    EXPECT_EQ(sandbox.Read("game/res/r" + std::to_string(i) + ".txt"), "") << i;
  }
  EXPECT_FALSE(fs::exists(game / "Data/a.txt"));
  EXPECT_FALSE(fs::exists(game / "n.bin"));

  // No refused picture shows, in the game's capture or on the screen.
  const std::string frame = "frame-" + std::to_string(kShotFrame) + ".png";
  for (const std::string& bytes : {sandbox.Read("game/shot.png"), output.Read(frame)}) {
    const std::optional<DecodedImage> shot = Decode(bytes);
    ASSERT_TRUE(shot);
    EXPECT_FALSE(Shows(*shot, kOutsideColour));
    EXPECT_TRUE(Shows(*shot, kInsideColour));
  }
  // No refused sound is heard; the quiet one inside is.
  const float loudest = Loudest(output.Read("capture.wav"));
  EXPECT_GT(loudest, 1e-4F);
  EXPECT_LT(loudest, 0.1F);
  // Each refused media name is reported as a missing file.
  for (const std::string& name : pictures) EXPECT_NE(log.find(name), std::string::npos) << name;
  for (const std::string& name : sounds) EXPECT_NE(log.find(name), std::string::npos) << name;

  // The controls worked.
  EXPECT_TRUE(fs::exists(game / "Save/SaveData03.sav"));
  EXPECT_TRUE(fs::exists(game / "ok/my.sav"));
  EXPECT_EQ(sandbox.Read("game/ok/saved.txt"), kSavedSecret);
  EXPECT_EQ(sandbox.Read("game/ok/save-written.txt"), "WRITTEN");
  EXPECT_NE(sandbox.Read("game/ok/export.csv").find("INSIDE-CSV"), std::string::npos);
  EXPECT_EQ(sandbox.Read("game/dl/ok.bin").size(), 100U);
  EXPECT_EQ(sandbox.Read("game/t.bin").size(), 300U);
  EXPECT_EQ(sandbox.Read("game/zip/ok.txt"), "zipped");
  EXPECT_TRUE(fs::is_symlink(game / "t.bin_tmp"));
}

}  // namespace zark::test::path_gate_data_run

namespace zark::test::path_gate_data_run {

// A data folder that is itself a link (the game's data kept on another disk)
// is the player's arrangement: the game runs from it, its map and pictures
// included, a download or a zip may write into it, while a link inside it
// that leads out of the folder it links to is refused as ever.
TEST(PathGateDataRunTest, ALinkedDataFolderServesTheGameAndItsOwnLinksStayIn) {
  TempDir served;
  served.Write("got.txt", "GOT");
  ASSERT_TRUE(zark::test::WriteZipFile(served.Text() + "pack.zip", {{"unpacked.txt", "ZIP"}}));
  zark::test::HttpTestServer server(served.Text());
  ASSERT_NE(server.Port(), 0);
  TempDir sandbox;
  zark::test::WriteLeastGame(sandbox, "share/");
  ASSERT_TRUE(zark::test::WriteSolidPng(sandbox.Path() / "share/Data/Picture/in.png", 16, 16,
                                        kInsideColour));
  ASSERT_TRUE(zark::test::WriteSolidPng(sandbox.Path() / "outside/p.png", 16, 16, kOutsideColour));
  fs::create_symlink(sandbox.Path() / "outside/p.png",
                     sandbox.Path() / "share/Data/Picture/out.png");
  fs::create_directories(sandbox.Path() / "game");
  fs::create_directory_symlink(sandbox.Path() / "share/Data", sandbox.Path() / "game/Data");
  zark::test::WriteAutoRunCommonEvent(
      sandbox,
      {ShowPicture(1, 0, 0, "Picture/in.png"), ShowPicture(2, 100, 0, "Picture/out.png"),
       MakeCommand(260, {2, 0}, {server.Url("/file/got.txt"), "Data/got.txt"}),
       MakeCommand(260, {2, -5}, {server.Url("/file/pack.zip"), "Data/"}),
       MakeCommand(260, {2, 0}, {server.Url("/file/got.txt"), "done.txt"}),
       // The game ends itself once the downloads are in, so that a loaded
       // machine's slower downloads still finish inside the frame limit.
       MakeCommand(180, {20}), MakeCommand(175)},
      "auto run", "share/");

  TempDir output;
  const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(
      sandbox.Path() / "game", {},
      {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=3000", "ZARK_CONFIRM_ERROR_REPORTS=1",
       "ZARK_SCREENSHOT_FRAMES=10", "ZARK_SCREENSHOT_DIR=" + output.Text()});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.errors.find("マップファイル"), std::string::npos) << run.errors;
  const std::optional<DecodedImage> shot = Decode(output.Read("frame-10.png"));
  ASSERT_TRUE(shot.has_value()) << run.errors;
  EXPECT_TRUE(Shows(*shot, kInsideColour));
  EXPECT_FALSE(Shows(*shot, kOutsideColour));
  ASSERT_EQ(sandbox.Read("game/done.txt"), "GOT") << "the downloads ended";
  EXPECT_EQ(sandbox.Read("share/Data/got.txt"), "GOT");
  EXPECT_EQ(sandbox.Read("share/Data/unpacked.txt"), "ZIP");
}

}  // namespace zark::test::path_gate_data_run
