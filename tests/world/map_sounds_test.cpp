// The map's music and background sound through the real sound manager, on
// WAV files written by our own writer: by entry, by file name, kept, stopped,
// and the volume the channel goes to at once under the master volume.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/app_state.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "common/settings_file.h"
#include "data/database.h"
#include "data/database_loading.h"
#include "platform/sound/sounds.h"
#include "presentation/game_system_state.h"
#include "presentation/sound_manager.h"
#include "tests/support/map_settings_writer.h"
#include "tests/support/sound_list_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_writer.h"
#include "tests/world/world_fixture.h"

namespace {

using zark::test::MapSettingsEntry;

std::vector<std::string> gSoundReports;

class MapSoundsTest : public zark::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    cwd_.emplace(dir_.Path());
    const auto level = [](int, int) { return 0.25f; };
    for (const char* file : {"Data/BGM/a.wav", "Data/BGM/b.wav", "Data/BGS/rain.wav"}) {
      dir_.Write(file, zark::test::EncodeWavFloat(1, 48000, 48000 * 4, level));
    }
    std::vector<MapSettingsEntry> maps(6);
    maps[0].music = 0;
    maps[0].sound = 0;
    maps[1].music = -3;
    maps[1].musicFile = "BGM/b.wav\n60\n100";
    maps[1].sound = -3;
    maps[1].soundFile = "BGS/rain.wav\n30\n100";
    maps[2].music = -2;
    maps[2].sound = -2;
    maps[3] = maps[1];
    maps[4].music = 1;
    maps[4].sound = -1;
    maps[5].music = -1;
    Database system;
    system.kind = kDatabaseKindSystem;
    system.types = {
        zark::test::MakeMapSettingsData(maps),
        zark::test::MakeSoundListData({{"BGM/a.wav", 0, 0, 0}, {"BGM/b.wav", 40, 0, 0}}),
        zark::test::MakeSoundListData({{"BGS/rain.wav", 0, 0, 0}}),
        zark::test::MakeSoundListData({})};
    system.definitions.resize(system.types.size());
    for (DatabaseTypeDefinition& definition : system.definitions) {
      definition.fieldDefaults.assign(8, 0);
    }
    gSystemDatabase = system;
    gDataFolder = "Data/";
    gGameDataPath = "Data/";
    gSoundSetting = 3;
    ResetSystemSoundCounts(gAppState.byNameSoundBase, gAppState.byNameSoundCounter);
    (void)DeleteAllSounds(0);
    RestoreSoundManager(SoundManager{});
    gSoundManager.PrepareSlots();
    gSoundReports.clear();
    SetErrorReportHandler([](std::string a, std::string b, std::string, bool) {
      gSoundReports.push_back(a + "|" + b);
    });
  }
  void TearDown() override {
    SetErrorReportHandler(nullptr);
    (void)DeleteAllSounds(0);
    RestoreSoundManager(SoundManager{});
    gSystemDatabase = Database{};
    gGameDataPath.clear();
    cwd_.reset();
    WorldTest::TearDown();
  }

  static void Enter(int mapId) {
    gMapState.mapId = mapId;
    StartMapSounds();
  }

  zark::test::TempDir dir_;
  std::optional<zark::test::ScopedCurrentDir> cwd_;
};

// The new sounds take their volume at the next update instead of fading in,
// and the master volume scales them.
TEST_F(MapSoundsTest, EntriesPlayAtTheirVolumeFromTheNextUpdate) {
  struct Case {
    int map;
    int master;
    int musicVolume;  // the manager's target
    int heard;        // on the platform's scale (× 2.5)
  };
  for (const Case c : {Case{0, 100, 100, 250}, Case{4, 100, 40, 100}, Case{4, 50, 20, 50}}) {
    SCOPED_TRACE(c.map * 1000 + c.master);
    SetUp();
    gGameSystem.BgmMasterVolume = c.master;
    Enter(c.map);
    EXPECT_EQ(gGameSystem.RequestedBgmId, c.map == 0 ? 0 : 1);
    EXPECT_EQ(gSoundManager.bgmVolume, c.musicVolume);
    EXPECT_EQ(gSoundManager.bgmFadeLeft, 0);
    EXPECT_EQ(gSoundManager.bgmFadeTotal, 1);
    EXPECT_EQ(gGameSystem.CurrentBgmVolume, c.musicVolume * 100 / c.master);
    UpdateSoundFades();
    EXPECT_EQ(GetSoundVolume(gSoundManager.currentBgm), c.heard);
    EXPECT_EQ(gSoundManager.bgmFadeLeft, -1);
    TearDown();
  }
  SetUp();
  Enter(0);
  UpdateSoundFades();
  EXPECT_EQ(GetSoundVolume(gSoundManager.currentBgs), 250);
  EXPECT_TRUE(gSoundReports.empty());
}

// -3 plays the file named by the text through a spare entry; the volume line
// becomes the playing volume. Entering a map that names the same files keeps
// both playing as they are.
TEST_F(MapSoundsTest, FilesNamedByTextPlayThroughSpareEntries) {
  Enter(1);
  EXPECT_EQ(gGameSystem.RequestedBgmId, gAppState.byNameSoundBase[0]);
  EXPECT_EQ(gGameSystem.RequestedBgsId, gAppState.byNameSoundBase[1]);
  EXPECT_EQ(gAppState.playingBgmVolume, 60);
  EXPECT_EQ(gAppState.playingBgsVolume, 30);
  EXPECT_EQ(gGameSystem.CurrentBgsVolume, 30);
  UpdateSoundFades();
  const int music = gSoundManager.currentBgm;
  const int sound = gSoundManager.currentBgs;
  EXPECT_EQ(GetSoundVolume(music), 150);
  EXPECT_EQ(GetSoundVolume(sound), 75);

  Enter(3);
  UpdateSoundFades();
  EXPECT_EQ(gSoundManager.currentBgm, music);
  EXPECT_EQ(gSoundManager.currentBgs, sound);
  EXPECT_EQ(IsSoundPlaying(music), 1);
  EXPECT_EQ(IsSoundPlaying(sound), 1);
  EXPECT_EQ(GetSoundVolume(sound), 75);
  EXPECT_TRUE(gSoundReports.empty());
}

// -2 keeps what plays; -1 stops it.
TEST_F(MapSoundsTest, KeepAndStop) {
  Enter(0);
  UpdateSoundFades();
  const int music = gSoundManager.currentBgm;
  Enter(2);
  UpdateSoundFades();
  EXPECT_EQ(gSoundManager.currentBgm, music);
  EXPECT_EQ(GetSoundVolume(music), 250);
  Enter(5);
  EXPECT_EQ(gGameSystem.RequestedBgmId, -1);
  UpdateSoundFades();
  EXPECT_NE(IsSoundPlaying(music), 1);
  Enter(4);
  EXPECT_EQ(gGameSystem.RequestedBgsId, -1);
}

}  // namespace
