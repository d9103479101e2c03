/*
 * Sets the window title during start-up and while running, and keeps the title-bar information
 * line and the drawn frame rate up to date. UpdateWindowTitle fills the game's start-up or running
 * template, or a built-in one, replacing <TITLE>, <TITLE_PLUS>, <SOFT> and the <GUAGE> progress
 * bar. UpdateTitleInfoLine runs every frame: it counts frames per second into gDrawFps, draws the
 * replay clock, and uses gTitleInfoMode to choose between the plain title, the test-play line and
 * the short rate line. InfoLineMemory keeps the counters and what was last shown, so an unchanged
 * line is not set again; ResetTitleInfoLine clears it.
 */
#include "shell/window_title.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/coded_text.h"
#include "common/fps_counter.h"
#include "common/game_setup.h"
#include "common/input_state.h"
#include "common/replay.h"
#include "common/settings_file.h"
#include "common/string_utils.h"
#include "data/basic_info.h"
#include "platform/drawing/draw_state.h"
#include "platform/images/graphs.h"
#include "platform/input/mouse.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/text/text_drawing.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"
#include "presentation/game_system_state.h"
#include "shell/debug_data_screen.h"
#include "shell/screen_setup.h"

int gDrawFps = 0;
int gTitleGauge = 0;

namespace {

constexpr int kTitleAdditionText = 8;
constexpr int kStartupTemplateText = 11;
constexpr int kRunningTemplateText = 12;
constexpr int kFrameSkipKeyOption = 23;
constexpr int kGaugeSteps = 4;
constexpr int kTestPlayLineEvery = 5;
constexpr std::size_t kMaxBarSymbols = 21;
// Replay frames are counted at 60 per second: 3600 a minute, 216000 an hour.
constexpr int kReplayFramesPerHour = 216000;
constexpr int kReplayFramesPerMinute = 3600;
constexpr int kReplayFramesPerSecond = 60;

struct InfoLineMemory {
  int frameCounter = 0;
  bool secondStarted = false;
  int secondStart = 0;
  // The line last set: the mode, the two rates and the frame-skip level.
  int mode = -1;
  int drawFps = 60;
  int internalFps = 60;
  int frameSkip = -1;
  std::array<int, 5> commandCounts{};
  // The ring position: the next of the five slots to overwrite.
  std::size_t commandIndex = 0;
};

InfoLineMemory gMemory;

std::string SoftwareDrawingMark() {
  return gSoftMode >= 1 ? TranslateTextUtf8(u"【ソフトウェアモード】") : std::string();
}

std::string DefaultTemplate() {
  return TranslateTextUtf8(u"<TITLE><TITLE_PLUS>　 <SOFT>　 F4:画面変更 / F8:情報変更");
}

std::string FillTitle(std::string text, std::string_view soft) {
  text = ReplaceAll(std::move(text), "<TITLE>", gBasicInfo.texts[kTextGameTitle]);
  text = ReplaceAll(std::move(text), "<TITLE_PLUS>", gBasicInfo.texts[kTitleAdditionText]);
  return ReplaceAll(std::move(text), "<SOFT>", soft);
}

// The game's own templates are used only when IsGameDataUtf8 reports 1; otherwise the built-in
// texts are used.
bool UsesGameTemplates() { return IsGameDataUtf8(gBasicInfo) == 1; }

// Four boxes, the first `step` of them filled; e.g. step 1 gives one ■ and three □.
std::string Gauge(int step) {
  std::string gauge;
  for (int i = 0; i < step; ++i) gauge += TranslateTextUtf8(u"■ ");
  for (int i = 0; i < kGaugeSteps - step; ++i) gauge += TranslateTextUtf8(u"□ ");
  return gauge;
}

// The measured internal rate, without counting a frame.
int InternalFps() {
  CountFps(false,
           {gMeasuredFps, gPlaySeconds, gGameSystem.PlayMilliseconds, gAppState.secondStart});
  return gMeasuredFps;
}

// "%I64d.%I64d" of the slowest update of the last five frames, "ms", and a
// bar: one "|" per millisecond up to 10, then a square per 3 ms and from
// 30 ms a star per 5 ms, at most 21 symbols. The square and the star are the
// symbols themselves: no language has other ones for them.
std::string UpdateTimeText() {
  std::int64_t slowest = 0;
  for (std::int64_t entry : gAppState.frameStartTimes) slowest = std::max(slowest, entry);
  // Times are in microseconds: e.g. 16500 gives "16.5ms", ten "|" for i 0 to 9, then ■ at i 12 and
  // 15.
  std::string text = FormatText("%I64d.%I64d", {slowest / 1000, slowest % 1000 / 100}) + "ms";
  std::size_t symbols = 0;
  for (std::int64_t i = 0; i < slowest / 1000 && symbols < kMaxBarSymbols; ++i) {
    if (i < 10) {
      text += "|";
      ++symbols;
    } else if (i <= 25) {
      if (i % 3 == 0) {
        text += "■";
        ++symbols;
      }
    } else if (i % 5 == 0) {
      text += "★";
      ++symbols;
    }
  }
  return text;
}

void SetTestPlayLine(int mouseX, int mouseY) {
  const std::string updateTime = UpdateTimeText();
  // Stores this frame's command count in the ring, then shows the largest of the last five values
  // stored.
  gMemory.commandCounts[gMemory.commandIndex] = gCommandStepCount;
  gMemory.commandIndex = (gMemory.commandIndex + 1) % gMemory.commandCounts.size();
  int commands = 0;
  for (int count : gMemory.commandCounts) commands = std::max(commands, count);
  // Mouse positions are divided by the window scale to give screen pixels; a scale below 2 divides
  // by 1.
  const int k = gWindowScale >= 2 ? gWindowScale : 1;
  const char* skip = gFrameSkip == 0 ? "NoSkip" : gFrameSkip == 1 ? "Skipx2" : "Skipx3";
  const std::int64_t draw = gAppState.drawDuration;
  SetWindowTitle(FormatText(
      TranslateTextUtf8(
          u"FPS[描画%d=%I64d.%I64dms<%s>/内部%d]ﾏｳｽX%d Y%d/ｽﾌﾟﾗｲﾄ%d枚 [(%d.%dk)Ev処理]=%s"),
      {gDrawFps, draw / 1000, draw % 1000 / 100, skip, InternalFps(), mouseX / k, mouseY / k,
       CountGraphHandles(), commands / 1000, commands % 1000 / 100, updateTime}));
}

void SetShortLine() {
  const int internal = InternalFps();
  // The title is left as it is while the mode, both rates and the frame-skip level match what was
  // last set.
  if (gMemory.mode == gTitleInfoMode && gMemory.drawFps == gDrawFps &&
      gMemory.internalFps == internal && gMemory.frameSkip == gFrameSkip) {
    return;
  }
  const std::string hint = SignedOption(gBasicInfo, kFrameSkipKeyOption) >= 1
                               ? TranslateTextUtf8(u"(F5で変更)")
                               : std::string();
  const std::string level = TranslateTextUtf8(gFrameSkip == 0   ? u"高スペック用/なめらか"
                                              : gFrameSkip == 1 ? u"中スペック用/ノーマル"
                                                                : u"低スペック用/ガクガク");
  if (gAppState.cursorLockAvailable == 1) {
    SetWindowTitle(FormatText(
        TranslateTextUtf8(u"[描画FPS%d/内部FPS%d] [%s%s]　 F8:情報変更 / F9:カーソルロック[%s]"),
        {gDrawFps, internal, level, hint, gAppState.cursorLockOn == 1 ? "ON" : "OFF"}));
  } else {
    SetWindowTitle(FormatText(TranslateTextUtf8(u"[描画FPS%d/内部FPS%d] [%s%s]　 F8:情報変更"),
                              {gDrawFps, internal, level, hint}));
  }
  // The mode is not stored here; UpdateTitleInfoLine stores it at the end of every call.
  gMemory.drawFps = gDrawFps;
  gMemory.internalFps = internal;
  gMemory.frameSkip = gFrameSkip;
}

void DrawReplayClock() {
  // E.g. 223500 frames: 1 hour, 7500 left make 2 minutes, and 223500 % 3600 = 300 frames make 5
  // seconds, so the clock shows 01:02:05.
  const int frames = gLiveReplay.framesPlayed;
  (void)DrawFormattedText(
      530, 460, MakeColorValue(235, 235, 255), "%.2i:%.2i:%.2i",
      {frames / kReplayFramesPerHour, frames % kReplayFramesPerHour / kReplayFramesPerMinute,
       frames % kReplayFramesPerMinute / kReplayFramesPerSecond});
}

}  // namespace

