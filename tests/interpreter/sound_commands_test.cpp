// The sound command through the real sound manager on WAV files written by
// our own writer: each source of the number, each operation, by-name sounds
// with their fields, the gains heard, and arguments the command does not
// store; and the speech command's report.
#include <optional>

#include "common/settings_file.h"
#include "data/database_loading.h"
#include "interpreter/commands/handlers.h"
#include "platform/sound/sounds.h"
#include "presentation/sound_manager.h"
#include "tests/interpreter/interpreter_test_support.h"
#include "tests/support/event_writer.h"
#include "tests/support/sound_list_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_writer.h"

namespace {

using zark::test::InterpreterTest;
using zark::test::kVar0;
using zark::test::MakeCommand;
using zark::test::SoundListEntry;

// Argument 1 of the sound command.
std::int32_t Bits(int operation, int channel, int number, int source = 0) {
  return operation | (channel << 4) | (number << 8) | (source << 24);
}

class SoundCommandTest : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    cwd_.emplace(dir_.Path());
    const auto level = [](int, int) { return 0.25f; };
    dir_.Write("Data/BGM/a.wav", zark::test::EncodeWavFloat(1, 48000, 48000 * 4, level));
    dir_.Write("Data/BGM/b.wav", zark::test::EncodeWavFloat(1, 48000, 48000 * 4, level));
    dir_.Write("Data/BGS/rain.wav", zark::test::EncodeWavFloat(1, 48000, 48000 * 4, level));
    dir_.Write("Data/SE/hit.wav", zark::test::EncodeWavFloat(1, 48000, 48000, level));
    SetList(1, {{"BGM/a.wav", 0, 0, 0}, {"BGM/b.wav", 40, 0, 0}});
    SetList(2, {{"BGS/rain.wav", 0, 0, 0}});
    SetList(3, {{"SE/hit.wav", 0, 0, 0}, {"SE/hit.wav", 50, 0, 0}});
    gDataFolder = "Data/";
    gGameDataPath = "Data/";
    gSoundSetting = 3;
    ResetSystemSoundCounts(gAppState.byNameSoundBase, gAppState.byNameSoundCounter);
    (void)DeleteAllSounds(0);
    RestoreSoundManager(SoundManager{});
    gSoundManager.PrepareSlots();
  }
  void TearDown() override {
    (void)DeleteAllSounds(0);
    RestoreSoundManager(SoundManager{});
    gGameDataPath.clear();
    cwd_.reset();
    InterpreterTest::TearDown();
  }

  static void SetList(int type, const std::vector<SoundListEntry>& entries) {
    gSystemDatabase.types[static_cast<std::size_t>(type)] = zark::test::MakeSoundListData(entries);
    gSystemDatabase.definitions[static_cast<std::size_t>(type)].fieldDefaults = {0, 0, 0, 0};
  }

  void Sound(std::vector<std::int32_t> args, std::vector<std::string> texts = {}) {
    const EventCommand command = MakeCommand(140, std::move(args), std::move(texts));
    in_.currentCommand = &command;
    EXPECT_TRUE(CmdSound(in_));
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) UpdateSoundFades();
  }
  static int Loaded(int channel, int id) {
    const auto& loaded = gSoundManager.loadedSounds[static_cast<std::size_t>(channel)];
    const auto it = loaded.find(id);
    return it == loaded.end() ? 0 : it->second;
  }

  EventInterpreter in_;
  zark::test::TempDir dir_;
  std::optional<zark::test::ScopedCurrentDir> cwd_;
};

// Play from the bits, from an operand, stop by 65535 and by an operand -1;
// music fades in over its frames at the entry's volume (× 2.5 on the
// platform's scale).
TEST_F(SoundCommandTest, MusicPlaysFadesAndStops) {
  Sound({Bits(0, 0, 1), 30, 0});
  EXPECT_EQ(gGameSystem.RequestedBgmId, 1);
  const int first = gSoundManager.currentBgm;
  ASSERT_NE(first, 0);
  EXPECT_EQ(gSoundManager.bgmFadeTotal, 31);
  EXPECT_EQ(GetSoundVolume(first), 0);
  Frames(16);
  EXPECT_EQ(GetSoundVolume(first), 15 * 40 / 31 * 5 / 2);
  Frames(20);
  EXPECT_EQ(GetSoundVolume(first), 100);
  EXPECT_EQ(IsSoundPlaying(first), 1);

  AssignVariable(gVariableStore, kVar0, 0);
  Sound({Bits(0, 0, 0, 1), 0, kVar0});
  EXPECT_EQ(gGameSystem.RequestedBgmId, 0);
  Frames(2);
  EXPECT_EQ(GetSoundVolume(gSoundManager.currentBgm), 250);
  EXPECT_EQ(IsSoundPlaying(first), -1) << "the old music is released after its fade";

  Sound({Bits(0, 0, 0xFFFF), 0, 0});
  EXPECT_EQ(gGameSystem.RequestedBgmId, -1);
  EXPECT_EQ(gSoundManager.currentBgm, 0);

  Sound({Bits(0, 1, 0), 0, 0});
  EXPECT_NE(gSoundManager.currentBgs, 0);
  AssignVariable(gVariableStore, kVar0, -1);
  Sound({Bits(0, 1, 0, 1), 0, kVar0});
  EXPECT_EQ(gGameSystem.RequestedBgsId, -1);
  EXPECT_EQ(gSoundManager.currentBgs, 0);
}

