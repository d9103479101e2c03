// The whole player running games whose auto-run common event transfers the
// player to another map and on the same map, and plays music fading in with a
// sound effect delayed by ten frames, heard through the audio capture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "data/event_page.h"
#include "data/move_route.h"
#include "tests/support/common_event_writer.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/database_writer.h"
#include "tests/support/least_game.h"
#include "tests/support/map_settings_writer.h"
#include "tests/support/map_writer.h"
#include "tests/support/player_process.h"
#include "tests/support/sound_list_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_writer.h"

namespace zark::test::transfer_sound_run {

constexpr const char* kGameIni =
    "[DEFAULT]\r\nStart=0\r\nSoftModeFlag=0\r\nWindowModeFlag=1\r\nSEandBGM=3\r\nFrameSkip=0\r\n";

// The least game with two maps, the sound lists (music 0 on the left channel
// only, effect 0 on the right only) and one common event that runs by itself
// while normal variable 0 is 0.
void WriteGame(const TempDir& game, const std::vector<EventCommand>& commands) {
  zark::test::WriteLeastGame(game);
  game.Write("Game.ini", kGameIni);
  // Ten entries a type, and the types that size the variables: normal
  // variables 0-9 among them.
  zark::test::DatabaseContents system = zark::test::MakeDatabase(24, 3, 10);
  zark::test::MapSettingsEntry mapZero;
  mapZero.file = "MapData/Map000.mps";
  zark::test::MapSettingsEntry mapOne;
  mapOne.file = "MapData/Map001.mps";
  system.types[0] = zark::test::MakeMapSettingsType({mapZero, mapOne});
  system.types[1] = zark::test::MakeSoundListType({{"BGM/left.wav", 0, 0, 0}});
  system.types[3] = zark::test::MakeSoundListType({{"SE/right.wav", 0, 0, 0}});
  zark::test::WriteDatabaseFiles(game, "", "BasicData/SysDataBase", system);
  zark::test::MapFileContents map;
  map.map = zark::test::SampleMap(30, 20);
  // The game's one tileset.
  map.map.header.tileSetId = 0;
  game.Write("Data/MapData/Map001.mps", zark::test::AsText(zark::test::WriteMapFile(map)));
  game.Write("Data/BGM/left.wav",
             zark::test::EncodeWavFloat(
                 2, 48000, 48000 * 4, [](int, int channel) { return channel == 0 ? 0.5f : 0.f; }));
  game.Write("Data/SE/right.wav", zark::test::EncodeWavFloat(2, 48000, 48000, [](int, int channel) {
               return channel == 1 ? 0.5f : 0.f;
             }));

  zark::test::WriteAutoRunCommonEvent(game, commands, "run");
}

std::string PlayerPart(const std::string& state) {
  const std::size_t at = state.find("\"player\":{");
  return at == std::string::npos ? state : state.substr(at, state.find('}', at) - at + 1);
}

TEST(TransferSoundRunTest, TheEventTransfersToAnotherMapThenOnTheSameMap) {
  TempDir game;
  TempDir states;
  WriteGame(game, {MakeCommand(130, {-1, 3, 4, 1}), MakeCommand(180, {5}),
                   MakeCommand(130, {-1, 5, 2, -1}), MakeCommand(180, {100000})});
  const zark::test::PlayerRunResult run =
      zark::test::RunPlayerProcess(game.Path(), {},
                                   {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=20", "ZARK_STATE_FRAMES=4,20",
                                    "ZARK_STATE_DIR=" + states.Text()});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.errors.find("event command 130"), std::string::npos) << run.errors;
  const std::string first = states.Read("state-4.json");
  const std::string second = states.Read("state-20.json");
  EXPECT_EQ(first.rfind("{\"mapId\":1,\"width\":30,\"height\":20,", 0), 0u) << first;
  EXPECT_EQ(PlayerPart(first).rfind("\"player\":{\"x\":6,\"y\":8,", 0), 0u) << first;
  EXPECT_NE(PlayerPart(first).find("\"direction\":2"), std::string::npos) << first;
  EXPECT_EQ(second.rfind("{\"mapId\":1,", 0), 0u) << second;
  EXPECT_EQ(PlayerPart(second).rfind("\"player\":{\"x\":10,\"y\":4,", 0), 0u) << second;
}

