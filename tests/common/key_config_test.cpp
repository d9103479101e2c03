/*
 * Tests the key configuration. SetKeyConfig writes a keyboard code or pad button into the decide,
 * cancel or sub slot of the live InputSettings or of one passed in. GetPadConfig and KeyConfigName
 * read a slot back, and KeyCodeName names a key in the current language. QueryKeyboardCode and
 * QueryPadCode scan gInput for a pressed key. The settings, gInput, gLanguage, gTestPlay and the
 * error report handler are globals, so the fixture resets them around every test; keyboard codes
 * are 100 plus a key index, so index 0x2C, Z, reads as 144, the default decide key.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "common/input_state.h"
#include "common/key_codes.h"

namespace {

// Each caught report, its three lines joined by "|"; cleared in SetUp and before each pass of the
// out-of-range test.
std::vector<std::string> gKeyConfigReports;

void RecordKeyConfigReport(std::string line1, std::string line2, std::string line3,
                           bool /*flush*/) {
  gKeyConfigReports.push_back(line1 + "|" + line2 + "|" + line3);
}

// The three slots' keyboard codes in slot order, so a whole assignment is checked in one
// comparison; the defaults read {144, 145, 146}.
std::array<int, 3> KeyCodes(const InputSettings& settings) {
  return {settings.KeyCode(0), settings.KeyCode(1), settings.KeyCode(2)};
}

std::array<int, 3> PadMasks(const InputSettings& settings) {
  return {settings.PadMask(0), settings.PadMask(1), settings.PadMask(2)};
}

class KeyConfigTest : public ::testing::Test {
 protected:
  // Japanese is set because the expected report texts and button names are Japanese.
  void SetUp() override {
    LiveInputSettings() = InputSettings{};
    gKeyConfigReports.clear();
    SetErrorReportHandler(RecordKeyConfigReport);
    gLanguage = kLanguageJapanese;
    gTestPlay = 0;
    gInput = InputState{};
  }
  // Restores English and drops the handler so later tests neither report into this list nor name
  // keys in Japanese.
  void TearDown() override {
    SetErrorReportHandler(nullptr);
    gLanguage = kLanguageEnglish;
    gTestPlay = 0;
    LiveInputSettings() = InputSettings{};
    gInput = InputState{};
  }
};

TEST_F(KeyConfigTest, AssigningATakenKeySwapsTheTwo) {
  // Decide held 144 and cancel held 145, so giving decide 145 hands 144 to cancel and no two slots
  // share a key.
  SetKeyConfig(145, kSlotDecide, true);  // X, which cancel holds
  EXPECT_EQ(GetPadConfig(kSlotDecide, true), 145);
  EXPECT_EQ(GetPadConfig(kSlotCancel, true), 144);
  EXPECT_EQ(GetPadConfig(kSlotSub, true), 146);

  SetKeyConfig(303, kSlotCancel, false);  // button 3, which sub holds
  EXPECT_EQ(GetPadConfig(kSlotCancel, false), 303);
  EXPECT_EQ(GetPadConfig(kSlotSub, false), 302);
  EXPECT_EQ(GetPadConfig(kSlotDecide, false), 301);

  SetKeyConfig(130, kSlotSub, true);  // a free key: nothing else moves
  EXPECT_EQ(KeyCodes(LiveInputSettings()), (std::array<int, 3>{145, 144, 130}));

  // Another state than the live one.
  InputSettings other;
  // Only the passed object changes: decide takes 146 from sub, sub gets decide's old 144, and the
  // live settings keep the values set above.
  SetKeyConfig(146, kSlotDecide, true, &other);
  EXPECT_EQ(KeyCodes(other), (std::array<int, 3>{146, 145, 144}));
  EXPECT_EQ(GetPadConfig(kSlotDecide, true, &other), 146);
  EXPECT_EQ(KeyCodes(LiveInputSettings()), (std::array<int, 3>{145, 144, 130}));
}

