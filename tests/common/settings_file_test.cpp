#include "common/settings_file.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "catalogue/message_catalogue.h"
#include "tests/support/failing_disk.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_dir.h"

using zark::test::ScopedFileSizeLimit;
using zark::test::ScopedProgramFolder;
using zark::test::TempDir;

namespace {

// Every value the file holds, in the order of its lines.
struct Settings {
  int start, soft, window, sound, frameSkip;
  std::string proxy, proxyPort;
  int screenShot, f12, display, oldDirectX, clipboard, mainText, selectedText;
  friend bool operator==(const Settings&, const Settings&) = default;
};

constexpr int kUnset = -99;

void StoreGlobals(const Settings& s) {
  gSoftMode = s.soft;
  gWindowMode = s.window;
  gSoundSetting = s.sound;
  gFrameSkipSetting = s.frameSkip;
  gProxy = s.proxy;
  gProxyPort = s.proxyPort;
  gScreenShotEnabled = s.screenShot;
  gF12ResetEnabled = s.f12;
  gDisplayNumber = s.display;
  gOldDirectXUse = s.oldDirectX;
  gClipboardUse = s.clipboard;
  gMainTextToClipboard = s.mainText;
  gSelectedTextToClipboard = s.selectedText;
}

Settings ReadBack() {
  StoreGlobals({kUnset, kUnset, kUnset, kUnset, kUnset, "unset", "unset", kUnset, kUnset, kUnset,
                kUnset, kUnset, kUnset, kUnset});
  Settings s{};
  EXPECT_EQ(ReadGameIni(&s.start, &gSoftMode, &gWindowMode, &gSoundSetting, &gFrameSkipSetting), 1);
  s.soft = gSoftMode;
  s.window = gWindowMode;
  s.sound = gSoundSetting;
  s.frameSkip = gFrameSkipSetting;
  s.proxy = gProxy;
  s.proxyPort = gProxyPort;
  s.screenShot = gScreenShotEnabled;
  s.f12 = gF12ResetEnabled;
  s.display = gDisplayNumber;
  s.oldDirectX = gOldDirectXUse;
  s.clipboard = gClipboardUse;
  s.mainText = gMainTextToClipboard;
  s.selectedText = gSelectedTextToClipboard;
  return s;
}

Settings Defaults() { return {0, 0, 1, 3, 0, "", "", 1, 1, 0, 0, 1, 0, 0}; }

class SettingsFile : public ::testing::Test {
 protected:
  SettingsFile() : program_(dir_.Text()) {}
  ~SettingsFile() override {
    StoreGlobals(Defaults());
    gLanguage = kLanguageEnglish;
  }

