// The choice window: the pending choice lines in a nine-piece frame, with a
// pulsing nine-piece cursor on the selected line.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "common/graphic_cache.h"
#include "common/input_state.h"
#include "data/basic_info.h"
#include "platform/drawing/draw_graph.h"
#include "platform/drawing/draw_state.h"
#include "platform/images/graphs.h"
#include "presentation/game_system_state.h"
#include "presentation/message_windows.h"
#include "presentation/sound_manager.h"

namespace {

constexpr int kCursorFrameUpdates = 5;
constexpr int kBlinkPeriod = 140;
// From this data version on the frame and items follow the choice margins.
constexpr int kMarginVersion = 230;
constexpr int kChoiceLeft = 98;
constexpr int kChoiceRight = 99;
constexpr int kChoiceClosed = 100;

int DataVersion() { return gBasicInfo.values[kValueDataVersion]; }

// Nine pieces from pieces[first] stretched over the unscaled rectangle:
// corners at their piece size, edges along one axis, the centre over the
// rest. A rectangle smaller than two corners mirrors the stretched pieces.
void DrawNineSlice(const std::vector<int>& pieces, std::size_t first, ChoiceWindow::Rect rect,
                   int pieceWidth, int pieceHeight) {
  // Lists too short for a full nine-piece set, such as one holding only the whole image, draw
  // nothing.
  if (pieces.size() < first + 9) return;
  // The rectangle is in unscaled game pixels; every grid line is multiplied by the window scale k,
  // so with k = 2 a left edge of 10 and piece width 8 give grid lines at 20 and 36.
  const int k = std::max(1, gWindowScale);
  const int xs[4] = {rect.left * k, (rect.left + pieceWidth) * k, (rect.right - pieceWidth) * k,
                     rect.right * k};
  const int ys[4] = {rect.top * k, (rect.top + pieceHeight) * k, (rect.bottom - pieceHeight) * k,
                     rect.bottom * k};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const int piece = pieces[first + static_cast<std::size_t>(row * 3 + column)];
      (void)DrawGraphStretched(xs[column], ys[row], xs[column + 1], ys[row + 1], piece, 1);
    }
  }
}

// Releases every handle in the list and empties it, so a second call does nothing.
void ReleaseAll(std::vector<int>& handles) {
  for (const int handle : handles) (void)ReleaseLibraryHandle(handle);
  handles.clear();
}

}  // namespace

ChoiceWindow::ChoiceWindow() {
  drawer.choiceMode = 1;
  cursorFrames = 1;
  LoadSkin();
}

ChoiceWindow::~ChoiceWindow() { ReleaseSkin(); }

void ChoiceWindow::ReleaseSkin() {
  // The whole cursor image is the first of its pieces; it is released once.
  if (cursorLoaded != 0 && cursorPieces.empty()) (void)ReleaseLibraryHandle(cursorImage);
  cursorLoaded = 0;
  cursorImage = -1;
  ReleaseAll(framePieces);
  ReleaseAll(cursorPieces);
}