TEST_F(KeyConfigTest, PadCodesBeyondFifteen) {
  // A pad code is stored as a button mask and read back as a code; for the codes past 315 used
  // here the masks read back as 307, 0 and, once 315 is set, 315.
  SetKeyConfig(318, kSlotDecide, false);
  EXPECT_EQ(LiveInputSettings().PadMask(kSlotDecide), 0x400);
  EXPECT_EQ(GetPadConfig(kSlotDecide, false), 307);
  EXPECT_EQ(KeyConfigName(kSlotDecide, false), "ボタン7");

  SetKeyConfig(316, kSlotCancel, false);
  EXPECT_EQ(LiveInputSettings().PadMask(kSlotCancel), 0x80000);
  EXPECT_EQ(GetPadConfig(kSlotCancel, false), 0);
  EXPECT_EQ(KeyConfigName(kSlotCancel, false), "");

  SetKeyConfig(320, kSlotSub, false);
  EXPECT_EQ(LiveInputSettings().PadMask(kSlotSub), 0x400000);
  SetKeyConfig(315, kSlotSub, false);
  EXPECT_EQ(GetPadConfig(kSlotSub, false), 315);
  EXPECT_EQ(KeyConfigName(kSlotSub, false), "ボタン15");
}

TEST_F(KeyConfigTest, OutOfRangeChangesNothingAndIsReportedInTestPlayOnly) {
  struct Case {
    int code;
    bool keyboard;
  } cases[] = {{0, true}, {99, true}, {356, true}, {300, false}, {321, false}, {145, false}};
  // Every bad code runs against decide, and the defaults must survive each one; the pad case 145
  // is out of range because pad codes start above 300.
  for (int test_play : {0, 1}) {
    gTestPlay = test_play;
    gKeyConfigReports.clear();
    for (const Case& c : cases) {
      SetKeyConfig(c.code, kSlotDecide, c.keyboard);
      EXPECT_EQ(KeyCodes(LiveInputSettings()), (std::array<int, 3>{144, 145, 146}));
      EXPECT_EQ(PadMasks(LiveInputSettings()), (std::array<int, 3>{0x10, 0x20, 0x40}));
    }
    if (test_play == 0) {
      EXPECT_TRUE(gKeyConfigReports.empty());
    } else {
      const std::string keyboard =
          "ERROR:キー設定(キーボード)で範囲外(100～355外)の値を与えました||";
      const std::string pad = "ERROR:キー設定(パッド)で範囲外(301～314外)の値を与えました||";
      EXPECT_EQ(gKeyConfigReports,
                (std::vector<std::string>{keyboard, keyboard, keyboard, pad, pad, pad}));
    }
  }
  // An unknown slot changes nothing and reads 0.
  SetKeyConfig(150, 3, true);
  SetKeyConfig(150, -1, true);
  EXPECT_EQ(KeyCodes(LiveInputSettings()), (std::array<int, 3>{144, 145, 146}));
  EXPECT_EQ(GetPadConfig(3, true), 0);
  EXPECT_EQ(GetPadConfig(-1, false), 0);
  EXPECT_EQ(KeyConfigName(3, true), "");
}

TEST_F(KeyConfigTest, KeyNamesInBothLanguages) {
  struct Case {
    int key;
    const char* japanese;
    const char* english;
  } cases[] = {
      {1, "ESC", "ESC"},
      {11, "0", "0"},
      {13, "???", "???"},
      {29, "左Ctrl", "Left Ctrl"},
      {39, ";", ";"},
      {43, "\\", "\\"},
      {44, "Z", "Z"},
      {54, "右Shift", "Right Shift"},
      {125, "\\", "\\"},
      {144, "^", "^"},
      {146, ":", ":"},
      {156, "Num Enter", "Num Enter"},
      {184, "右Alt", "Right Alt"},
      {200, "↑", "↑"},
      {208, "↓", "↓"},
      {211, "DEL", "DEL"},
      {0, "???", "???"},
      {212, "???", "???"},
      {-1, "???", "???"},
      {300, "???", "???"},
  };
  for (int language : {kLanguageJapanese, kLanguageEnglish}) {
    gLanguage = language;
    for (const Case& c : cases) {
      EXPECT_EQ(KeyCodeName(c.key), language == kLanguageJapanese ? c.japanese : c.english)
          << c.key;
    }
  }
  gLanguage = kLanguageEnglish;
  EXPECT_EQ(KeyConfigName(kSlotDecide, true), "Z");
  EXPECT_EQ(KeyConfigName(kSlotCancel, false), "Button 2");
  // Damaged codes name no key.
  for (int code : {42, 356, INT_MIN, INT_MAX}) {
    // KeyCode returns a writable slot, so values SetKeyConfig would refuse can be stored directly
    // to see how naming copes with them.
    LiveInputSettings().KeyCode(kSlotSub) = code;
    EXPECT_EQ(KeyConfigName(kSlotSub, true), "???") << code;
  }
}

