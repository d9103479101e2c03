/*
 * Implements the handler behind ReportError. ShowErrorReport strips the game folder from its three
 * lines and writes them to the error log. Unless the program is already ending, it draws them in a
 * box over the last frame, adds them with the location suffix to the debug log and waits for the
 * confirming input. A window closed during the wait, or an ending for a display change, leads to
 * QuitAfterReport instead. The file also holds the SelectDebugFont used for the box.
 */
#include "shell/error_box.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/debug_log.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "common/input_state.h"
#include "platform/drawing/draw_state.h"
#include "platform/drawing/mask_screen.h"
#include "platform/drawing/shapes.h"
#include "platform/system/platform.h"
#include "platform/text/fonts.h"
#include "platform/text/text_drawing.h"
#include "platform/window/messages.h"
#include "platform/window/present.h"
#include "presentation/game_system_state.h"
#include "save/save_manager.h"
#include "shell/debug_window.h"
#include "shell/error_log.h"
#include "shell/function_keys.h"
#include "shell/location_text.h"
#include "shell/run_control.h"

namespace {

// Written after each report's three lines, so that reports in the error log stay apart.
constexpr std::string_view kRuleLine = "--------------------";
constexpr int kBoxTop = 192;
constexpr int kBoxBottom = 288;
constexpr int kBoxAlpha = 240;
constexpr int kTextX = 10;
constexpr int kLine1Y = 200;
constexpr int kLine2Y = 234;
constexpr int kLine3Y = 260;
// The second row of a line cut in two.
constexpr int kSecondRowOffset = 10;
constexpr int kWaitMilliseconds = 16;
// Polls in a row with decide or the left button held that close the box.
constexpr int kHeldPollsToClose = 10;
constexpr std::uint32_t kWhite = 0xFFFFFF;

void RemoveGameFolder(std::string& line1, std::string& line2, std::string& line3) {
  if (gGameFolder.empty()) return;
  const std::size_t at = line1.find(gGameFolder);
  if (at != std::string::npos) line1.erase(0, at + gGameFolder.size());
  for (std::string* line : {&line2, &line3}) {
    if (line->starts_with(gGameFolder)) line->erase(0, gGameFolder.size());
  }
}

// A line wider than the screen is cut in two rows at half its bytes; a
// character at the cut is split between them.
void DrawReportLine(const std::string& line, int y) {
  // The width covers the whole byte length in the current default font.
  const int width = GetTextWidthWithDefaultFont(line, static_cast<int>(line.size()));
  if (width < gScreenWidth) {
    (void)DrawTextWithDefaultFont(kTextX, y, line, kWhite, 0);
    return;
  }
  // A 120-byte line draws bytes 0 to 59 at y and bytes 60 to 119 ten pixels lower.
  const std::size_t half = line.size() / 2;
  (void)DrawTextWithDefaultFont(kTextX, y, std::string_view(line).substr(0, half), kWhite, 0);
  (void)DrawTextWithDefaultFont(kTextX, y + kSecondRowOffset, std::string_view(line).substr(half),
                                kWhite, 0);
}

void DrawReportBox(const std::string& line1, const std::string& line2, const std::string& line3) {
  SelectDebugFont();
  // The scale is at least 1, so the division is safe. The width is rounded down to a multiple of
  // the scale: 645 at scale 2 gives 644.
  const int scale = std::max(1, gWindowScale);
  const int width = gScreenWidth / scale * scale;
  (void)SetBlendModeForDrawing(1, kBoxAlpha);
  (void)DrawRectangleShape(0, kBoxTop, width, kBoxBottom, MakeColorValue(0, 50, 0), 1);
  (void)SetBlendModeForDrawing(0, 255);
  (void)SetDrawBrightnessRgb(255, 255, 255);
  DrawReportLine(line1, kLine1Y);
  DrawReportLine(line2, kLine2Y);
  DrawReportLine(line3, kLine3Y);
  (void)PresentScreen();
}

void AppendToDebugLog(const std::string& line1, const std::string& line2,
                      const std::string& line3) {
  AppendDebugLogUtf8(line1);
  gDebugLogText += "\r\n";
  AppendDebugLogUtf8(line2);
  gDebugLogText += "\r\n";
  AppendDebugLogUtf8(line3);
  AppendDebugLogUtf8(ComposeDebugLocationSuffix());
  gDebugLogText += "\r\n";
}

// Waits for the confirming input; false when the window was closed first.
bool WaitForConfirmation() {
  // A window already closed skips the wait entirely.
  if (WaitingWindowClosed()) return false;
  // When reports are confirmed at once, there is no polling at all.
  if (ConfirmErrorReportsAtOnce()) return true;
  int heldPolls = 0;
  for (;;) {
    PollInputInWait(gInput);
    // A held F11 or F12 runs the function keys, then uses up their presses, so the keys do not act
    // again after the box closes.
    if (gInput.f12Held != 0 || gInput.f11Held != 0) {
      (void)HandleFunctionKeys();
      UseUpFunctionKeyPresses(gInput);
      return true;
    }
    if (gInput.decidePressed != 0 || gInput.mouseLeftPressed != 0) return true;
    // Holding decide or the left button counts polls in a row and returns on the eleventh; a
    // release resets the count.
    if (gInput.decide != 0 || gInput.mouseLeft != 0) {
      if (++heldPolls > kHeldPollsToClose) return true;
    } else {
      heldPolls = 0;
      // A report nobody answers counts towards a headless run's frame limit.
      NoteWaitingFrame();
    }
    // Without pacing (a test hook) the polls follow each other at once.
    if (!PacingOff()) WaitMilliseconds(kWaitMilliseconds);
    // The close check is repeated after each wait, so closing the window ends the loop within one
    // poll.
    if (WaitingWindowClosed()) return false;
  }
}

void QuitAfterReport() {
  // With the step count at its limit, no further event command runs this frame, and scene -1 makes
  // the frame loop return.
  gCommandStepCount = kCommandStepLimit;
  gSceneNumber = -1;
}

}  // namespace