// An event that sent the player to another map and then moves "this event"
// moves nothing: its event stayed on the map left behind, and the event of
// the same id on the new map keeps its place. The route does not wait. Its
// own properties (9190000 on) and a call of "this event" name no event
// either: the new map's event is neither read, written nor run.
TEST(TransferSoundRunTest, ThisEventAfterTheTransferIsNoEventOfTheNewMap) {
  constexpr std::int32_t kOwnX = 9190000;  // the running event's x
  TempDir game;
  TempDir states;
  WriteGame(game, {MakeCommand(121, {2000000, 1, 0, 4 | 8})});
  EventCommand route = MakeCommand(201, {-1});
  route.route = MoveRoute();
  route.route->routeFlags = kRouteWaitsForEnd;
  route.route->options = 0x08;  // through
  route.route->commands = {{2, {}, ""}, {2, {}, ""}};
  const auto writeMap = [&game](const char* file, EventPage page) {
    MapEvent event;
    event.id = 0;
    event.x = 5;
    event.y = 5;
    event.pages = {std::move(page)};
    zark::test::MapFileContents map;
    map.map.events = {event};
    game.Write(file, zark::test::AsText(zark::test::WriteMapFile(map)));
  };
  writeMap("Data/MapData/Map000.mps",
           zark::test::MakePage(
               "", kTriggerAutoRun,
               {MakeCommand(130, {-1, 2, 2, 1}), MakeCommand(180, {5}), route,
                MakeCommand(121, {2000002, 9, 0, 4 | 8}), MakeCommand(121, {2000003, kOwnX, 0, 8}),
                MakeCommand(121, {kOwnX, 9, 0, 4 | 8}), MakeCommand(210, {-1, 0}),
                MakeCommand(180, {100000})}));
  writeMap("Data/MapData/Map001.mps",
           zark::test::MakePage("", kTriggerConfirmKey,
                                {MakeCommand(121, {2000004, 1, 0, 4 | 8}), MakeCommand(0)}));
  const zark::test::PlayerRunResult run =
      zark::test::RunPlayerProcess(game.Path(), {},
                                   {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=40", "ZARK_NO_PACING=1",
                                    "ZARK_STATE_FRAMES=12,40", "ZARK_STATE_DIR=" + states.Text()});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::string state = states.Read("state-40.json");
  EXPECT_EQ(state.rfind("{\"mapId\":1,", 0), 0u) << state;
  EXPECT_NE(state.find("\"events\":[{\"id\":0,\"x\":10,\"y\":10,"), std::string::npos) << state;
  EXPECT_EQ(zark::test::StateVariable(states.Read("state-12.json"), 2), 9) << "no wait";
  EXPECT_NE(zark::test::StateVariable(state, 3), 5) << "the new map's event's x was read";
  EXPECT_EQ(zark::test::StateVariable(state, 4), 0) << "the new map's event was run";
}