// Reloads both skins from the window image entries: entry 1 is the frame cut 3 × 3, entry 2 is the
// cursor cut 3 wide and 3 × frames high, one 3 × 3 block per animation frame.
void ChoiceWindow::LoadSkin() {
  ReleaseSkin();
  const std::string frameName = ReadWindowImageEntry(1).file;
  const WindowImageEntry cursorEntry = ReadWindowImageEntry(2);
  const std::string& cursorName = cursorEntry.file;
  cursorFrames = cursorEntry.frames;
  int width = 0;
  int height = 0;
  const int frame = LoadDividedGraphic(3, 3, &framePieces, 0, frameName);
  frameLoaded = frame != -1 ? 1 : 0;
  framePieceWidth = framePieceHeight = 0;
  if (frameLoaded != 0) {
    (void)QueryGraphSize(frame, &width, &height);
    // Piece sizes are a third of the image, rounded down; a 48 × 48 frame gives 16 × 16 corners.
    framePieceWidth = width / 3;
    framePieceHeight = height / 3;
  }
  cursorImage = LoadDividedGraphic(3, 3 * cursorFrames, &cursorPieces, 0, cursorName);
  cursorLoaded = cursorImage != -1 ? 1 : 0;
  cursorPieceWidth = cursorPieceHeight = 0;
  if (cursorLoaded != 0) {
    (void)QueryGraphSize(cursorImage, &width, &height);
    cursorPieceWidth = width / 3;
    // Example: a 48 × 96 cursor with 2 frames gives 16 × 16 pieces; 48 × 4 with 2 frames gives 4 /
    // 6 = 0, which the next check catches.
    cursorPieceHeight = height / (3 * cursorFrames);
    if (cursorPieceHeight == 0) {
      ReportError(
          TranslateTextUtf8(u"システムデータベース タイプ10「ウィンドウ画像」、データ2の"),
          TranslateTextUtf8(u"選択肢カーソル指定の「縦分割数」が[画像サイズ/3]を超えています！"),
          TranslateTextUtf8(u"「縦分割数」を減らしてください。一部環境でゲームが強制終了"
                            u"する可能性があります。"));
      // No piece of height 0 is ever cut or drawn.
      cursorLoaded = 0;
    }
  }
  // When cutting produced no pieces the whole image is kept as the sole entry, so ReleaseAll still
  // frees it; DrawNineSlice then draws nothing from that one-element list.
  if (cursorPieces.empty() && cursorImage != -1) cursorPieces.push_back(cursorImage);
  if (framePieces.empty() && frame != -1) framePieces.push_back(frame);
}

// A line counts as shown only when both line lists reach the index and its height is non-zero.
bool ChoiceWindow::LineShown(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < drawer.lineTops.size() &&
         static_cast<std::size_t>(index) < drawer.lineHeights.size() &&
         drawer.lineHeights[static_cast<std::size_t>(index)] != 0;
}

// Moves the selection by step with wrap-around, then skips hidden lines, giving up after count
// tries. Example: count 3, selected 0, step -1: ((-1 % 3) + 3) % 3 = 2.
void ChoiceWindow::Step(int step) {
  const int count = gAppState.choiceCount;
  if (count < 1) return;
  const auto next = [&](int from) { return ((from + step) % count + count) % count; };
  selected = next(selected);
  for (int n = 0; n < count && !LineShown(selected); ++n) selected = next(selected);
}