void InstallErrorReport() {
  SetErrorReportHandler(ShowErrorReport);
  SetLocationTextHandler(ComposeProcessingLocationText);
}

void SelectDebugFont() {
  (void)ChangeDefaultFont(TranslateTextUtf8(u"Meiryo"), -1);
  (void)SetDefaultFontSize(11);
  (void)SetDefaultFontType(2);
  (void)SetDefaultFontThickness(5);
}

void ShowErrorReport(std::string line1, std::string line2, std::string line3, bool flush) {
  if (gStopInterpreters != 0 || gSceneNumber <= 0) return;
  (void)EnableMaskScreen(0);
  // Pending saves are written before any other step, so they are kept even when the report takes
  // the quit path.
  if (flush) (void)FlushSaveFiles();
  RemoveGameFolder(line1, line2, line3);
  // The error log gets the lines even when the program is ending, because this comes before the
  // quit check.
  for (const std::string_view line :
       {std::string_view(line1), std::string_view(line2), std::string_view(line3), kRuleLine}) {
    AppendErrorLog(line);
  }
  // When the program is ending, there is no box, no debug-log entry and no wait.
  if (IsEndingForDisplayChange() || gSceneNumber == -1) {
    QuitAfterReport();
    return;
  }

  DrawReportBox(line1, line2, line3);
  AppendToDebugLog(line1, line2, line3);
  // Unlike the debug log, these lines are joined by LF alone.
  gLastErrorText = line1 + "\n" + line2 + "\n" + line3;
  UpdateDebugWindow();

  if (!WaitForConfirmation()) {
    QuitAfterReport();
    return;
  }
  (void)SetDefaultFontSize(gGameSystem.BaseFontSize);
}
