#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/images/graphs.h"
#include "platform/sound/midi_player.h"
#include "platform/sound/sound_mixer.h"
#include "platform/sound/sound_voice.h"
#include "tests/presentation/sound_manager_fixture.h"

namespace {

using zark::test::gSoundReports;
using zark::test::SoundManagerTest;

// The RMS of the next `frames` frames of the mix.
double Loudness(int frames) {
  std::vector<float> out(static_cast<std::size_t>(frames) * 2);
  RenderSoundMix(out.data(), frames);
  double sum = 0;
  for (const float v : out) sum += static_cast<double>(v) * v;
  return std::sqrt(sum / static_cast<double>(out.size()));
}

// "SEandBGM" gates the channels; a refused music request still records its id.
TEST_F(SoundManagerTest, TheSettingGatesTheChannels) {
  struct Case {
    int setting;
    bool music;
    bool effects;
  };
  for (const Case c :
       {Case{0, false, false}, Case{1, false, true}, Case{2, true, false}, Case{3, true, true}}) {
    SCOPED_TRACE(c.setting);
    SetUp();
    gSoundSetting = c.setting;
    PlaySound(0, 1, 0, 0, -1);
    PlaySound(1, 1, 0, 0, -1);
    PlaySound(2, 0, 0, 0, 0);
    EXPECT_EQ(gGameSystem.RequestedBgmId, 1);
    EXPECT_EQ(gGameSystem.RequestedBgsId, 1);
    EXPECT_EQ(Loaded(0, 1) != 0, c.music);
    EXPECT_EQ(Loaded(1, 1) != 0, c.music);
    EXPECT_EQ(Loaded(2, 0) != 0, c.effects);
    EXPECT_EQ(gSoundManager.playingSe.size(), c.effects ? 1u : 0u);
    EXPECT_EQ(CountLoadedSounds(), (c.music ? 2 : 0) + (c.effects ? 1 : 0));
  }
}

// A change fades the new music in over frames + 1 updates while the old one
// fades out and is released at the end; with frames 0 the old one is heard
// at full volume for the frame of the request.
TEST_F(SoundManagerTest, MusicChangesFadeOverTheFrames) {
  struct Case {
    int frames;
    std::vector<int> newVolumes;  // after each update
    std::vector<int> oldVolumes;
  };
  const Case cases[] = {
      {0, {0, 250, 250}, {250, 0, 0}},
      {3, {0, 62, 125, 187, 250, 250}, {250, 187, 125, 62, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    SetUp();
    PlaySound(0, 0, 0, 0, -1);
    Frames(2);
    const int first = gSoundManager.currentBgm;
    ASSERT_NE(first, 0);
    EXPECT_EQ(GetSoundVolume(first), 250);
    PlaySound(0, 7, c.frames, 0, -1);
    const int second = gSoundManager.currentBgm;
    ASSERT_NE(second, 0);
    EXPECT_EQ(gSoundManager.previousBgm, first);
    EXPECT_EQ(GetSoundVolume(first), 250) << "the old one still plays in the frame of the request";
    EXPECT_EQ(GetSoundVolume(second), 0);
    EXPECT_EQ(gSoundManager.bgmFadeTotal, c.frames + 1);
    for (std::size_t i = 0; i < c.newVolumes.size(); ++i) {
      const bool released = IsSoundPlaying(first) == -1;
      UpdateSoundFades();
      EXPECT_EQ(GetSoundVolume(second), c.newVolumes[i]) << "update " << i;
      if (!released && IsSoundPlaying(first) != -1) {
        EXPECT_EQ(GetSoundVolume(first), c.oldVolumes[i]) << "update " << i;
      }
    }
    EXPECT_EQ(IsSoundPlaying(first), -1) << "released after the fade";
    EXPECT_EQ(gSoundManager.previousBgm, 0);
    EXPECT_EQ(gSoundManager.bgmFadeLeft, -1);
    EXPECT_EQ(gGameSystem.CurrentBgmFile, "BGM/a.wav");
    EXPECT_EQ(gGameSystem.CurrentBgmSpeed, 150);
    EXPECT_EQ(gAppState.playingBgmVolume, 100);
    EXPECT_EQ(Loaded(0, 0), 0);
  }
}

// A change to another entry keeps the music that played loaded and fading
// out, and forgets only the by-name entry that holds it: the same name asked
// for during the fade loads afresh rather than taking the sound that the end
// of the fade releases. The background sound is left alone throughout.
TEST_F(SoundManagerTest, AMusicChangeForgetsOnlyTheNameOfTheFadingMusic) {
  PlaySound(1, 1, 0, 0, -1);
  const int byName = PlaySoundByName(0, 0, 0, 100, 100, 0, "BGM/c.wav");
  ASSERT_GE(byName, 0);
  PlaySound(0, byName, 0, 0, -1);
  Frames(2);
  const int old = gSoundManager.currentBgm;
  const int sound = gSoundManager.currentBgs;
  ASSERT_NE(old, 0);
  ASSERT_NE(sound, 0);
  ASSERT_EQ(gSoundManager.soundsByName[0].size(), 1u);

  PlaySound(0, 0, 3, 0, -1);
  EXPECT_EQ(gSoundManager.previousBgm, old);
  EXPECT_EQ(Loaded(0, byName), old) << "still loaded";
  EXPECT_TRUE(gSoundManager.soundsByName[0].empty()) << "its name is forgotten";
  Frames(1);
  EXPECT_EQ(IsSoundPlaying(old), 1) << "it fades out";
  EXPECT_GT(GetSoundVolume(old), 0);

  const int again = PlaySoundByName(0, 0, 0, 100, 100, 0, "BGM/c.wav");
  ASSERT_GE(again, 0);
  const int fresh = Loaded(0, again);
  EXPECT_NE(fresh, 0);
  EXPECT_NE(fresh, old);
  Frames(4);
  EXPECT_EQ(IsSoundPlaying(old), -1) << "released at the end of the fade";
  EXPECT_EQ(Loaded(0, byName), 0);
  EXPECT_EQ(Loaded(0, again), fresh);
  EXPECT_NE(IsSoundPlaying(fresh), -1) << "the fresh sound outlives the fade";
  EXPECT_EQ(gSoundManager.currentBgs, sound);
  EXPECT_EQ(Loaded(1, 1), sound);
  EXPECT_EQ(IsSoundPlaying(sound), 1);
}

// Stops: with a fade the music fades out and is halted and released at its
// end; without one it is halted at once and nothing drives the released handle.
TEST_F(SoundManagerTest, StopsWithAndWithoutFade) {
  for (const int frames : {0, 10, -5}) {
    SCOPED_TRACE(frames);
    SetUp();
    PlaySound(0, 1, 0, 0, -1);
    PlaySound(1, 1, 0, 0, -1);
    Frames(2);
    const int music = gSoundManager.currentBgm;
    const int sound = gSoundManager.currentBgs;
    EXPECT_EQ(GetSoundVolume(music), 125) << "50 % of 100 % times 2.5";
    PlaySound(0, -1, frames, 0, -1);
    PlaySound(1, -1, frames, 0, -1);
    EXPECT_EQ(gGameSystem.RequestedBgmId, -1);
    EXPECT_EQ(gGameSystem.RequestedBgsId, -1);
    EXPECT_EQ(gGameSystem.CurrentBgmFile, "");
    if (frames <= 0) {
      EXPECT_EQ(IsSoundPlaying(music), -1);
      EXPECT_EQ(IsSoundPlaying(sound), -1);
      EXPECT_EQ(gSoundManager.previousBgm, 0);
      EXPECT_EQ(gSoundManager.previousBgs, 0);
    } else {
      Frames(5);
      EXPECT_EQ(GetSoundVolume(music), 77) << "7 / 11 of 50 %, times 2.5";
      EXPECT_EQ(IsSoundPlaying(music), 1);
    }
    Frames(12);
    EXPECT_EQ(IsSoundPlaying(music), -1);
    EXPECT_EQ(IsSoundPlaying(sound), -1);
    EXPECT_EQ(CountLoadedSounds(), 0);
    EXPECT_EQ(CountSoundHandles(), 0);
  }
}

TEST_F(SoundManagerTest, TheSameMusicAgainRestartsOnlyWithAPosition) {
  PlaySound(0, 0, 0, 0, -1);
  Frames(2);
  const int music = gSoundManager.currentBgm;
  std::vector<float> out(2 * 4800);
  RenderSoundMix(out.data(), 4800);
  EXPECT_EQ(GetSoundPositionSamples(music), 4800);
  PlaySound(0, 0, 30, 0, -1);
  EXPECT_EQ(gSoundManager.currentBgm, music);
  EXPECT_EQ(gSoundManager.bgmFadeLeft, -1);
  EXPECT_EQ(GetSoundPositionSamples(music), 4800);
  PlaySound(0, 0, 30, 5000, -1);
  EXPECT_EQ(gSoundManager.currentBgm, music);
  EXPECT_EQ(GetSoundPositionSamples(music), 240000);
  EXPECT_EQ(IsSoundPlaying(music), 1);
  PlaySound(0, 65535, 0, 0, -1);
  EXPECT_EQ(gGameSystem.RequestedBgmId, -1) << "65535 stops";
}

// A spare entry without a sound counts as a stop: the music that played
// fades out and is released rather than playing on.
TEST_F(SoundManagerTest, ASpareEntryWithoutASoundStopsTheMusic) {
  PlaySound(0, 0, 0, 0, -1);
  Frames(2);
  const int music = gSoundManager.currentBgm;
  PlaySound(0, gAppState.byNameSoundBase[0] + 3, 2, 0, -1);
  EXPECT_EQ(gGameSystem.RequestedBgmId, -1);
  EXPECT_EQ(gSoundManager.currentBgm, 0);
  EXPECT_EQ(gSoundManager.previousBgm, music);
  Frames(4);
  EXPECT_EQ(IsSoundPlaying(music), -1);
}

// The start value gives the loop-back point; 0 lets the tags in the bytes
// decide; a stream's own start is kept when the bytes name none.
TEST_F(SoundManagerTest, LoopPointsFromTheStartValueOrTheTags) {
  struct Case {
    int id;
    std::int64_t start;
  };
  for (const Case c : {Case{5, 4800}, Case{6, 24000}, Case{0, 0}}) {
    SetUp();
    PlaySound(0, c.id, 0, 0, -1);
    std::int64_t start = -1;
    std::int64_t end = -1;
    ASSERT_TRUE(GetSoundLoopSamples(gSoundManager.currentBgm, start, end));
    EXPECT_EQ(start, c.start) << c.id;
  }
}

// Music by name keeps its sound across a stop: asked for again without a
// start value, it loops from its beginning, not from the earlier start.
TEST_F(SoundManagerTest, MusicByNameAgainDropsAnEarlierLoopStart) {
  const auto play = [](int startValue) {
    const int entry = PlaySoundByName(0, 0, startValue, 100, 100, 0, "BGM/c.wav");
    ASSERT_GE(entry, 0);
    PlaySound(0, entry, 0, 0, -1);
  };
  play(500);
  const int kept = gSoundManager.currentBgm;
  std::int64_t start = -1;
  std::int64_t end = -1;
  ASSERT_TRUE(GetSoundLoopSamples(kept, start, end));
  ASSERT_EQ(start, 24000);
  PlaySound(0, -1, 0, 0, -1);
  Frames(2);
  play(0);
  ASSERT_EQ(gSoundManager.currentBgm, kept) << "the same sound, kept by its name";
  ASSERT_TRUE(GetSoundLoopSamples(kept, start, end));
  EXPECT_EQ(start, 0);
}

TEST_F(SoundManagerTest, BackgroundSoundVolumesStayAboveZero) {
  gGameSystem.BgmMasterVolume = 50;
  gGameSystem.BgsMasterVolume = 50;
  PlaySound(1, 0, 0, 0, -1);
  Frames(2);
  EXPECT_EQ(gSoundManager.bgsVolume, 1);
  EXPECT_EQ(GetSoundVolume(gSoundManager.currentBgs), 2);
  EXPECT_EQ(gGameSystem.CurrentBgsVolume, 1);
  PlaySound(1, 0, 0, 5000, -1);
  EXPECT_EQ(gSoundManager.bgsFadeLeft, -1) << "a repeated request is ignored";
}

// Volumes, speeds and master volumes from data and events may be anything:
// their products are held to the int range instead of overflowing (the
// sanitizer build reports an overflow), and the fades go on from there.
TEST_F(SoundManagerTest, HugeVolumesSpeedsAndMastersStayInRange) {
  struct Case {
    const char* lines;
    int master;
    int volume;
  };
  const Case cases[] = {
      {"\n2000000000\n2000000000", 100, 2000000000},
      {"\n100\n-2000000000", 2000000000, 2000000000},
      {"\n2000000000\n100", -2000000000, INT_MIN},
      {"\n-2000000000\n100", 2000000000, INT_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    gGameSystem.BgmMasterVolume = c.master;
    gGameSystem.SeMasterVolume = c.master;
    const int music = PlaySoundByName(0, 0, 0, 100, 100, 0, std::string("BGM/c.wav") + c.lines);
    PlaySound(0, music, 10, 0, -1);
    EXPECT_EQ(gSoundManager.bgmVolume, c.volume);
    const int effect = PlaySoundByName(2, 0, 0, 100, 100, 0, std::string("SE/hit.wav") + c.lines);
    PlaySound(2, effect, 0, 0, 0);
    Frames(12);
    PlaySound(0, -1, 0, 0, -1);
  }
}

// The same music or background sound asked for again with a fade of tens of
// millions of frames (up to the largest operand) glides from its volume, not
// from a wrapped product.
TEST_F(SoundManagerTest, AVeryLongFadeOfTheSameSoundStartsFromItsVolume) {
  for (const int channel : {0, 1}) {
    for (const int frames : {30000000, INT_MAX}) {
      SCOPED_TRACE(std::to_string(channel) + " " + std::to_string(frames));
      const int entry = PlaySoundByName(channel, 0, 0, 100, 100, 0, "BGM/c.wav");
      PlaySound(channel, entry, 0, 0, -1);
      Frames(2);
      const int sound = channel == 0 ? gSoundManager.currentBgm : gSoundManager.currentBgs;
      ASSERT_EQ(GetSoundVolume(sound), 250);
      EXPECT_EQ(PlaySoundByName(channel, frames, 0, 50, 100, 0, "BGM/c.wav"), -10);
      Frames(2);
      EXPECT_EQ(GetSoundVolume(sound), 247) << "99 % of the old volume, times 2.5";
      PlaySound(channel, -1, INT_MAX, 0, -1);
      Frames(2);
      PlaySound(channel, -1, 0, 0, -1);
      Frames(2);
    }
  }
}

// Load failures are reported once each and leave the entry's values.
TEST_F(SoundManagerTest, MissingFilesAreReported) {
  PlaySound(0, 2, 0, 0, -1);
  PlaySound(0, 3, 0, 0, -1);
  PlaySound(2, 2, 0, 0, 7);
  ASSERT_EQ(gSoundReports.size(), 3u);
  EXPECT_EQ(gSoundReports[0],
            "音声ファイル読み込みエラー|ｼｽﾃﾑDBﾀｲﾌﾟ1-2:BGM/missing.wav が見つかりません");
  EXPECT_EQ(
      gSoundReports[1],
      "音声ファイル読み込みエラー|ｼｽﾃﾑDBﾀｲﾌﾟ1-3 のファイル名を読み込もうとしましたが空欄です。"
      "ファイル名を設定してください。");
  EXPECT_EQ(gSoundReports[2],
            "音声ファイル読み込みエラー|ｼｽﾃﾑDBﾀｲﾌﾟ3-2:SE/missing.wav が見つかりません");
  EXPECT_EQ(gSoundManager.bgmVolume, 0) << "the empty entry's volume as stored";
  EXPECT_EQ(gGameSystem.CurrentBgmVolume, 0);
  EXPECT_TRUE(gSoundManager.playingSe.empty()) << "a failed load is no stop request";
  // Out-of-range ids are neither read nor reported.
  PlaySound(0, 5000, 0, 0, -1);
  PlaySound(2, 5000, 0, 0, 1);
  PlaySound(0, -7, 0, 0, -1);
  EXPECT_EQ(gSoundReports.size(), 3u);
  EXPECT_EQ(gGameSystem.RequestedBgmId, -7);
}

// Delayed starts and delayed stops by tag; copies of a tag are released when
// they end.
TEST_F(SoundManagerTest, SoundEffectDelaysAndStops) {
  PlaySound(2, 0, 3, 0, 0);
  PlaySound(2, 1, 0, 0, 5);
  PlaySound(2, 1, 0, 0, 5);
  ASSERT_EQ(gSoundManager.playingSe.size(), 3u);
  const int loaded = Loaded(2, 0);
  const int copy = gSoundManager.playingSe[1].handle;
  EXPECT_NE(copy, Loaded(2, 1));
  EXPECT_EQ(GetSoundVolume(copy), 250);
  Frames(1);
  EXPECT_EQ(IsSoundPlaying(copy), 1);
  EXPECT_EQ(IsSoundPlaying(loaded), 0);
  Frames(3);
  EXPECT_EQ(IsSoundPlaying(loaded), 1) << "started after its 3 frames";
  PlaySound(2, -1, 2, 0, 5);
  Frames(2);
  EXPECT_EQ(IsSoundPlaying(copy), 1);
  Frames(1);
  EXPECT_EQ(IsSoundPlaying(copy), -1) << "stopped and released by the delayed stop";
  ASSERT_EQ(gSoundManager.playingSe.size(), 1u);
  EXPECT_EQ(gSoundManager.playingSe[0].handle, loaded);
  // An effect at 50 % under a master volume of 50 %.
  gGameSystem.SeMasterVolume = 50;
  PlaySound(2, 3, 0, 0, 9);
  EXPECT_EQ(GetSoundVolume(gSoundManager.playingSe.back().handle), 62);
  StopSe(-1);
  EXPECT_TRUE(gSoundManager.playingSe.empty());
  EXPECT_EQ(IsSoundPlaying(loaded), 0);
  // An ended copy is released by the second pass.
  PlaySound(2, 0, 0, 0, 4);
  const int ended = gSoundManager.playingSe.back().handle;
  Frames(1);
  std::vector<float> out(2 * 6000);
  RenderSoundMix(out.data(), 6000);
  Frames(1);
  EXPECT_EQ(IsSoundPlaying(ended), -1);
  EXPECT_TRUE(gSoundManager.playingSe.empty());
  gGameSystem.SeMasterVolume = 0;
  PlaySound(2, 0, 0, 0, 4);
  EXPECT_TRUE(gSoundManager.playingSe.empty());
}

// An effect's delay below 0 (an event operand) is not a delay of 0: such an
// effect never starts and its sound is given back; such a stop never runs.
TEST_F(SoundManagerTest, AnEffectDelayBelowZeroNeverComes) {
  for (const int tag : {0, 6}) {
    SCOPED_TRACE(tag);
    SetUp();
    PlaySound(2, 1, -4, 0, tag);
    const int handle = gSoundManager.playingSe.back().handle;
    Frames(6);
    EXPECT_EQ(IsSoundPlaying(handle), -1) << "never started, given back";
    EXPECT_TRUE(gSoundManager.playingSe.empty());
    PlaySound(2, 1, 0, 0, tag);
    Frames(1);
    const int playing = gSoundManager.playingSe.back().handle;
    PlaySound(2, -1, -2, 0, tag);
    Frames(4);
    EXPECT_EQ(IsSoundPlaying(playing), 1) << "the stop below 0 never runs";
  }
}

// A load empties the list of effects: the copies of tagged effects are not
// lost on the way. One still waiting is given back at once; one sounding
// plays out and is given back when it ends.
TEST_F(SoundManagerTest, ClearingTheEffectsGivesTheirCopiesBack) {
  PlaySound(2, 0, 0, 0, 0);
  Frames(1);
  const int before = CountSoundHandles();
  PlaySound(2, 0, 0, 0, 4);
  const int sounding = gSoundManager.playingSe.back().handle;
  PlaySound(2, 0, 5, 0, 4);
  const int waiting = gSoundManager.playingSe.back().handle;
  PlaySound(2, 1, 0, 0, 0);
  Frames(1);
  ClearPlayingSeList();
  EXPECT_EQ(IsSoundPlaying(waiting), -1) << "given back";
  EXPECT_EQ(IsSoundPlaying(sounding), 1) << "plays out";
  std::vector<float> out(2 * 6000);
  RenderSoundMix(out.data(), 6000);
  Frames(1);
  EXPECT_EQ(IsSoundPlaying(sounding), -1);
  EXPECT_TRUE(gSoundManager.playingSe.empty());
  EXPECT_EQ(CountSoundHandles(), before + 1) << "only the loaded sound 1 more";
}

TEST_F(SoundManagerTest, ReleaseAndFreeSounds) {
  PlaySound(0, 0, 0, 0, -1);
  PlaySound(2, 0, 0, 0, 0);
  PlaySound(2, 1, 0, 0, 0);
  Frames(1);
  EXPECT_FALSE(ReleaseSound(0, 0)) << "the playing music";
  EXPECT_FALSE(ReleaseSound(2, 3)) << "nothing loaded";
  EXPECT_FALSE(ReleaseSound(2, -1));
  const int hit = Loaded(2, 0);
  EXPECT_TRUE(ReleaseSound(2, 0));
  EXPECT_EQ(IsSoundPlaying(hit), -1);
  EXPECT_EQ(CountLoadedSounds(), 2);
  // Loaded and not playing: freed by FreeSounds(0); the playing ones stay.
  (void)LoadSystemSound(1, 1);
  EXPECT_EQ(CountLoadedSounds(), 3);
  FreeSounds(0);
  EXPECT_EQ(CountLoadedSounds(), 2);
  EXPECT_EQ(Loaded(1, 1), 0);
  FreeSounds(1);
  EXPECT_EQ(CountLoadedSounds(), 0);
  EXPECT_EQ(CountSoundHandles(), 0);
}

// By name through the spare entries: the lines give volume, speed and start;
// the eleventh request reuses the first spare entry.
TEST_F(SoundManagerTest, PlayingByNameUsesTheSpareEntriesInTurn) {
  const int base = gAppState.byNameSoundBase[2];
  EXPECT_EQ(base, 4);
  const int first = PlaySoundByName(2, 0, 0, 100, 100, 0, "SE/other.wav\n80\n150");
  EXPECT_EQ(first, base);
  EXPECT_EQ(gAppState.lastSoundVolume, 80);
  EXPECT_EQ(gSystemDatabase.ReadDatabaseString(3, first, 0), "SE/other.wav");
  EXPECT_EQ(gSystemDatabase.ReadDatabaseInt(3, first, 1), 80);
  EXPECT_EQ(gSystemDatabase.ReadDatabaseInt(3, first, 2), 150);
  PlaySound(2, first, 0, 0, 0);
  const int handle = gSoundManager.playingSe.back().handle;
  EXPECT_EQ(GetSoundVolume(handle), 200);
  (void)GetSoundFrequency(handle);
  for (int i = 1; i < 10; ++i) {
    EXPECT_EQ(PlaySoundByName(2, 0, 0, 100, 100, 0, "SE/hit.wav\r\n" + std::to_string(i)),
              base + i);
  }
  EXPECT_EQ(gSystemDatabase.ReadDatabaseString(3, base + 8, 0), "") << "the one before is emptied";
  EXPECT_EQ(PlaySoundByName(2, 0, 0, 70, 100, 0, "SE/long.wav"), base) << "the eleventh";
  EXPECT_EQ(gSystemDatabase.ReadDatabaseInt(3, base, 1), 70);
  EXPECT_EQ(gSystemDatabase.ReadDatabaseString(3, base, 0), "SE/long.wav");
  EXPECT_EQ(PlaySoundByName(2, 0, 0, 100, 100, 0, "\nx"), -1);
  EXPECT_EQ(PlaySoundByName(2, 0, 0, 100, 100, 0, "a\nx"), -1);
  EXPECT_EQ(PlaySoundByName(2, 0, 0, 100, 100, 0, "SE/long.wav\n60"), base + 1);
  EXPECT_EQ(gAppState.lastSoundVolume, 100) << "two lines keep the argument's volume here";
  EXPECT_EQ(gSystemDatabase.ReadDatabaseInt(3, base + 1, 1), 60);

  // Music by name, then the same name again only changes it.
  const int music = PlaySoundByName(0, 0, 0, 100, 100, 0, "BGM/c.wav\n100\n100\n0");
  EXPECT_EQ(music, gAppState.byNameSoundBase[0]);
  PlaySound(0, music, 0, 0, -1);
  const int playing = gSoundManager.currentBgm;
  ASSERT_NE(playing, 0);
  EXPECT_EQ(PlaySoundByName(0, 30, 0, 100, 100, 0, "BGM/c.wav\n40\n200"), -10);
  EXPECT_EQ(gSoundManager.currentBgm, playing);
  EXPECT_EQ(gSoundManager.bgmVolume, 40);
  EXPECT_EQ(gSoundManager.bgmFadeTotal, 31);
  EXPECT_EQ(gGameSystem.CurrentBgmSpeed, 200);
  // With a position the playing music is kept, not released.
  EXPECT_EQ(PlaySoundByName(0, 0, 0, 100, 100, 1000, "BGM/c.wav\n40\n100"), -10);
  EXPECT_EQ(IsSoundPlaying(playing), 1);
  EXPECT_EQ(GetSoundPositionSamples(playing), 48000);

  EXPECT_EQ(PlaySoundByName(0, 0, 0, 100, 100, 0, "INITIALIZE"), -10);
  EXPECT_EQ(gGameSystem.RequestedBgmId, -1);
  EXPECT_EQ(CountLoadedSounds(), 0);
  EXPECT_EQ(CountSoundHandles(), 0);
  EXPECT_TRUE(gSoundManager.soundsByName[0].empty());
}

TEST_F(SoundManagerTest, ImageFilesAndMissingFilesByName) {
  LoadSoundFile(2, 4, "SE/picture.png");
  LoadSoundFile(2, 4, "SE/none.wav");
  ASSERT_EQ(gSoundReports.size(), 3u);
  EXPECT_EQ(gSoundReports[0],
            "音声ファイル読み込みエラー　強制終了の可能性があります|ｻｳﾝﾄﾞ:ﾌｧｲﾙ「SE/"
            "picture.png」は画像ファイルの可能性があります");
  EXPECT_EQ(gSoundReports[2],
            "音声ファイル読み込みエラー|ｻｳﾝﾄﾞ:ﾌｧｲﾙ「SE/none.wav」が見つかりません\n");
}

TEST_F(SoundManagerTest, MidiMarksAndTheMidiVolumeCurve) {
  PlaySound(2, 0, 0, 0, 0);
  EXPECT_EQ(gSoundManager.midiListLoaded, 1);
  EXPECT_EQ(gSoundManager.midiMarks[4], 1);
  EXPECT_EQ(gSoundManager.midiMarks[0], 0);
  gMidiEnabled = 1;
  PlaySound(0, 4, 0, 0, -1);
  EXPECT_EQ(gSoundManager.currentBgmIsMidi, 1);
  EXPECT_EQ(gGameSystem.RequestedBgmId, 4);
  EXPECT_EQ(gSoundManager.currentMidiItem, 5);
  PlaySound(0, 0, 0, 0, -1);
  EXPECT_EQ(gSoundManager.previousBgmIsMidi, 1);
  EXPECT_EQ(gSoundManager.currentBgmIsMidi, 0);
  struct Case {
    int version;
    int value;
    int curved;
  };
  for (const Case c : {Case{300, -12, -12}, Case{300, -139, -125}, Case{300, -110, -110},
                       Case{210, -139, -69}, Case{210, -12, -6}, Case{210, 5, 5}}) {
    gBasicInfo.values[kValueDataVersion] = c.version;
    EXPECT_EQ(MidiVolumeCurve(c.value), c.curved) << c.version << " " << c.value;
  }
}

// A MIDI entry plays through the MIDI player inside the mix, fades by the
// player's master volume, pauses at volume 0 and stops at the end of a fade-out.
TEST_F(SoundManagerTest, MidiMusicPlaysFadesAndStops) {
  UnloadMidiPlayer();
  ASSERT_EQ(LoadMidiDll(), 0);
  PlaySound(0, 4, 0, 0, -1);
  EXPECT_EQ(gSoundManager.currentBgmIsMidi, 1);
  EXPECT_EQ(gGameSystem.CurrentBgmFile, "BGM/song.mid");
  EXPECT_EQ(Loudness(2400), 0.0) << "silent until the fade sets the volume";
  Frames(2);
  EXPECT_GT(Loudness(9600), 0.001);
  MidiPlayerStatus status;
  MidiGetPlayerStatus(GetMidiPlayer(), &status);
  EXPECT_EQ(status.fields[2], 240) << "0.25 s at 0.96 ticks per ms, silent or not";
  PlaySound(0, -1, 3, 0, -1);
  Frames(5);
  (void)Loudness(kGainRampFrames);
  EXPECT_EQ(Loudness(2400), 0.0) << "stopped at the end of the fade, after the player's fade-out";
  UnloadMidiPlayer();
}

// "INITIALIZE" stops MIDI music too, and a later stop request finds nothing
// left playing.
TEST_F(SoundManagerTest, InitializeStopsMidiMusic) {
  UnloadMidiPlayer();
  ASSERT_EQ(LoadMidiDll(), 0);
  PlaySound(0, 4, 0, 0, -1);
  Frames(2);
  ASSERT_GT(Loudness(9600), 0.001);
  EXPECT_EQ(PlaySoundByName(0, 0, 0, 100, 100, 0, "INITIALIZE"), -10);
  Frames(2);
  (void)Loudness(kGainRampFrames);
  EXPECT_EQ(Loudness(2400), 0.0);
  UnloadMidiPlayer();
}

// Sampled music replaced at once by a MIDI tune, as a title that starts its
// tune over the first map's music does: the music heard for one frame at
// full volume fades out instead of stopping dead, and the tune rises without
// a step, so no step between the frames' blocks exceeds the tune's own.
TEST_F(SoundManagerTest, MusicReplacedAtOnceByMidiDoesNotClick) {
  UnloadMidiPlayer();
  if (LoadMidiDll() != 0) GTEST_SKIP() << "no FluidSynth or sound font";
  constexpr int kFrameSamples = 800;
  std::vector<float> out;
  const auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      Frames(1);
      std::vector<float> block(2 * kFrameSamples);
      RenderSoundMix(block.data(), kFrameSamples);
      out.insert(out.end(), block.begin(), block.end());
    }
  };
  PlaySound(0, 0, 0, 0, -1);
  frames(3);
  const std::size_t replaced = out.size() / 2;
  PlaySound(0, 4, 0, 0, -1);
  frames(8);
  const auto step = [&](std::size_t frame) {
    return std::max(std::fabs(out[2 * frame] - out[2 * frame - 2]),
                    std::fabs(out[2 * frame + 1] - out[2 * frame - 1]));
  };
  // The tune's own steps: those within the blocks.
  float own = 0.0f;
  for (std::size_t f = replaced; f < out.size() / 2; ++f) {
    if (f % kFrameSamples != 0) own = std::max(own, step(f));
  }
  ASSERT_GT(own, 0.0f) << "the tune plays";
  for (std::size_t f = kFrameSamples; f < out.size() / 2; f += kFrameSamples) {
    EXPECT_LE(step(f), own) << "at block " << f / kFrameSamples;
  }
  UnloadMidiPlayer();
}

// A MIDI file of the music list is missing, and its report waits while test
// play's reload (F11) reads a shorter list in and starts the manager afresh:
// the walk over the old list ends there instead of marking entries the new
// list no longer has, and the next music reads the new list.
TEST_F(SoundManagerTest, AReloadInAMidiListReportEndsTheWalkOverTheOldList) {
  const auto writeMusic = [this](const std::string& baseName,
                                 std::vector<zark::test::SoundEntry> music) {
    zark::test::DatabaseContents system;
    system.types.push_back(zark::test::MakeDatabaseType("maps", 2, 1));
    system.types.push_back(zark::test::SoundListType(music));
    system.types.push_back(zark::test::SoundListType({}));
    system.types.push_back(zark::test::SoundListType({}));
    zark::test::WriteDatabaseFiles(dir_, "", baseName, system);
  };
  std::vector<zark::test::SoundEntry> music(30, {"BGM/song.mid", 0, 0, 0});
  music[25].file = "BGM/none.mid";
  writeMusic("BasicData/SysDataBase", music);
  writeMusic("BasicData/Shorter", {{"BGM/song.mid", 0, 0, 0}});
  LoadAllDatabases(false);
  ResetSystemSoundCounts(gAppState.byNameSoundBase, gAppState.byNameSoundCounter);
  RestoreSoundManager(SoundManager{});
  gSoundManager.PrepareSlots();
  SetErrorReportHandler([](std::string a, std::string b, std::string, bool) {
    gSoundReports.push_back(a + "|" + b);
    // What the reload does to the sound lists when F11 is pressed here.
    for (const std::string extension : {".dat", ".project"}) {
      std::filesystem::copy_file("Data/BasicData/Shorter" + extension,
                                 "Data/BasicData/SysDataBase" + extension,
                                 std::filesystem::copy_options::overwrite_existing);
    }
    LoadAllDatabases(true);
    ResetSystemSoundCounts(gAppState.byNameSoundBase, gAppState.byNameSoundCounter);
    gSoundManager.StopMidiAndReset();
  });
  PlaySound(2, 0, 0, 0, 0);
  ASSERT_FALSE(gSoundReports.empty());
  EXPECT_NE(gSoundReports[0].find("none.mid"), std::string::npos) << gSoundReports[0];
  EXPECT_EQ(gSoundManager.midiListLoaded, 0);
  PlaySound(2, 0, 0, 0, 0);
  EXPECT_EQ(gSoundManager.midiListLoaded, 1);
  EXPECT_EQ(gSoundManager.midiMarks[0], 1) << "the new list's MIDI entry";
}

}  // namespace