std::string RunningTitleText() {
  std::string text = UsesGameTemplates() ? gBasicInfo.texts[kRunningTemplateText] : std::string();
  if (text.empty()) text = DefaultTemplate();
  return FillTitle(std::move(text), SoftwareDrawingMark());
}

void UpdateWindowTitle(int step) {
  std::string text;
  if (UsesGameTemplates()) {
    // -1 asks for the running title without the software-drawing mark, and the gauge is never
    // used.
    if (step == -1) {
      text = gBasicInfo.texts[kRunningTemplateText];
      if (text.empty()) text = DefaultTemplate();
      SetWindowTitle(FillTitle(std::move(text), ""));
      return;
    }
    text = gBasicInfo.texts[kStartupTemplateText];
    if (!text.empty()) {
      text = FillTitle(std::move(text), SoftwareDrawingMark());
      // The gauge is filled only if the filled template contains <GUAGE>; once set, gTitleGauge
      // stays 1 until ResetTitleInfoLine.
      if (FindInCodedText(text, "<GUAGE>", 0) >= 0) gTitleGauge = 1;
    }
  }
  if (text.empty()) {
    if (step == -1) {
      SetWindowTitle(FillTitle(DefaultTemplate(), ""));
      return;
    }
    // The built-in start-up text always carries the gauge and the mark, so it turns the gauge on.
    text = TranslateTextUtf8(u"起動中です、初期化処理を行っています") + " <GUAGE>" + "  <SOFT>";
    gTitleGauge = 1;
  }
  if (gTitleGauge == 1) {
    text = ReplaceAll(std::move(text), "<GUAGE>", Gauge(step));
    text = ReplaceAll(std::move(text), "<SOFT>", SoftwareDrawingMark());
  }
  SetWindowTitle(text);
  (void)ProcessWindowMessages();
}

