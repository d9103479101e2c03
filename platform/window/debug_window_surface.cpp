/*
 * Shows a separate SDL window with scrollable read-only text, a label and one push button, all
 * painted in software. All state sits in gSurface. OpenDebugSurface fills it and creates the
 * window, SetDebugSurfaceText splits and measures the text, and each change ends in Paint. Paint
 * redraws the whole client area into pixels and copies it to the window surface.
 * HandleSurfaceEvent is registered as an SDL event observer while the window exists and turns
 * clicks and wheel turns into scrolling or a button action for the handler. CloseDebugSurface, or
 * the platform end hook, destroys the window and resets every field.
 */
#include "platform/window/debug_window_surface.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/system/platform.h"
#include "platform/text/font_engine.h"
#include "platform/text/text_layout.h"
#include "platform/window/sdl_event_observers.h"
#include "platform/window/window_internal.h"

namespace {

// Layout in client pixels. The text area with its border and scroll bars
// fills the top; the label and the button share the strip below it.
constexpr int kAreaBottom = 439;
constexpr int kBarSize = 16;
// Both bars stop one pixel short of the area's right and bottom edges, which leaves room for the
// frame PaintClient draws.
constexpr int kVBarLeft = kDebugSurfaceWidth - 1 - kBarSize;
constexpr int kHBarTop = kAreaBottom - 1 - kBarSize;
constexpr int kTextLeft = 3;
constexpr int kTextTop = 2;
constexpr int kFontSize = 11;
constexpr int kLineHeight = 13;
// With kHBarTop at 439 - 1 - 16 = 422, this is (422 - 2) / 13, or 32 whole lines; a partly visible
// line may follow them.
constexpr int kVisibleLines = (kHBarTop - kTextTop) / kLineHeight;
constexpr int kVisibleWidth = kVBarLeft - kTextLeft;
constexpr ScreenRect kLabelRect{0, 444, 141, 472};
constexpr ScreenRect kButtonRect{141, 445, 197, 474};
constexpr int kWheelLines = 3;
constexpr int kWheelPixels = 24;
constexpr int kMinThumb = 8;
constexpr int kGlyphCacheCapacity = 170;

// Colours are ARGB with full alpha, because Paint copies the pixels as ARGB8888.
constexpr std::uint32_t kFaceColour = 0xFFF0F0F0;
constexpr std::uint32_t kAreaColour = 0xFFFFFFFF;
constexpr std::uint32_t kInkColour = 0xFF000000;
constexpr std::uint32_t kShadowColour = 0xFFA0A0A0;
constexpr std::uint32_t kDarkColour = 0xFF696969;
constexpr std::uint32_t kLightColour = 0xFFFFFFFF;
constexpr std::uint32_t kTrackColour = 0xFFE8E8E8;
constexpr std::uint32_t kThumbColour = 0xFFC0C0C0;
constexpr std::uint32_t kPressedColour = 0xFFD8D8D8;

struct Surface {
  bool open = false;
  DebugSurfaceTexts texts;
  DebugSurfaceHandler handler = nullptr;
  ScreenPoint position;
  SDL_Window* window = nullptr;
  std::string text;
  std::vector<std::string> lines;
  // This stays 0 while no window exists, since MeasureLines only measures when there is one.
  int widest = 0;  // pixels of the widest line
  // firstLine counts lines from the top and scrollX counts pixels from the left; ClampScroll keeps
  // them within MaxFirstLine and MaxScrollX.
  int firstLine = 0;
  int scrollX = 0;
  bool buttonPressed = false;
  // Owned here, not a handle: the game's font resets must not reach it.
  std::unique_ptr<FontInstance> font;
  // Holds kDebugSurfaceWidth by kDebugSurfaceHeight ARGB pixels, row by row, and is rebuilt by
  // every PaintClient.
  std::vector<std::uint32_t> pixels;
};

Surface gSurface;

bool Inside(const ScreenRect& rect, int x, int y) {
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

int MaxFirstLine() { return std::max(0, static_cast<int>(gSurface.lines.size()) - kVisibleLines); }
int MaxScrollX() { return std::max(0, gSurface.widest - kVisibleWidth); }

void ClampScroll() {
  gSurface.firstLine = std::clamp(gSurface.firstLine, 0, MaxFirstLine());
  gSurface.scrollX = std::clamp(gSurface.scrollX, 0, MaxScrollX());
}

// Made on first use; nullptr when no face can be opened.
FontInstance* SurfaceFont() {
  // Creation is tried again on each call while it fails, so every caller must handle nullptr.
  if (gSurface.font == nullptr) {
    FontSpec spec;
    spec.size = kFontSize;
    spec.type = 2;  // anti-aliased
    gSurface.font = FontInstance::Create(spec, kGlyphCacheCapacity);
  }
  return gSurface.font.get();
}

int TextWidth(std::string_view text) {
  FontInstance* font = SurfaceFont();
  return font == nullptr ? 0 : MeasureTextWidth(*font, text);
}

void MeasureLines() {
  gSurface.widest = 0;
  if (gSurface.window == nullptr) return;
  for (const std::string& line : gSurface.lines) {
    gSurface.widest = std::max(gSurface.widest, TextWidth(line));
  }
}

// --- Painting into the client pixels ---

void Fill(const ScreenRect& rect, std::uint32_t colour) {
  // Clips to the client area, so a rectangle reaching past it writes only the part inside.
  const int left = std::max(rect.left, 0);
  const int right = std::min(rect.right, kDebugSurfaceWidth);
  for (int y = std::max(rect.top, 0); y < std::min(rect.bottom, kDebugSurfaceHeight); ++y) {
    std::uint32_t* row = gSurface.pixels.data() + static_cast<std::size_t>(y) * kDebugSurfaceWidth;
    for (int x = left; x < right; ++x) row[x] = colour;
  }
}

// A one-pixel frame: `topLeft` on the top and left edges, `bottomRight` on
// the others; sunken and raised boxes differ by which is dark.
void Frame(const ScreenRect& rect, std::uint32_t topLeft, std::uint32_t bottomRight) {
  // Right and bottom are exclusive, as in Inside, so those edges sit on the last pixel inside the
  // rectangle.
  Fill({rect.left, rect.top, rect.right, rect.top + 1}, topLeft);
  Fill({rect.left, rect.top, rect.left + 1, rect.bottom}, topLeft);
  Fill({rect.left, rect.bottom - 1, rect.right, rect.bottom}, bottomRight);
  Fill({rect.right - 1, rect.top, rect.right, rect.bottom}, bottomRight);
}

std::uint32_t BlendChannel(std::uint32_t dest, std::uint32_t ink, int shift, unsigned coverage) {
  const unsigned d = (dest >> shift) & 0xFF;
  const unsigned s = (ink >> shift) & 0xFF;
  // Rounds to nearest: coverage 255 gives the ink exactly and 0 gives the destination. Ink 0 over
  // 255 at coverage 128 gives (255 * 127 + 127) / 255 = 127.
  return ((s * coverage + d * (255 - coverage) + 127) / 255) << shift;
}

// A line of text with its pen's top-left at (x, y), clipped to `clip`.
void PaintText(int x, int y, std::string_view text, std::uint32_t colour, const ScreenRect& clip) {
  FontInstance* font = SurfaceFont();
  if (font == nullptr) return;
  TextRun run;
  LayOutText(*font, text, run);
  const TextCoverage coverage = ComposeTextCoverage(run);
  const CoverageImage& ink = coverage.ink;
  // Only the ink is painted. Pixels outside clip are skipped, which keeps text off the frame, the
  // bars and the button's border.
  for (int row = 0; row < ink.height; ++row) {
    const int py = y + ink.top + row;
    if (py < clip.top || py >= clip.bottom) continue;
    std::uint32_t* dest =
        gSurface.pixels.data() + static_cast<std::size_t>(py) * kDebugSurfaceWidth;
    for (int column = 0; column < ink.width; ++column) {
      const int px = x + ink.left + column;
      const unsigned c = ink.At(column, row);
      if (px < clip.left || px >= clip.right || c == 0) continue;
      dest[px] = 0xFF000000 | BlendChannel(dest[px], colour, 16, c) |
                 BlendChannel(dest[px], colour, 8, c) | BlendChannel(dest[px], colour, 0, c);
    }
  }
}

// Thumb span along a bar of `length` pixels for a view of `visible` out of
// `total`, scrolled to `position` of `maxPosition`.
std::pair<int, int> ThumbSpan(int length, int visible, int total, int position, int maxPosition) {
  // When the whole content fits, the thumb fills the bar.
  if (total <= visible || maxPosition <= 0) return {0, length};
  // kMinThumb keeps the thumb clickable for long texts. Example: length 421, 32 visible of 100
  // lines gives size 134, and at position 34 of 68 the start is 287 * 34 / 68 = 143.
  const int size = std::max(kMinThumb, length * visible / total);
  const int start = (length - size) * position / maxPosition;
  return {start, start + size};
}

ScreenRect VerticalThumb() {
  const auto [start, end] =
      ThumbSpan(kHBarTop - 1, kVisibleLines, static_cast<int>(gSurface.lines.size()),
                gSurface.firstLine, MaxFirstLine());
  // The thumb is offset by one so it starts below the area's top frame pixel.
  return {kVBarLeft, 1 + start, kVBarLeft + kBarSize, 1 + end};
}

ScreenRect HorizontalThumb() {
  const auto [start, end] =
      ThumbSpan(kVBarLeft - 1, kVisibleWidth, gSurface.widest, gSurface.scrollX, MaxScrollX());
  return {1 + start, kHBarTop, 1 + end, kHBarTop + kBarSize};
}

void PaintClient() {
  gSurface.pixels.assign(static_cast<std::size_t>(kDebugSurfaceWidth) * kDebugSurfaceHeight,
                         kFaceColour);
  Fill({0, 0, kDebugSurfaceWidth, kAreaBottom}, kAreaColour);
  Frame({0, 0, kDebugSurfaceWidth, kAreaBottom}, kShadowColour, kLightColour);

  const ScreenRect textClip{1, 1, kVBarLeft, kHBarTop};
  // One line past the visible count is drawn so that a partly visible last line appears, cut off
  // by textClip.
  const int last =
      std::min(static_cast<int>(gSurface.lines.size()), gSurface.firstLine + kVisibleLines + 1);
  for (int i = gSurface.firstLine; i < last; ++i) {
    PaintText(kTextLeft - gSurface.scrollX, kTextTop + (i - gSurface.firstLine) * kLineHeight,
              gSurface.lines[static_cast<std::size_t>(i)], kInkColour, textClip);
  }

  Fill({kVBarLeft, 1, kVBarLeft + kBarSize, kHBarTop}, kTrackColour);
  Fill(VerticalThumb(), kThumbColour);
  Fill({1, kHBarTop, kVBarLeft, kHBarTop + kBarSize}, kTrackColour);
  Fill(HorizontalThumb(), kThumbColour);
  // This is the square where the two bars meet.
  Fill({kVBarLeft, kHBarTop, kVBarLeft + kBarSize, kHBarTop + kBarSize}, kFaceColour);

  Frame(kLabelRect, kShadowColour, kLightColour);
  // The label is centred vertically using the font size as the line's height.
  PaintText(kLabelRect.left + 2,
            kLabelRect.top + (kLabelRect.bottom - kLabelRect.top - kFontSize) / 2,
            gSurface.texts.label, kInkColour, kLabelRect);

  if (gSurface.buttonPressed) {
    Fill(kButtonRect, kPressedColour);
    Frame(kButtonRect, kDarkColour, kLightColour);
  } else {
    Frame(kButtonRect, kLightColour, kDarkColour);
  }
  const int width = TextWidth(gSurface.texts.button);
  // A pressed button moves its caption one pixel right and down.
  const int shift = gSurface.buttonPressed ? 1 : 0;
  PaintText((kButtonRect.left + kButtonRect.right - width) / 2 + shift,
            (kButtonRect.top + kButtonRect.bottom - kFontSize) / 2 + shift, gSurface.texts.button,
            kInkColour, kButtonRect);
}

void Paint() {
  if (gSurface.window == nullptr) return;
  PaintClient();
  SDL_Surface* target = SDL_GetWindowSurface(gSurface.window);
  if (target == nullptr) return;
  // A surface that must be locked but cannot be is left unpainted for this call.
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  // A window system may give a surface of another size; the corner is kept.
  const int width = std::min(target->w, kDebugSurfaceWidth);
  const int height = std::min(target->h, kDebugSurfaceHeight);
  // The source pitch is always the full width of four-byte pixels, even when fewer columns are
  // copied.
  if (width > 0 && height > 0) {
    (void)SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_ARGB8888, gSurface.pixels.data(),
                            kDebugSurfaceWidth * 4, target->format->format, target->pixels,
                            target->pitch);
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  (void)SDL_UpdateWindowSurface(gSurface.window);
}

// --- Events ---

bool IsSurfaceWindow(Uint32 windowId) {
  return gSurface.window != nullptr && windowId == SDL_GetWindowID(gSurface.window);
}

void FocusMainWindow() {
  if (SDL_Window* main = MainSdlWindow(); main != nullptr) SDL_RaiseWindow(main);
}

// Notifies the handler last: it may close the window.
void Notify(DebugSurfaceAction action) {
  if (gSurface.handler != nullptr) gSurface.handler(action);
}

void PageAt(int x, int y) {
  if (x >= kVBarLeft && y < kHBarTop) {
    const ScreenRect thumb = VerticalThumb();
    // A click above or below the thumb pages by a whole view; a click on the thumb itself, or in
    // the corner square, changes nothing.
    if (y < thumb.top) gSurface.firstLine -= kVisibleLines;
    if (y >= thumb.bottom) gSurface.firstLine += kVisibleLines;
  } else if (y >= kHBarTop && x < kVBarLeft) {
    const ScreenRect thumb = HorizontalThumb();
    if (x < thumb.left) gSurface.scrollX -= kVisibleWidth;
    if (x >= thumb.right) gSurface.scrollX += kVisibleWidth;
  }
  ClampScroll();
}

void HandleSurfaceEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      // Events for any other window, including the game's, are left alone.
      if (!IsSurfaceWindow(event.window.windowID)) return;
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        Notify(DebugSurfaceAction::kClose);
      } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                 event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        Paint();
      }
      return;
    case SDL_MOUSEBUTTONDOWN:
      // A press on the button only marks it pressed; the action waits for the release.
      if (!IsSurfaceWindow(event.button.windowID) || event.button.button != SDL_BUTTON_LEFT) return;
      if (Inside(kButtonRect, event.button.x, event.button.y)) {
        gSurface.buttonPressed = true;
      } else {
        PageAt(event.button.x, event.button.y);
      }
      Paint();
      return;
    case SDL_MOUSEBUTTONUP: {
      if (!IsSurfaceWindow(event.button.windowID) || event.button.button != SDL_BUTTON_LEFT) return;
      // A release only acts after a press on the button. Releasing off the button cancels it,
      // after the unpressed look is painted.
      if (!gSurface.buttonPressed) return;
      gSurface.buttonPressed = false;
      Paint();
      if (!Inside(kButtonRect, event.button.x, event.button.y)) return;
      // The game's own window takes the keys again, so that a report the
      // button leads to can be confirmed there.
      FocusMainWindow();
      // This is notified after painting and focusing, because once the handler returns gSurface
      // may have been reset.
      Notify(DebugSurfaceAction::kPushButton);
      return;
    }
    case SDL_MOUSEWHEEL: {
      if (!IsSurfaceWindow(event.wheel.windowID)) return;
      // A flipped wheel reports reversed values, so they are turned back. Positive y then scrolls
      // toward the first line.
      const int flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
      gSurface.firstLine -= event.wheel.y * flip * kWheelLines;
      gSurface.scrollX += event.wheel.x * flip * kWheelPixels;
      ClampScroll();
      Paint();
      return;
    }
    default:
      return;
  }
}

