/*
 * Reacts once per poll to the function keys recorded in gInput. Each key acts only when its
 * pressed flag is set, and most also require test play or a nonzero option of the basic
 * information. Several keys can act in one call, in the fixed order of HandleFunctionKeys. F11 in
 * test play without Shift, and F12, set gStopInterpreters. The frame step reads that flag to end
 * its frame after the update phase and to reinitialise on the next one.
 */
#include "shell/function_keys.h"

#include <initializer_list>
#include <string_view>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/game_setup.h"
#include "common/input_state.h"
#include "common/settings_file.h"
#include "data/basic_info.h"
#include "interpreter/event_interpreter.h"
#include "pictures/picture_list.h"
#include "platform/drawing/draw_state.h"
#include "platform/drawing/shapes.h"
#include "platform/input/keyboard.h"
#include "platform/text/fonts.h"
#include "platform/text/text_drawing.h"
#include "platform/window/present.h"
#include "platform/window/window.h"
#include "presentation/font_cache.h"
#include "presentation/game_system_state.h"
#include "save/net_download.h"
#include "save/save_manager.h"
#include "shell/debug_window.h"
#include "shell/frame_loop.h"
#include "shell/graphic_cache.h"
#include "shell/info_screens.h"
#include "shell/save_services.h"
#include "shell/screen_setup.h"
#include "shell/screenshot.h"
#include "shell/selected_text_copy.h"
#include "shell/window_keys.h"
#include "world/map_state.h"

namespace {

// These are option indices read through SignedOption on gBasicInfo. A nonzero value enables the
// key that goes with the index.
constexpr int kWindowSizeOption = 22;
constexpr int kFrameSkipOption = 23;
constexpr int kInfoLineOption = 24;
constexpr int kFullScreenOption = 25;
constexpr int kResetOption = 26;
constexpr int kScreenshotOption = 27;
// This is the index into input.keyEnabled that must hold 1 before the platform snapshot key
// counts.
constexpr int kPrintScreenKey = 0xB7;
constexpr int kReloadNoticeX = 50;

bool Option(int n) { return SignedOption(gBasicInfo, n) != 0; }

// The game screen, whole scaled pixels only.
void FillGameScreenBlack() {
  (void)DrawRectangleShape(0, 0, gScreenWidth / gWindowScale * gWindowScale,
                           gScreenHeight / gWindowScale * gWindowScale, MakeColorValue(0, 0, 0), 1);
}

// Dims the game screen with black at alpha 180 and presents the notice lines before the reload.
// The reload can take a while, so the notice is already on screen while it runs.
void ReloadTestPlayDataWithNotice() {
  (void)SetBlendModeForDrawing(1, 180);
  (void)SetDefaultFontSize(10);
  FillGameScreenBlack();
  (void)SetBlendModeForDrawing(0, 255);
  // Each line's text is a catalogue key passed through TranslateTextUtf8. Each line is drawn at x
  // kReloadNoticeX and at its own y.
  struct Line {
    int y;
    std::u16string_view key;
  };
  for (const Line& line :
       std::initializer_list<Line>{{150,
                                    u"【注意】テストプレイ時はShiftを押しながらF11で全画面化になり"
                                    u"ます（【非テストプレイ時】"
                                    u"ならF11だけで全画面化です！）"},
                                   {168, u"・マップファイル"},
                                   {186, u"・タイルセット設定"},
                                   {204, u"・ユーザデータベース・システムデータベース"},
                                   {222, u"・コモンイベント"},
                                   {249, u"以上のファイルを最新版に更新しています。"},
                                   {294, u"※可変データベースは更新されませんのでご注意下さい。"}}) {
    (void)DrawTextWithDefaultFont(kReloadNoticeX, line.y, TranslateTextUtf8(line.key),
                                  MakeColorValue(200, 200, 255));
  }
  (void)PresentScreen();
  // The reload starts the main interpreter afresh, while its command that
  // reported may still read its arguments: it keeps pointing at that
  // command, in the interpreter's own copy of the list, which stays.
  const EventCommand* reporting = gMainInterpreter.currentCommand;
  SetRunningRecordsAside();
  ReloadTestPlayData();
  gMainInterpreter.currentCommand = reporting;
  // The stop makes the current frame end after its update phase. It also makes the next frame step
  // run ReinitialiseAfterStop before anything else.
  gStopInterpreters = 1;
  gAppState.clearScreenRequest = 1;
  (void)SetDefaultFontSize(gGameSystem.BaseFontSize);
}

void ResetToTitle() {
  gTitleReturnKind = 1;
  FillGameScreenBlack();
  (void)PresentScreen();
  AbortDownload();
  ReleaseAllGraphics();
  ResetFontCache();
  // The report this key answers may come from a picture's own command.
  SetPicturesAside();
  gPictureList.Reset(true);
  LoadIconList();
  // In the game scene's table, entry 0 returns at once, so the game frame loop is no longer
  // dispatched.
  gSceneNumber = 0;
  gStopInterpreters = 1;
}

// Either the held flag from input polling is set, or the snapshot key is down now. For the second
// case, GetAsyncKeyState must set its high bit and keyEnabled must allow the key.
bool ScreenshotKeyDown() {
  const InputState& input = gInput;
  if (input.printKeyHeld != 0) return true;
  return (GetAsyncKeyState(kVirtualKeySnapshot) & 0x8000) != 0 &&
         input.keyEnabled[kPrintScreenKey] == 1;
}

}  // namespace