void UpdateTitleInfoLine() {
  const int now = GetMillisecondClock();
  if (!gMemory.secondStarted) {
    gMemory.secondStarted = true;
    gMemory.secondStart = now;
  }
  ++gMemory.frameCounter;
  // Once a second has passed, gDrawFps takes the number of frames counted since, so it changes
  // about once a second.
  if (MillisecondsBetween(gMemory.secondStart, now) >= 1000) {
    gDrawFps = gMemory.frameCounter;
    gMemory.frameCounter = 0;
    gMemory.secondStart = now;
  }

  if (gReplayPlaying != 0) DrawReplayClock();
  int mouseX = 0;
  int mouseY = 0;
  GetMousePosition(&mouseX, &mouseY);

  const bool infoLine = gTitleInfoMode == 1 || gTitleInfoMode == -11;
  // -10 forces the plain title once; mode 0 sets it only on the first call after another mode, and
  // a non-empty TitleOverride wins over the template.
  if (gTitleInfoMode == -10 || (gTitleInfoMode == 0 && gMemory.mode != 0)) {
    SetWindowTitle(gGameSystem.TitleOverride.empty() ? RunningTitleText()
                                                     : gGameSystem.TitleOverride);
    gTitleInfoMode = 0;
  } else if (infoLine && gTestPlay != 0) {
    gTitleInfoMode = 1;
    if (gMemory.frameCounter % kTestPlayLineEvery == 0) SetTestPlayLine(mouseX, mouseY);
  } else if (infoLine) {
    SetShortLine();
  }

  if (gTestPlay != 0 && gInput.f8Held != 0) DrawDebugDataScreen();

  gGameSystem.DrawnFps = gDrawFps;
  gMemory.mode = gTitleInfoMode;
}

void ResetTitleInfoLine() {
  // The remembered mode goes back to -1, so the next call in mode 0 sets the plain title again.
  gMemory = InfoLineMemory{};
  gDrawFps = 0;
  gTitleGauge = 0;
}
