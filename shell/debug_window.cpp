/*
 * Manages the debug window beside the main window. CreateDebugWindow opens the platform surface
 * with its texts and routes dialog messages to it. UpdateDebugWindow copies the log's tail into
 * it. OnSurfaceAction turns the close box into DestroyDebugWindow and the button into
 * SaveDebugLog. The gDebugWindow flag and gDebugLogText are shared through common/debug_log.h, and
 * MainWindowHook separately follows maximising and restoring of the main window.
 */
#include "shell/debug_window.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "catalogue/message_catalogue.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "common/string_utils.h"
#include "common/text_encoding.h"
#include "platform/system/open_program.h"
#include "platform/window/debug_window_surface.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"
#include "presentation/text_codes.h"
#include "shell/error_log.h"

int gWindowMaximized = 0;

namespace {

constexpr const char* kDebugLogFile = "DebugLog.txt";
constexpr int kDisplayMargin = 200;
constexpr int kMainWindowGap = 2;

// Any action other than close is taken as the save button.
void OnSurfaceAction(DebugSurfaceAction action) {
  if (action == DebugSurfaceAction::kClose) {
    DestroyDebugWindow();
    return;
  }
  // The save's notice waits for a key; the game must answer meanwhile even
  // though the click made the debug window the active one.
  SetRunWhileInactive(1);
  SaveDebugLog();
  // Puts back the configured setting once the save and its notice are done.
  SetRunWhileInactive(gRunWhileInactive);
}

}  // namespace

int DebugWindowX(int mainRight, const ScreenRect& display) {
  // The window goes at most 200 short of the display's right edge. With a display right edge of
  // 1920, a main right of 800 gives 802 and a main right of 1800 gives 1720.
  if (display == ScreenRect{}) return mainRight + kMainWindowGap;
  return std::min(mainRight + kMainWindowGap, display.right - kDisplayMargin);
}

void CreateDebugWindow() {
  gMainWindow = GetMainWindow();
  const ScreenRect main = GetMainWindowFrameRect();
  DebugSurfaceTexts texts;
  texts.caption = "デバッグウィンドウ";
  texts.label = " F3:デバッグウィンドウ切換";
  texts.button = "ログ保存";
  OpenDebugSurface(texts, {DebugWindowX(main.right, gDisplayRect), main.top}, OnSurfaceAction);
  // Dialog messages are routed to the surface while it is open; DestroyDebugWindow routes them to
  // nullptr again.
  SetDialogForMessages(GetDebugSurfaceWindow());
  gDebugLogText.clear();
  // The mark asks for a refresh, which shows the emptied log.
  gDebugWindowDirty = 1;
  gDebugWindow = 1;
}

void DestroyDebugWindow() {
  gDebugWindow = 0;
  CloseDebugSurface();
  SetDialogForMessages(nullptr);
}

void UpdateDebugWindow() {
  if (gDebugWindow == 1 && IsDebugSurfaceOpen()) {
    std::string_view tail = gDebugLogText;
    // A log of 2500 bytes loses its first 500, so the last 2000 show.
    if (tail.size() > static_cast<std::size_t>(kDebugWindowTextBytes)) {
      tail.remove_prefix(tail.size() - kDebugWindowTextBytes);
    }
    SetDebugSurfaceText(CodePageToUtf8(UnescapeBackslashCodes(tail), GameLocale()));
  }
  // The mark is cleared even when the window is closed, so the refresh request does not linger.
  gDebugWindowDirty = 0;
}

void SaveDebugLog() {
  std::string text = gDebugLogText;
  // Again from the start until none is left, so "\r\r\n" ends as "\n" too.
  while (text.find("\r\n") != std::string::npos) text = ReplaceAll(text, "\r\n", "\n");
  text = UnescapeBackslashCodes(text);
  // When the write fails, the file is neither opened nor reported.
  if (!ShowWriteError(text, kDebugLogFile)) return;
  (void)OpenWithAssociatedProgram(kDebugLogFile);
  ReportError(TranslateTextUtf8(u"デバッグウィンドウの内容をDebugLog.txtにセーブしました"), "", "",
              true);
}

std::intptr_t MainWindowHook(void* /*window*/, unsigned message, std::uintptr_t w,
                             std::intptr_t /*l*/) {
  if (message == kWindowMessageSysCommand) {
    // All other messages and commands are ignored; the hook always returns 0.
    if (w == kSysCommandRestore) gWindowMaximized = 0;
    if (w == kSysCommandMaximize) gWindowMaximized = 1;
  }
  return 0;
}