// A transfer whose transition runs in two phases (the old screen out, then
// the new map in) holds the player and the event through the first; one
// phase holds neither. Right is held from the start; normal variable 0 is
// set by the command after the transfer.
TEST(TransferSoundRunTest, ATwoPhaseTransferHoldsThePlayerAndTheEventWhileTheOldScreenGoes) {
  struct Case {
    std::int32_t transition;  // bits 4-7: 1 one phase, 2 two phases
    bool held;
  };
  constexpr int kFrames = 60;
  for (const Case c : {Case{0x20, true}, Case{0x10, false}}) {
    SCOPED_TRACE(c.transition);
    TempDir game;
    TempDir states;
    WriteGame(game, {MakeCommand(130, {-1, 3, 4, 1, c.transition}),
                     MakeCommand(121, {2000000, 1, 0, 0})});
    states.Write("input.txt", "2 205 down\n" + std::to_string(kFrames) + " 205 up\n");
    std::string frames;
    for (int f = 2; f <= kFrames; ++f) frames += (f > 2 ? "," : "") + std::to_string(f);
    const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(
        game.Path(), {},
        {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=" + std::to_string(kFrames),
         "ZARK_STATE_FRAMES=" + frames, "ZARK_STATE_DIR=" + states.Text(),
         "ZARK_INPUT_SCRIPT=" + (states.Path() / "input.txt").string()});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // The frames until the event went on, and until the player left the
    // landing tile (6, 8 in half tiles).
    int eventOn = 0;
    int walked = 0;
    for (int f = 2; f <= kFrames; ++f) {
      const std::string state = states.Read("state-" + std::to_string(f) + ".json");
      if (eventOn == 0 && zark::test::StateVariable(state, 0) == 1) eventOn = f;
      if (walked == 0 && state.rfind("{\"mapId\":1,", 0) == 0 &&
          PlayerPart(state).rfind("\"player\":{\"x\":6,\"y\":8,", 0) != 0) {
        walked = f;
      }
    }
    ASSERT_GT(eventOn, 0);
    ASSERT_GT(walked, 0);
    if (c.held) {
      EXPECT_GT(eventOn, 15);
      EXPECT_GE(walked, eventOn);
    } else {
      EXPECT_LT(eventOn, 5);
      EXPECT_LT(walked, 15);
    }
  }
}