void DestroySurfaceWindow() {
  // The observer is removed first so that no event reaches a window being destroyed.
  RemoveSdlEventObserver(HandleSurfaceEvent);
  if (gSurface.window != nullptr) SDL_DestroyWindow(gSurface.window);
  gSurface.window = nullptr;
}

// The platform is ending: SDL's windows go with it.
void EndWithPlatform() { CloseDebugSurface(); }

void CreateSurfaceWindow() {
  // Without an initialised platform or a main window, the surface stays open with no window, and
  // Paint and MeasureLines then do nothing.
  if (!IsPlatformInitialized() || MainSdlWindow() == nullptr) return;
  gSurface.window = SDL_CreateWindow(gSurface.texts.caption.c_str(), gSurface.position.x,
                                     gSurface.position.y, kDebugSurfaceWidth, kDebugSurfaceHeight,
                                     SDL_WINDOW_HIDDEN | SDL_WINDOW_SKIP_TASKBAR);
  if (gSurface.window == nullptr) return;
  // The position names the frame; SDL places the client area.
  int top = 0;
  int left = 0;
  // The window is created hidden and moved by its border sizes so that the frame's top-left lands
  // at position, then shown. When the borders cannot be read, the client area stays at position.
  if (SDL_GetWindowBordersSize(gSurface.window, &top, &left, nullptr, nullptr) == 0) {
    SDL_SetWindowPosition(gSurface.window, gSurface.position.x + left, gSurface.position.y + top);
  }
  AddSdlEventObserver(HandleSurfaceEvent);
  RegisterPlatformEndHook(EndWithPlatform);
  SDL_ShowWindow(gSurface.window);
  Paint();
  // Focus goes back to the game's window so that showing the surface does not take the keys.
  FocusMainWindow();
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    // Each '\n' ends a line and one trailing '\r' is dropped. Example: a, CR, LF, b, LF gives "a",
    // "b" and a final empty line; empty text gives one empty line.
    std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace

void OpenDebugSurface(const DebugSurfaceTexts& texts, ScreenPoint position,
                      DebugSurfaceHandler handler) {
  // Reopening closes any earlier window first, so only one surface ever exists.
  CloseDebugSurface();
  gSurface.open = true;
  gSurface.texts = texts;
  gSurface.handler = handler;
  gSurface.position = position;
  // One empty line gives the view a line before any text is set.
  gSurface.lines.assign(1, std::string());
  CreateSurfaceWindow();
}

void CloseDebugSurface() {
  DestroySurfaceWindow();
  // Resetting also drops the owned font and clears open.
  gSurface = Surface{};
}

bool IsDebugSurfaceOpen() { return gSurface.open; }
void* GetDebugSurfaceWindow() { return gSurface.window; }
ScreenPoint GetDebugSurfacePosition() { return gSurface.position; }

void SetDebugSurfaceText(std::string_view utf8) {
  if (!gSurface.open) return;
  gSurface.text.assign(utf8);
  // The full text is kept for GetDebugSurfaceText, while the lines are what gets drawn and
  // measured.
  gSurface.lines = SplitLines(utf8);
  MeasureLines();
  // Scrolls to the end so the newest lines show; the horizontal offset is kept but clamped to the
  // new width.
  gSurface.firstLine = MaxFirstLine();
  ClampScroll();
  Paint();
}

std::string GetDebugSurfaceText() { return gSurface.text; }
int GetDebugSurfaceFirstLine() { return gSurface.firstLine; }
int GetDebugSurfaceScrollX() { return gSurface.scrollX; }
ScreenRect GetDebugSurfaceButtonRect() { return kButtonRect; }

ScreenRect GetMainWindowFrameRect() {
  SDL_Window* main = MainSdlWindow();
  if (main == nullptr) return {};
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  // The position and size are the client area's.
  SDL_GetWindowPosition(main, &x, &y);
  SDL_GetWindowSize(main, &width, &height);
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  if (SDL_GetWindowBordersSize(main, &top, &left, &bottom, &right) != 0) {
    top = left = bottom = right = 0;
  }
  // The client rectangle is widened by the borders to give the frame. When the borders cannot be
  // read, the client rectangle itself is returned.
  return {x - left, y - top, x + width + right, y + height + bottom};
}