TEST_F(KeyConfigTest, KeyboardQuery) {
  int last = 55;
  // Index 0x1C is code 128: the scan with -1 finds nothing and sets last to 0, while a query
  // naming 128 finds it and one naming 129 does not.
  gInput.keys[0x1C] = 1;  // Enter alone is passed over by the scan
  EXPECT_EQ(QueryKeyboardCode(false, false, last, -1), 0);
  EXPECT_EQ(last, 0);
  EXPECT_EQ(QueryKeyboardCode(false, false, last, 128), 128);
  EXPECT_EQ(QueryKeyboardCode(false, false, last, 129), 0);

  // Keys above 146 only by their own code.
  gInput.keys[0xC8] = 1;
  EXPECT_EQ(QueryKeyboardCode(false, false, last, -1), 0);
  // Index 0xC8 is code 300, which the scan passes over, so only the query naming 300 returns it.
  EXPECT_EQ(QueryKeyboardCode(false, false, last, 300), 300);

  // The lowest key of the scan; plain queries touch nothing.
  gInput.keys[0x2D] = 1;
  gInput.keys[0x10] = 1;
  last = 77;
  // Indexes 0x10 and 0x2D are held; the scan returns the lower index, 0x10, as code 116.
  EXPECT_EQ(QueryKeyboardCode(false, false, last, -1), 116);
  EXPECT_EQ(last, 77);
}

// A wait for a new key: a key held since before the wait began is not taken
// until it has been let go and pressed again.
TEST_F(KeyConfigTest, KeyboardQueryWaitsForANewPress) {
  int last = 0;
  gInput.keys[0x2C] = 1;  // Z held when the wait starts
  gInput.lastKeys[0x2C] = 1;
  // The first flag remembers a key found in this poll, and the second takes only keys that are up
  // in lastKeys; Z is down in both arrays, so neither call returns it.
  EXPECT_EQ(QueryKeyboardCode(true, false, last, -1), 0);  // held before: not new
  EXPECT_EQ(QueryKeyboardCode(false, true, last, -1), 0);

  gInput.keys[0x2C] = 0;  // let go
  gInput.lastKeys[0x2C] = 1;
  EXPECT_EQ(QueryKeyboardCode(false, true, last, -1), 0);
  gInput.lastKeys[0x2C] = 0;
  gInput.keys[0x2C] = 1;  // pressed again
  EXPECT_EQ(QueryKeyboardCode(false, true, last, -1), 144);
  EXPECT_EQ(last, 0);

  // With the remember flag a key down in this very poll is remembered, and
  // passed over by the next new-only scan.
  gInput.lastKeys.fill(0);
  gInput.keys.fill(0);
  gInput.keys[0x2D] = 1;
  // The remember flag stores the key index 0x2D in last while returning code 145; the next
  // new-only scan skips that index and clears last.
  EXPECT_EQ(QueryKeyboardCode(true, false, last, -1), 145);
  EXPECT_EQ(last, 0x2D);
  EXPECT_EQ(QueryKeyboardCode(false, true, last, -1), 0);
  EXPECT_EQ(last, 0);
}

TEST_F(KeyConfigTest, PadQuery) {
  int last = 0;
  EXPECT_EQ(QueryPadCode(true, false, last, -1), 0);
  // Pad button n is bit 0x10 shifted by n minus 1, so 0x4000 is button 11; the scan returns the
  // lowest pressed button, 2, as 302, and remembers that code in last.
  gInput.padBits = 0x20 | 0x4000;  // buttons 2 and 11
  EXPECT_EQ(QueryPadCode(true, false, last, -1), 302);
  EXPECT_EQ(last, 302);
  // The same button again: 0, and higher ones are not looked at.
  EXPECT_EQ(QueryPadCode(false, true, last, -1), 0);
  EXPECT_EQ(last, 302);
  // A query naming 311 returns it and clears last; 303 is not pressed, and 300 and 316 return 0.
  EXPECT_EQ(QueryPadCode(false, true, last, 311), 311);
  EXPECT_EQ(last, 0);
  EXPECT_EQ(QueryPadCode(false, true, last, 303), 0);
  EXPECT_EQ(QueryPadCode(false, true, last, 300), 0);
  EXPECT_EQ(QueryPadCode(false, true, last, 316), 0);
  // With neither flag the last code is forgotten first.
  last = 302;
  EXPECT_EQ(QueryPadCode(false, false, last, 302), 302);
  gInput.padBits = 0;
  last = 302;
  // With no button down, the new-only scan returns 0 and clears last.
  EXPECT_EQ(QueryPadCode(false, true, last, -1), 0);
  EXPECT_EQ(last, 0);
}

}  // namespace