// A position in the fifth argument restarts the playing music there.
TEST_F(SoundCommandTest, APositionRestartsThePlayingMusic) {
  Sound({Bits(0, 0, 0), 0, 0});
  const int h = gSoundManager.currentBgm;
  Sound({Bits(0, 0, 0), 0, 0, 2000});
  EXPECT_EQ(gSoundManager.currentBgm, h);
  // The device may have played a little since.
  EXPECT_GE(GetSoundPositionSamples(h), 96000);
  EXPECT_LT(GetSoundPositionSamples(h), 96000 + 48000);
}

// Sound effects wait their frames; with eight arguments the eighth is the
// tag of an overlapping copy, with fewer the loaded sound itself plays.
TEST_F(SoundCommandTest, SoundEffectsWaitAndCarryTheirTag) {
  Sound({Bits(0, 2, 1), 10, 0, 0, 0, 0, 7});
  ASSERT_EQ(gSoundManager.playingSe.size(), 1u);
  const PlayingSe tagged = gSoundManager.playingSe[0];
  EXPECT_EQ(tagged.delay, 10);
  EXPECT_EQ(tagged.tag, 7);
  EXPECT_NE(tagged.handle, Loaded(2, 1));
  EXPECT_EQ(GetSoundVolume(tagged.handle), 125);
  Frames(10);
  EXPECT_EQ(IsSoundPlaying(tagged.handle), 0);
  Frames(1);
  EXPECT_EQ(IsSoundPlaying(tagged.handle), 1);

  Sound({Bits(0, 2, 0), 0, 0, 0, 0, 7});
  EXPECT_EQ(gSoundManager.playingSe.back().tag, 0);
  EXPECT_EQ(gSoundManager.playingSe.back().handle, Loaded(2, 0));
  // A stop of the tag after 5 frames.
  Sound({Bits(0, 2, 0xFFFF), 5, 0, 0, 0, 0, 7});
  Frames(6);
  EXPECT_EQ(IsSoundPlaying(tagged.handle), -1);
  EXPECT_EQ(IsSoundPlaying(Loaded(2, 0)), 1);
}

// Load, release (not the playing music) and free what does not play.
TEST_F(SoundCommandTest, LoadReleaseAndFree) {
  Sound({Bits(1, 0, 1), 0, 0});
  Sound({Bits(1, 2, 0), 0, 0});
  EXPECT_NE(Loaded(0, 1), 0);
  EXPECT_NE(Loaded(2, 0), 0);
  EXPECT_EQ(gSoundManager.currentBgm, 0) << "loading plays nothing";
  Sound({Bits(2, 0, 1), 0, 0});
  EXPECT_EQ(Loaded(0, 1), 0);

  Sound({Bits(0, 0, 0), 0, 0});
  Sound({Bits(2, 0, 0), 0, 0});
  EXPECT_NE(Loaded(0, 0), 0) << "the playing music stays";
  // An operand of -1 releases nothing.
  AssignVariable(gVariableStore, kVar0, -1);
  Sound({Bits(2, 2, 0, 1), 0, kVar0});
  EXPECT_NE(Loaded(2, 0), 0);

  Sound({Bits(1, 1, 0), 0, 0});
  Sound({Bits(3, 2, 0), 0, 0});
  EXPECT_NE(Loaded(0, 0), 0);
  EXPECT_EQ(Loaded(1, 0), 0);
  EXPECT_EQ(Loaded(2, 0), 0);
  // Operations 4 to 15 do nothing.
  Sound({Bits(9, 0, 1), 0, 0});
  EXPECT_EQ(Loaded(0, 1), 0);
}