void ChoiceWindow::Update() {
  // Phase climbs by 3 modulo 140, so brightness runs 255 at phase 0 down to 185 at phase 70 and
  // back up, a triangle wave.
  blinkPhase = (blinkPhase + 3) % kBlinkPeriod;
  cursorBrightness = std::abs(blinkPhase - kBlinkPeriod / 2) + 185;
  fadeCountdown -= 1;
  // The counter runs over 5 updates per cursor frame; Draw divides it by 5 to pick the frame.
  cursorCounter = (cursorCounter + 1) % (kCursorFrameUpdates * cursorFrames);
  // A message shown with the choices is still typing.
  if (gAppState.messageWithChoices != gAppState.messageState2) {
    gAppState.lastChoiceIndex = -1;
    return;
  }
  if (openDelay > 0) {
    // The delay runs down three times faster once the window is fully opaque.
    openDelay -= alpha == 255 ? 3 : 1;
    return;
  }
  drawer.AdvanceTyping();
  if (shown != 0 && frameShown != 0) {
    // Fades in by 64 per update (0, 64, 128, 192, 255) and, once hidden with the countdown
    // expired, fades out by 60 down to 0.
    alpha = std::min(alpha + 64, 255);
  } else if (fadeCountdown <= 0) {
    alpha = std::max(alpha - 60, 0);
  }
  if (open != 0) {
    if (!drawer.IsAllShown()) return;
    // choiceCancelKind of -1 means cancel is not allowed, so the cancel key and right mouse button
    // are ignored.
    const int cancelIndex = gAppState.choiceCancelKind;
    const int options = gAppState.choiceOption;
    if (gAppState.choiceCloseRequest != 0) {
      // Option bit 4 makes a forced close report kChoiceClosed (delivered as 102) instead of the
      // current selection.
      if ((options & 4) != 0) selected = kChoiceClosed;
      Close();
      return;
    }
    // Up (8) moves one line back and down (2) one line forward.
    if (gInput.dir4Repeat == 8 || gInput.dir4Repeat == 2) {
      Step(gInput.dir4Repeat == 8 ? -1 : 1);
      PlaySystemSe(gGameSystem.ChoiceCursorSeId);
    }
    // Several of these may fire in one update: the first close delivers, the
    // later ones find nobody waiting.
    if (gInput.decidePressed != 0) {
      Close();
      PlaySystemSe(gGameSystem.ChoiceDecideSeId);
    }
    if (cancelIndex != -1 && gInput.cancelPressed != 0) {
      selected = cancelIndex;
      Close();
      PlaySystemSe(gGameSystem.ChoiceCancelSeId);
    }
    // Option bits 1 and 2 let left and right close the window with kChoiceLeft and kChoiceRight.
    if ((options & 1) != 0 && gInput.leftPressed != 0) {
      selected = kChoiceLeft;
      Close();
      PlaySystemSe(gGameSystem.ChoiceCancelSeId);
    }
    if ((options & 2) != 0 && gInput.rightPressed != 0) {
      selected = kChoiceRight;
      Close();
      PlaySystemSe(gGameSystem.ChoiceCancelSeId);
    }
    if (gGameSystem.MouseForWindows == 1) {
      for (int i = 0; i < gAppState.choiceCount; ++i) {
        if (!LineShown(i)) continue;
        const Rect item = ItemRect(i);
        // The pointer must be strictly inside an item rectangle; the first shown line that
        // contains it becomes the selection.
        if (gInput.mouseX > item.left && gInput.mouseX < item.right && gInput.mouseY > item.top &&
            gInput.mouseY < item.bottom) {
          selected = i;
          break;
        }
      }
      // A left click decides the current selection whether or not the pointer is over a line.
      if (gInput.mouseLeftPressed != 0) {
        Close();
        PlaySystemSe(gGameSystem.ChoiceDecideSeId);
      }
      if (gInput.mouseRightPressed != 0 && cancelIndex != -1) {
        selected = cancelIndex;
        Close();
        PlaySystemSe(gGameSystem.ChoiceCancelSeId);
      }
    }
    // While open, the current selection is published every update; -1 is published while closed or
    // while a message is still typing.
    gAppState.lastChoiceIndex = selected;
    return;
  }
  // A newly pending choice opens the window, with a 4-update delay that Prepare may replace by the
  // message wait.
  if (!gAppState.pendingChoice.empty()) {
    open = 1;
    gAppState.windowShown = 1;
    shown = 1;
    gAppState.choicesShown = 1;
    openDelay = 4;
    Prepare();
    // Choices without a line closed at once; nothing is to be shown.
    if (open != 0) Place();
    return;
  }
  if (shown != 0) {
    shown = 0;
    gAppState.choicesShown = 0;
    gAppState.windowShown = 0;
  }
  gAppState.lastChoiceIndex = -1;
}