// Always returns -1, whichever keys acted.
int HandleFunctionKeys() {
  const InputState& input = gInput;
  if (gSelectedTextToClipboard == 1 && input.f2Pressed != 0) CopySelectedTextToClipboard();
  if (gTestPlay != 0 && input.f3Pressed != 0) {
    if (gDebugWindow == 0) {
      CreateDebugWindow();
    } else {
      DestroyDebugWindow();
    }
  }
  if (input.f4Pressed != 0 && Option(kWindowSizeOption)) ChangeWindowSize();
  // Cycles the frame-skip level 0, 1, 2, 0. For example, level 2 gives (2 + 1) % 3 = 0.
  if (input.f5Pressed != 0 && Option(kFrameSkipOption)) SetFrameSkipLevel((gFrameSkip + 1) % 3);
  // The remainder keeps the sign of the dividend: -10 gives -1, -1 gives 0.
  if (input.f8Pressed != 0 && Option(kInfoLineOption)) gTitleInfoMode = (gTitleInfoMode + 1) % 2;
  if (gTestPlay != 0 && input.f7Pressed != 0) ShowPictureList();
  if (input.f9Pressed != 0 && gAppState.cursorLockAvailable != 0) {
    // Toggles the cursor lock: cursorLockOn 1 gives 0, and 0 gives 1.
    ClipCursorToWindow(1 - gAppState.cursorLockOn);
    // This value is set after the F8 step of this call has already run. The next F8 press turns it
    // into -1.
    gTitleInfoMode = -10;
  }
  // In test play this runs on the same F9 press as the cursor toggle above, so one press can do
  // both.
  if (gTestPlay != 0 && input.f9Pressed != 0) ShowVariableList(true);
  // Outside test play, F11 switches the screen mode only when option 25 allows it. In test play,
  // Shift+F11 switches the mode and F11 alone reloads the data.
  if (input.f11Pressed != 0) {
    if (gTestPlay == 0) {
      if (Option(kFullScreenOption)) SwitchFullScreen();
    } else if (input.shiftHeld != 0) {
      SwitchFullScreen();
    } else {
      ReloadTestPlayDataWithNotice();
    }
  }
  if (input.f12Pressed != 0 && gF12ResetEnabled != 0 && Option(kResetOption)) ResetToTitle();
  // This runs on every call, whether or not any key was pressed.
  RestoreFullScreenAfterWindowsKey();
  // A screenshot needs four things: an active window, screenshots enabled, option 27 set and the
  // screenshot key down.
  if (IsWindowActive() != 0 && gScreenShotEnabled != 0 && Option(kScreenshotOption) &&
      ScreenshotKeyDown()) {
    TakeScreenshot();
  }
  return -1;
}