// By file name: the text compiled and read as lines (file, volume, speed),
// the volume and speed arguments (0 meaning 100), the start value; the
// eleventh request reuses the first spare entry.
TEST_F(SoundCommandTest, SoundsByNameUseTheSpareEntries) {
  const int spare = gAppState.byNameSoundBase[2];
  Sound({Bits(0, 2, 0, 2), 0, 0, 0, 0, 0, 0, 0}, {"SE/hit.wav\n80\n150"});
  EXPECT_EQ(gSystemDatabase.ReadDatabaseString(3, spare, 0), "SE/hit.wav");
  EXPECT_EQ(gSystemDatabase.ReadDatabaseInt(3, spare, 1), 80);
  EXPECT_EQ(gSystemDatabase.ReadDatabaseInt(3, spare, 2), 150);
  ASSERT_EQ(gSoundManager.playingSe.size(), 1u);
  EXPECT_EQ(GetSoundVolume(gSoundManager.playingSe[0].handle), 200);

  const int music = gAppState.byNameSoundBase[0];
  Sound({Bits(0, 0, 0, 2), 0, 0, 0, 60, 0, 1500}, {"BGM/b.wav"});
  EXPECT_EQ(gGameSystem.RequestedBgmId, music);
  EXPECT_EQ(gSoundManager.bgmVolume, 60);
  EXPECT_EQ(gSoundManager.bgmSpeed, 100);
  EXPECT_EQ(gSystemDatabase.ReadDatabaseInt(1, music, 3), 1500);
  // The same file again only changes the volume (the manager completes it).
  Sound({Bits(0, 0, 0, 2), 10, 0, 0, 30, 0, 0}, {"BGM/b.wav"});
  EXPECT_EQ(gGameSystem.RequestedBgmId, music);
  EXPECT_EQ(gSoundManager.bgmVolume, 30);
  EXPECT_EQ(gSoundManager.bgmFadeTotal, 11);

  for (int i = 1; i < 11; ++i) Sound({Bits(0, 2, 0, 2), 0, 0, 0, 0, 0, 0, 0}, {"SE/hit.wav"});
  EXPECT_EQ(gAppState.byNameSoundCounter[2], 1);

  // An empty name stops the music; "INITIALIZE" stops both and forgets all.
  Sound({Bits(0, 0, 0, 2), 0, 0, 0, 0, 0, 0, 0}, {""});
  EXPECT_EQ(gGameSystem.RequestedBgmId, -1);
  Sound({Bits(0, 1, 0), 0, 0});
  Sound({Bits(0, 0, 0, 2), 0, 0, 0, 0, 0, 0, 0}, {"INITIALIZE"});
  EXPECT_EQ(gGameSystem.RequestedBgsId, -1);
  EXPECT_EQ(CountLoadedSounds(), 0);
}

// A by-name command that stores only its first four arguments reads the
// others as 0: volume and speed 100, no position, start value and tag 0.
TEST_F(SoundCommandTest, ArgumentsNotStoredReadAsZero) {
  const int music = gAppState.byNameSoundBase[0];
  Sound({Bits(0, 0, 0, 2), 0, 0}, {"BGM/a.wav"});
  EXPECT_EQ(gGameSystem.RequestedBgmId, music);
  EXPECT_EQ(gSystemDatabase.ReadDatabaseInt(1, music, 1), 100);
  EXPECT_EQ(gSystemDatabase.ReadDatabaseInt(1, music, 2), 100);
  EXPECT_EQ(gSystemDatabase.ReadDatabaseInt(1, music, 3), 0);
  EXPECT_EQ(gSoundManager.bgmVolume, 100);
  // Without any text the name is empty: nothing to play, the music stops.
  Sound({Bits(0, 0, 0, 2), 0, 0});
  EXPECT_EQ(gGameSystem.RequestedBgmId, -1);

  // The command loop skips a sound command of fewer than four arguments.
  auto& in = gMainInterpreter;
  in.ownCommands = {MakeCommand(140, {Bits(0, 0, 0), 0}), MakeCommand(-1)};
  StartInterpreter(in, CommandListRef::Own(), -1, -1);
  RunInterpreterFrame(in);
  EXPECT_EQ(gGameSystem.RequestedBgmId, -1);
}

TEST_F(SoundCommandTest, SpeechReportsAndGoesOn) {
  const EventCommand command = MakeCommand(141, {0});
  in_.currentCommand = &command;
  const auto reports = Reports([&] { EXPECT_TRUE(CmdSynthSpeech(in_)); });
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].line1.rfind("【合成音声】＜エラー＞", 0), 0u) << reports[0].line1;
  EXPECT_EQ(reports[0].line2, "この処理は実行されません。");
  EXPECT_EQ(reports[0].line3, "@location");
}

}  // namespace