void ChoiceWindow::Prepare() {
  const int count = gAppState.choiceCount;
  // The stored initial position is clamped into the line range and consumed, so later choices
  // start at 0 unless it is set again.
  selected = std::clamp(gGameSystem.InitialChoicePosition, 0, std::max(count - 1, 0));
  gGameSystem.InitialChoicePosition = 0;
  if (gAppState.messageWithChoices != 0) openDelay = gGameSystem.MessageWait;
  if (!gAppState.pendingChoice.empty()) {
    drawer.lastSourceText.clear();
    drawer.sourceText = gAppState.pendingChoice;
  }
  // Choices do not type: the reset of this pass shows them whole.
  drawer.instantAtReset = 1;
  DrawMessageText(drawer, 1.0, 1.0, 0, 0.0);
  // A count below 1 has no line to move over (and nothing to wrap by).
  if (drawer.lineTops.empty() || count < 1) {
    selected = gAppState.choiceCancelKind;
    Close();
    gAppState.lastChoiceIndex = selected;
    return;
  }
  // Moves forward to the first shown line, wrapping, at most count steps.
  for (int n = 0; n < count && !LineShown(selected); ++n) selected = (selected + 1) % count;
  // Window size is the widest line by the bottom of the last line (its top plus its height); older
  // data versions add 26 in each direction for the frame.
  windowWidth = drawer.lineWidths.empty()
                    ? 0
                    : *std::max_element(drawer.lineWidths.begin(), drawer.lineWidths.end());
  const std::size_t last = drawer.lineTops.size() - 1;
  windowHeight =
      drawer.lineTops[last] + (last < drawer.lineHeights.size() ? drawer.lineHeights[last] : 0);
  if (DataVersion() < kMarginVersion) {
    windowWidth += 26;
    windowHeight += 26;
  }
}

void ChoiceWindow::Place() {
  if (gGameSystem.ChoiceWindowShown == 0) {
    frameShown = 0;
    alpha = 0;
  } else if (gGameSystem.ChoiceWindowShown == 1) {
    frameShown = 1;
  }
  const int k = std::max(1, gWindowScale);
  // X centres the window on ChoiceWindowX, or on 10 tiles when that is -1; Y is ChoiceWindowY as
  // the top edge, or centres on 170 / k when it is -1.
  windowX = (gGameSystem.ChoiceWindowX == -1 ? 10 * gTileSize : gGameSystem.ChoiceWindowX) -
            windowWidth / 2;
  windowY =
      gGameSystem.ChoiceWindowY == -1 ? 170 / k - windowHeight / 2 : gGameSystem.ChoiceWindowY;
  if (DataVersion() >= kMarginVersion) {
    drawer.baseX = static_cast<float>(windowX * k);
    drawer.baseY = static_cast<float>((windowY + gGameSystem.ChoiceMarginY) * k);
  } else {
    // Older data insets the text by 4/10 of a tile plus 2: 14 pixels with 32-pixel tiles.
    const int m = (4 * gTileSize) / 10 + 2;
    drawer.baseX = static_cast<float>((windowX + m) * k);
    drawer.baseY = static_cast<float>((windowY + m) * k);
  }
  shown = 1;
  gAppState.choicesShown = 1;
}

ChoiceWindow::Rect ChoiceWindow::ItemRect(int index) const {
  const auto at = [&](const std::vector<int>& list) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size()
               ? list[static_cast<std::size_t>(index)]
               : 0;
  };
  const int top = at(drawer.lineTops);
  const int height = at(drawer.lineHeights);
  const int k = std::max(1, gWindowScale);
  Rect rect;
  if (DataVersion() >= kMarginVersion) {
    // The item rectangle spreads at most 4 pixels past the text, divided by the scale, and 3 / k
    // rows above and below: 3 at k = 1, 1 at k = 2, 0 from k = 4.
    const int marginX = std::min(gGameSystem.ChoiceMarginX, 4) / k;
    const int marginY = gGameSystem.ChoiceMarginY;
    rect.left = windowX - marginX;
    rect.right = windowX + windowWidth + marginX;
    rect.top = windowY - 3 / k + top + marginY;
    rect.bottom = windowY + top + height + 3 / k + marginY;
    return rect;
  }
  const int t = gTileSize;
  const int q = (4 * t) / 10;
  const int r = (2 * t) / 10;
  int a = 6;
  int b = -9;
  int c = 1;
  // Older data uses fixed offsets per tile size. With 32-pixel tiles q = 12 and r = 6, so left =
  // windowX + 10, right = windowX + width - 9, top = windowY + 12 + line top.
  if (t == 32) {
    a = 1, b = 3, c = 0;
  } else if (t == 40) {
    a = 1, b = 13, c = 0;
  } else if (t == 48) {
    a = -4, b = 21, c = 0;
  }
  rect.left = windowX - 9 + r + q + a;
  rect.right = windowX + windowWidth - q + b;
  rect.top = windowY + q + top + c;
  rect.bottom = windowY + 3 + q + top + height;
  return rect;
}

