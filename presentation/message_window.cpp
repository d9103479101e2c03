// The message window: the pending message typed out at the window's base
// point, the next-page cursor while it waits for the player.
#include <algorithm>
#include <string>

#include "common/app_state.h"
#include "common/game_setup.h"
#include "common/graphic_cache.h"
#include "common/input_state.h"
#include "common/settings_file.h"
#include "data/basic_info.h"
#include "platform/drawing/draw_graph.h"
#include "platform/drawing/draw_state.h"
#include "platform/images/graphs.h"
#include "presentation/game_system_state.h"
#include "presentation/message_windows.h"

namespace {

constexpr int kCursorFrameUpdates = 5;
// From this data version on the message's open delay is the one the message
// command took, not the current setting.
constexpr int kOwnOpenDelayVersion = 315;

int DataVersion() { return gBasicInfo.values[kValueDataVersion]; }

// A press of this frame that moves a message on: decide, cancel, or the left
// button when the mouse works the windows.
bool MovesOn() {
  return gInput.decidePressed != 0 || gInput.cancelPressed != 0 ||
         (gGameSystem.MouseForWindows == 1 && gInput.mouseLeftPressed != 0);
}

}  // namespace

MessageWindow::MessageWindow() { LoadSkin(); }

MessageWindow::~MessageWindow() {
  if (cursorImage != -1) (void)ReleaseLibraryHandle(cursorImage);
}

void MessageWindow::LoadSkin() {
  if (cursorImage != -1) (void)ReleaseLibraryHandle(cursorImage);
  cursorImage = -1;
  open = 0;
  cursorVisible = 0;
  placed = 0;
  openDelay = 0;
  const WindowImageEntry entry = ReadWindowImageEntry(0);
  cursorFrames = entry.frames;
  cursorImage = LoadDividedGraphic(1, 1, nullptr, 0, entry.file);
  hasCursor = cursorImage != -1 ? 1 : 0;
  drawer.MarkColoursDirty();
  (void)QueryGraphSize(cursorImage, &cursorWidth, &cursorHeight);
  cursorCounter = 0;
}

void MessageWindow::Update() {
  gAppState.messageState2 = 0;
  gAppState.messageState1 = open != 0 ? 1 : 0;
  cursorCounter = (cursorCounter + 1) % (kCursorFrameUpdates * cursorFrames);
  if (openDelay > 0) {
    if (--openDelay == 0) Place();
    return;
  }
  drawer.AdvanceTyping();
  if (open != 0) {
    if (gAppState.messageWithChoices == 0 && gAppState.messageState3 != 0) {
      Close();
      return;
    }
    if (drawer.stopped != 0) {
      cursorVisible = 1;
      if (MovesOn()) drawer.stopped = 0;
      return;
    }
    if (!drawer.IsAllShown()) return;
    gAppState.messageState2 = 1;
    cursorVisible = 1;
    if (gAppState.messageWithChoices == 0) {
      if (MovesOn()) {
        Close();
        return;
      }
      if (drawer.autoClose != 0) Close();
    } else {
      cursorVisible = 0;
      if (gAppState.messageFlag2 != 0) Close();
    }
    return;
  }
  if (!gAppState.pendingMessage.empty()) {
    open = 1;
    gAppState.windowShown = 1;
    Prepare();
    Place();
    placed = 1;
  } else if (placed != 0) {
    placed = 0;
    gAppState.windowShown = 0;
  }
}

void MessageWindow::Prepare() {
  // A speed of 0 or below would never type the text out, and the player
  // cannot skip typing: the event would wait for ever.
  drawer.typingSpeed = std::max(1, gGameSystem.MessageSpeed);
  if (!gAppState.pendingMessage.empty()) {
    // Emptied so that the same text shown again types again.
    drawer.lastSourceText.clear();
    drawer.sourceText = gAppState.pendingMessage;
  }
  openDelay =
      DataVersion() >= kOwnOpenDelayVersion ? gAppState.messageTextValue : gGameSystem.MessageWait;
  DrawMessageText(drawer, 1.0, 1.0, 0, 0.0);
}

void MessageWindow::Place() {
  const int scale = gWindowScale;
  drawer.baseX =
      static_cast<float>(gGameSystem.MessageWindowX == -1 ? (gScreenWidth / 2) / 20
                                                          : gGameSystem.MessageWindowX * scale);
  drawer.baseY = static_cast<float>(gGameSystem.MessageWindowY == -1
                                        ? static_cast<int>(gScreenHeight * 9.5 / 15)
                                        : gGameSystem.MessageWindowY * scale);
  placed = 1;
}

void MessageWindow::Draw() {
  if (hasCursor != 0 && cursorVisible != 0 && cursorImage != -1) {
    if (gSoftMode != 0) {
      (void)SetBlendModeForDrawing(1, 254);
    } else {
      (void)SetBlendModeForDrawing(0, 255);
    }
    const int cell = cursorHeight / cursorFrames;
    const int frame = cursorCounter / kCursorFrameUpdates;
    const int sourceY = frame * cell;
    const int x = gGameSystem.PauseCursorX - cursorWidth / 2;
    const bool automatic = gGameSystem.MessageWindowY == -1;
    const int y =
        std::max(0, automatic ? static_cast<int>(gScreenHeight * 14.2 / 15)
                              : std::min(static_cast<int>(gScreenHeight * 14.5 / 15),
                                         gGameSystem.MessageWindowY + gGameSystem.PauseCursorY));
    const int k = gWindowScale;
    if (k <= 1) {
      (void)DrawGraphPart(x, y, 0, sourceY, cursorWidth, cell, cursorImage, 1);
    } else {
      const int piece = CreateSubGraph(0, sourceY, cursorWidth, cell, cursorImage);
      int y1 = y * k;
      int y2 = y * k + (cursorHeight * k) / cursorFrames;
      if (automatic) {
        // The top follows the screen height, the bottom the tile size.
        y1 = static_cast<int>(gScreenHeight * 14.2 / 15);
        y2 = (cell + static_cast<int>(14.2 * gTileSize)) * k;
      }
      (void)DrawGraphStretched(x * k, y1, (x + cursorWidth) * k, y2, piece, 1);
      (void)ReleaseLibraryHandle(piece);
    }
  }
  if (openDelay <= 0) {
    (void)SetBlendModeForDrawing(0, 255);
    DrawMessageText(drawer, 1.0, 1.0, 1, 0.0);
  }
}

void MessageWindow::Close() {
  cursorVisible = 0;
  drawer.sourceText.clear();
  open = 0;
  if (gAppState.messageWaitKind != -1) gAppState.ReleaseMessageWaiter();
  gAppState.pendingMessage.clear();
  gAppState.messageState3 = 0;
  gAppState.SetMessageWaiter(-1, nullptr);
  gAppState.windowShown = 0;
  gAppState.messageWithChoices = 0;
  gAppState.messageFlag2 = 0;
}