  TempDir dir_;
  ScopedProgramFolder program_;
};

TEST_F(SettingsFile, InitialValuesAreTheDefaults) {
  // Every test puts the globals back, so these are the values at program load.
  const Settings initial{0,
                         gSoftMode,
                         gWindowMode,
                         gSoundSetting,
                         gFrameSkipSetting,
                         gProxy,
                         gProxyPort,
                         gScreenShotEnabled,
                         gF12ResetEnabled,
                         gDisplayNumber,
                         gOldDirectXUse,
                         gClipboardUse,
                         gMainTextToClipboard,
                         gSelectedTextToClipboard};
  EXPECT_EQ(initial, Defaults());
}

TEST_F(SettingsFile, MissingOrEmptyFileGivesEveryDefault) {
  EXPECT_EQ(ReadBack(), Defaults());
  dir_.Write("Game.ini", "");
  EXPECT_EQ(ReadBack(), Defaults());
  dir_.Write("Game.ini", "[DEFAULT]\r\nsomething else\r\n");
  EXPECT_EQ(ReadBack(), Defaults());
}

// A file the disk fails to read gives the defaults for the run, like a
// missing one, but is not written over with them: the player's settings
// are there again once the disk reads.
TEST_F(SettingsFile, AFileThatCannotBeReadIsKept) {
  dir_.Write("Game.ini", "[DEFAULT]\r\r\nSEandBGM=1\r\nFrameSkip=2\r\nClipBoard_Use=0\r\n");
  const std::string kept = dir_.Read("Game.ini");
  Settings read{};
  {
    const zark::test::ScopedFailingDisk failing(0);
    read = ReadBack();
  }
  EXPECT_EQ(read, Defaults());
  EXPECT_FALSE(WriteGameIni(1, 0));
  EXPECT_FALSE(WriteGameIni(0, 0));
  EXPECT_EQ(dir_.Read("Game.ini"), kept);

  Settings expected = Defaults();
  expected.sound = 1;
  expected.frameSkip = 2;
  expected.clipboard = 0;
  EXPECT_EQ(ReadBack(), expected);
  EXPECT_TRUE(WriteGameIni(0, 2));

  // A folder or a link to nothing in its place is no file kept: the write
  // is tried, and its failure shown.
  for (const bool folder : {true, false}) {
    std::filesystem::remove(dir_.Path() / "Game.ini");
    if (folder) {
      std::filesystem::create_directory(dir_.Path() / "Game.ini");
    } else {
      std::filesystem::create_symlink(dir_.Path() / "nowhere", dir_.Path() / "Game.ini");
    }
    EXPECT_EQ(ReadBack(), Defaults());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(WriteGameIni(0, 0));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Game.ini"), std::string::npos) << folder;
  }
}

TEST_F(SettingsFile, MissingKeysTakeTheirDefaults) {
  dir_.Write("Game.ini", "[DEFAULT]\r\r\nSEandBGM=1\r\nProxyPort=3128\r\n");
  Settings expected = Defaults();
  expected.sound = 1;
  expected.proxyPort = "3128";
  EXPECT_EQ(ReadBack(), expected);
}

TEST_F(SettingsFile, WritesEveryKeyInTextMode) {
  gLanguage = kLanguageJapanese;
  StoreGlobals({0, 0, 1, 2, 0, "proxy.example.com", "8080", 0, 0, 2, 1, 0, 1, 1});
  ASSERT_TRUE(WriteGameIni(1, 2));
  EXPECT_EQ(dir_.Read("Game.ini"),
            "[DEFAULT]\r\r\nStart=1\r\nSoftModeFlag=0\r\nWindowModeFlag=1\r\n"
            "SEandBGM=2  # 0:SE･BGMなし 1:SEのみ 2:BGMのみ 3:SE+BGMあり\r\n"
            "FrameSkip=2\r\nProxy=proxy.example.com\r\nProxyPort=8080\r\nScreenShotFlag=0\r\n"
            "F12_Reset=0\r\nDisplay_Number=2\r\nOld_DirectX_Use=1\r\nClipBoard_Use=0\r\n"
            "MainText_to_ClipBoard=1\r\nSelectedText_to_ClipBoard_F2=1\r\n");
}

TEST_F(SettingsFile, TheCommentFollowsTheMessageLanguage) {
  gLanguage = kLanguageEnglish;
  ASSERT_TRUE(WriteGameIni(0, 0));
  const std::string text = dir_.Read("Game.ini");
  EXPECT_NE(text.find("SEandBGM=3  # 0:No Sound 1:Only SE 2:Only BGM 3:SE+BGM ON\r\n"),
            std::string::npos)
      << text;
  gLanguage = kLanguageJapanese;
  ASSERT_TRUE(WriteGameIni(0, 0));
  EXPECT_NE(dir_.Read("Game.ini").find("# 0:SE･BGMなし"), std::string::npos);
}

TEST_F(SettingsFile, RoundTrip) {
  const Settings cases[] = {
      Defaults(),
      {1, 1, 0, 0, 2, "NO", "", 0, 0, 9, 1, 0, 1, 1},
      {0, 0, 10, 1, 1, "proxy.example.com", "8080", 1, 1, 1, 0, 1, 0, 0},
      {12345, 1, 1, 3, 0, "host", "1", 1, 0, 0, 0, 0, 0, 0},
  };
  for (const Settings& c : cases) {
    StoreGlobals(c);
    ASSERT_TRUE(WriteGameIni(c.start, c.frameSkip));
    EXPECT_EQ(ReadBack(), c) << c.proxy;
  }
}

// Values are read as the C runtime's atoi reads a few characters behind each
// key, in a text whose spaces are all taken out first.
TEST_F(SettingsFile, ReadingQuirks) {
  enum Field { kStart, kSoft, kWindow, kSound, kFrameSkip, kDisplay, kClipboard };
  struct Case {
    const char* text;
    Field field;
    int value;
  } cases[] = {
      {"SoftModeFlag = 1\r\n", kSoft, 1},
      {"WindowModeFlag=0\r\n", kWindow, 0},
      {"WindowModeFlag=\r\n", kWindow, 0},  // CR LF skipped as white space: full screen
      {"WindowModeFlag=10\r\n", kWindow, 10},
      {"WindowModeFlag=123\r\n", kWindow, 12},
      {"WindowModeFlag=1", kWindow, 1},
      {"Display_Number=12\r\n", kDisplay, 1},
      {"FrameSkip=5\r\n", kFrameSkip, 5},
      {"SEandBGM=-1\r\n", kSound, 0},  // a sign alone
      {"SEandBGM=x\r\n", kSound, 0},   // not a number: 0, not the default
      {"SEandBGM=", kSound, 0},        // nothing behind the key
      {"xxSEandBGM=2", kSound, 2},     // not tied to the start of a line
      {"SEandBGM=2\r\nSEandBGM=1\r\n", kSound, 2},
      {"Start=1\r\n", kStart, 1},
      {"Start= 4 2 \r\n", kStart, 42},
      {"Start=\r\n7\r\n", kStart, 7},  // the whole text behind it
      {"start=1\r\n", kStart, 0},      // case-sensitive: not found
      {"ClipBoard_Use=0", kClipboard, 0},
      {"ClipBoard_Use=", kClipboard, 0},
  };
  for (const Case& c : cases) {
    dir_.Write("Game.ini", c.text);
    const Settings s = ReadBack();
    const int values[] = {s.start, s.soft, s.window, s.sound, s.frameSkip, s.display, s.clipboard};
    EXPECT_EQ(values[c.field], c.value) << c.text;
  }
}

TEST_F(SettingsFile, ProxyLines) {
  struct Case {
    std::string text, proxy, port;
  } cases[] = {
      {"Proxy=host\r\nProxyPort=80\r\n", "host", "80"},
      {"Proxy=ho st\r\n", "host", ""},
      {"Proxy=\r\nProxyPort=\r\n", "", ""},
      {"Proxy=host\r", "host", ""},
      {"Proxy=host\n", "host", ""},  // a bare LF keeps the last character
      {"Proxy=host", "host", ""},
      {"Proxy=", "", ""},
      {std::string("SEandBGM=1\0Proxy=host\r\n", 23), "", ""},  // a zero byte ends the text
  };
  for (const Case& c : cases) {
    dir_.Write("Game.ini", c.text);
    const Settings s = ReadBack();
    EXPECT_EQ(s.proxy, c.proxy) << c.text;
    EXPECT_EQ(s.proxyPort, c.port) << c.text;
  }
}

// An event may set the proxy texts; they must not smuggle a key into the file.
TEST_F(SettingsFile, ProxyTextsCannotForgeKeys) {
  Settings values = Defaults();
  values.clipboard = 0;
  values.proxy = "ClipBoard_Use=1";
  values.proxyPort = "80\r\nSoftModeFlag=1";
  StoreGlobals(values);
  ASSERT_TRUE(WriteGameIni(0, 0));
  const Settings s = ReadBack();
  EXPECT_EQ(s.clipboard, 0);
  EXPECT_EQ(s.soft, 0);
  EXPECT_EQ(s.proxy, "ClipBoard_Use1");
  EXPECT_EQ(s.proxyPort, "80SoftModeFlag1");
}

TEST_F(SettingsFile, AnInterruptedWriteLeavesTheOldFileWhole) {
  gLanguage = kLanguageJapanese;
  StoreGlobals(Defaults());
  ASSERT_TRUE(WriteGameIni(0, 0));
  const std::string old = dir_.Read("Game.ini");
  ASSERT_GT(old.size(), 250u);

  gSoundSetting = 1;
  gProxy = "changed";
  testing::internal::CaptureStderr();
  {
    // The disk fills part way through. (The limit holds for the captured
    // standard error too, which the message box needs under 200 bytes.)
    ScopedFileSizeLimit full(200);
    EXPECT_FALSE(WriteGameIni(1, 0));
  }
  const std::string shown = testing::internal::GetCapturedStderr();
  EXPECT_NE(shown.find("[書き込みエラー] Game.iniに書き込めませんでした。"), std::string::npos)
      << shown;
  EXPECT_EQ(dir_.Read("Game.ini"), old);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
    ++files;
  }
  EXPECT_EQ(files, 1);  // no temporary file left behind
}