TEST(TransferSoundRunTest, MusicFadesInAndADelayedEffectFollows) {
  TempDir game;
  // Music 0 fading in over 30 frames, effect 0 after 10 frames.
  WriteGame(game, {MakeCommand(140, {0x00, 30, 0}), MakeCommand(140, {0x20, 10, 0}),
                   MakeCommand(180, {100000})});
  const std::string capture = game.Text() + "capture.wav";
  const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(
      game.Path(), {}, {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=90", "ZARK_AUDIO_CAPTURE=" + capture});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const auto frames = zark::test::CapturedFrames(game.Read("capture.wav"));
  ASSERT_FALSE(frames.empty());

  constexpr float kHeard = 1e-4f;
  std::size_t musicAt = frames.size();
  std::size_t effectAt = frames.size();
  float loudest = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (musicAt == frames.size() && std::fabs(frames[i].first) > kHeard) musicAt = i;
    if (effectAt == frames.size() && std::fabs(frames[i].second) > kHeard) effectAt = i;
    loudest = std::max(loudest, std::fabs(frames[i].first));
  }
  ASSERT_LT(musicAt, frames.size()) << "the music is heard";
  ASSERT_LT(effectAt, frames.size()) << "the effect is heard";
  // Ten frames of a 60 fps game lie between them: at least some 50 ms.
  EXPECT_GT(effectAt, musicAt + 2400);
  // The music starts quiet and reaches its full volume, (250 / 255)² × 0.5.
  EXPECT_LT(std::fabs(frames[musicAt + 2400].first), 0.1f);
  EXPECT_NEAR(loudest, 0.5f * (250.f / 255.f) * (250.f / 255.f), 0.01f);
}

// An effect played now and asked for again with a delay longer than it
// sounds is heard twice: the first, ending, leaves the sound loaded for the
// one still waiting. The effect sounds for a second, 60 frames.
TEST(TransferSoundRunTest, AnEffectAskedForAgainWithADelayIsHeardAfterTheFirstEnds) {
  TempDir game;
  WriteGame(game, {MakeCommand(140, {0x20, 0, 0}), MakeCommand(140, {0x20, 90, 0}),
                   MakeCommand(180, {100000})});
  const std::string capture = game.Text() + "capture.wav";
  const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(
      game.Path(), {}, {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=150", "ZARK_AUDIO_CAPTURE=" + capture});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const auto frames = zark::test::CapturedFrames(game.Read("capture.wav"));
  EXPECT_GT(zark::test::Loudest(frames, 0, 40, true), 0.1f) << "the first";
  EXPECT_LT(zark::test::Loudest(frames, 70, 85, true), 0.01f) << "the pause between";
  EXPECT_GT(zark::test::Loudest(frames, 95, 140, true), 0.1f) << "the second";
}

// Music played by file name takes the ten spare entries of the music list in
// turn. A save loaded when the turn stood at the last entry gives its music
// the first entry again and keeps the turn within the ten, so the list, as
// the events count it, keeps its one entry however much music is played by
// name after the load. Normal variable 1 is the phase, 2 the count.
TEST(TransferSoundRunTest, MusicByNameKeepsToTheSpareEntriesAcrossALoad) {
  constexpr std::int32_t kPhase = 2000001;
  constexpr std::int32_t kCount = 2000002;
  // Music, by the file name in string 0.
  const auto playByName = [](int times, std::uint8_t indent) {
    std::vector<EventCommand> plays;
    for (int i = 0; i < times; ++i) {
      // Two files in turn: asking for the music that plays only changes it.
      plays.push_back(MakeCommand(140, {0x02000000, 0, 0, 0, 0, 0, 0},
                                  {i % 2 == 0 ? "BGM/left.wav" : "SE/right.wav"}, indent));
    }
    return plays;
  };
  const auto set = [](std::int32_t target, std::int32_t value, std::uint8_t indent) {
    return MakeCommand(121, {target, value, 0, 4 | 8}, {}, indent);
  };
  std::vector<EventCommand> commands = {MakeCommand(111, {1, kPhase, 0, 2 | 16}),
                                        MakeCommand(401, {1}), set(kPhase, 1, 1)};
  for (EventCommand& play : playByName(9, 1)) commands.push_back(play);
  for (const EventCommand& c :
       {MakeCommand(220, {0, 1}, {}, 1), MakeCommand(220, {1, 1}, {}, 1),
        MakeCommand(180, {100000}, {}, 1), MakeCommand(499),
        MakeCommand(111, {1, kPhase, 1, 2 | 16}), MakeCommand(401, {1}), set(kPhase, 2, 1)}) {
    commands.push_back(c);
  }
  // The turn comes round to the first spare entry again.
  for (EventCommand& play : playByName(11, 1)) commands.push_back(play);
  for (const EventCommand& c :
       {MakeCommand(250, {1, -1, 0, (1 << 12) | (1 << 8), kCount}, {"", "", "", ""}, 1),
        MakeCommand(180, {100000}, {}, 1), MakeCommand(499)}) {
    commands.push_back(c);
  }
  TempDir game;
  TempDir states;
  WriteGame(game, commands);
  const zark::test::PlayerRunResult run =
      zark::test::RunPlayerProcess(game.Path(), {},
                                   {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=30", "ZARK_NO_PACING=1",
                                    "ZARK_STATE_FRAMES=10", "ZARK_STATE_DIR=" + states.Text()});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::string state = states.Read("state-10.json");
  ASSERT_EQ(zark::test::StateVariable(state, 1), 2) << run.errors;
  EXPECT_EQ(zark::test::StateVariable(state, 2), 1) << state;
}

// Games of data version 210 or lower give the platform volumes of 0 to 100
// with the older curve chosen, newer ones 0 to 250: full volume sounds the
// same in both.
TEST(TransferSoundRunTest, AnOldGameSoundsAsLoudAsANewOne) {
  for (const std::int16_t version : {210, 211}) {
    SCOPED_TRACE(version);
    TempDir game;
    WriteGame(game, {MakeCommand(140, {0x00, 0, 0}), MakeCommand(140, {0x20, 0, 0}),
                     MakeCommand(180, {100000})});
    GameDatContents dat = DefaultGameDatContents();
    dat.values[15] = version;
    game.Write("Data/BasicData/Game.dat", AsText(WriteGameDat(dat)));
    const std::string capture = game.Text() + "capture.wav";
    const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(
        game.Path(), {}, {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=60", "ZARK_AUDIO_CAPTURE=" + capture});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    float music = 0;
    float effect = 0;
    for (const auto& [left, right] : zark::test::CapturedFrames(game.Read("capture.wav"))) {
      music = std::max(music, std::fabs(left));
      effect = std::max(effect, std::fabs(right));
    }
    const float full = 0.5f * (250.f / 255.f) * (250.f / 255.f);
    EXPECT_NEAR(music, full, 0.01f);
    EXPECT_NEAR(effect, full, 0.01f);
  }
}

}  // namespace zark::test::transfer_sound_run