ChoiceWindow::Rect ChoiceWindow::FrameRect() const {
  Rect rect;
  rect.top = windowY;
  if (DataVersion() >= kMarginVersion) {
    // Newer data surrounds the text with the margins: X margin on both sides, Y margin twice added
    // below the top.
    rect.left = windowX - gGameSystem.ChoiceMarginX;
    rect.right = windowX + windowWidth + gGameSystem.ChoiceMarginX;
    rect.bottom = windowY + 2 * gGameSystem.ChoiceMarginY + windowHeight;
    return rect;
  }
  rect.left = windowX;
  // Older data widens and heightens the frame by fixed amounts per tile size; any tile size not
  // listed takes the default branch, which shrinks it.
  switch (gTileSize) {
    case 48:
      rect.right = windowX + windowWidth + 16;
      rect.bottom = windowY + windowHeight + 12;
      break;
    case 40: {
      const int version = DataVersion();
      rect.right = windowX + windowWidth + 13;
      // Only data versions 228 and 229 get 8 more rows with 40-pixel tiles.
      rect.bottom = windowY + windowHeight + 2 + (version == 228 || version == 229 ? 8 : 0);
      break;
    }
    case 32:
      rect.right = windowX + windowWidth + 3;
      rect.bottom = windowY + windowHeight + 2;
      break;
    default:
      rect.left = windowX - 1;
      rect.right = windowX + windowWidth - 8;
      rect.bottom = windowY + windowHeight - 10;
      break;
  }
  return rect;
}

void ChoiceWindow::Draw() {
  if (shown == 0) return;
  if (alpha != 0 && frameLoaded != 0) {
    if (alpha == 255) {
      (void)SetBlendModeForDrawing(0, 255);
    } else {
      (void)SetBlendModeForDrawing(1, alpha);
    }
    DrawNineSlice(framePieces, 1, FrameRect(), framePieceWidth, framePieceHeight);
  }
  // The cursor is drawn only over a fully opaque frame, or when no frame is shown, so it never
  // shows through a half-faded one.
  if ((frameShown == 0 || alpha == 255) && selected >= 0 && cursorLoaded != 0) {
    (void)SetBlendModeForDrawing(gGameSystem.ChoiceCursorAdditive + 1, cursorBrightness);
    // The clamp keeps the frame index inside the loaded frames if cursorFrames changed since the
    // counter was last wrapped.
    const int frame = std::clamp(cursorCounter / kCursorFrameUpdates, 0, cursorFrames - 1);
    DrawNineSlice(cursorPieces, 1 + 9 * static_cast<std::size_t>(frame), ItemRect(selected),
                  cursorPieceWidth, cursorPieceHeight);
  }
  (void)SetBlendModeForDrawing(0, 255);
  // Text appears only after the open delay has run out, though the frame may already be fading in.
  if (openDelay <= 0) DrawMessageText(drawer, 1.0, 1.0, 1, 0.0);
}

void ChoiceWindow::Close() {
  drawer.sourceText.clear();
  open = 0;
  shown = 0;
  gAppState.choicesShown = 0;
  if (gAppState.choiceTargetSlot != -1) gAppState.DeliverChoice(selected + 2);
  gAppState.pendingChoice.clear();
  gAppState.SetChoiceTarget(-1, nullptr);
  gAppState.windowShown = 0;
  gAppState.choiceCloseRequest = 0;
  gAppState.messageState3 = 0;
  fadeCountdown = 0;
  alpha = 0;
  // Records whether these choices came with a message.
  gAppState.messageFlag2 = gAppState.messageWithChoices != 0 ? 1 : 0;
}