TEST_F(SettingsFile, AFolderThatCannotBeWrittenShowsTheMessage) {
  gLanguage = kLanguageEnglish;
  ScopedProgramFolder missing(dir_.Text() + "missing");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(WriteGameIni(0, 0));
  const std::string shown = testing::internal::GetCapturedStderr();
  EXPECT_NE(shown.find("Cannot write to Game.ini"), std::string::npos) << shown;
}

// A Game.ini that is a link is written through while it leads to a file
// of the game folder; one leading out of it is not: the file there (a
// player's own, say) keeps its bytes, and the writing error shows.
TEST_F(SettingsFile, ALinkLeadingOutOfTheGameFolderIsNotWrittenThrough) {
  gLanguage = kLanguageEnglish;
  StoreGlobals(Defaults());
  TempDir outside;
  outside.Write("victim", "precious");
  dir_.Write("Settings/Game.ini", "old");
  struct Case {
    std::filesystem::path target;
    bool written;
  };
  for (const Case& c : {Case{dir_.Path() / "Settings" / "Game.ini", true},
                        Case{outside.Path() / "victim", false}}) {
    std::filesystem::remove(dir_.Path() / "Game.ini");
    std::filesystem::create_symlink(c.target, dir_.Path() / "Game.ini");
    testing::internal::CaptureStderr();
    EXPECT_EQ(WriteGameIni(0, 0), c.written) << c.target;
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown.find("Cannot write to Game.ini") != std::string::npos, !c.written) << shown;
    EXPECT_TRUE(std::filesystem::is_symlink(dir_.Path() / "Game.ini"));
  }
  EXPECT_NE(dir_.Read("Settings/Game.ini").find("[DEFAULT]"), std::string::npos);
  EXPECT_EQ(outside.Read("victim"), "precious");
}

}  // namespace
