/*
 * Keeps every window setting in one static record that outlives the SDL window, so setters called
 * before CreateMainWindow only store values, and setters called afterwards store and apply them at
 * once. CreateMainWindow builds the window from that record, and DestroyMainWindow drops the
 * window but keeps the settings for the next one. Window events flow back through
 * HandleMainWindowEvent: a user's resize rewrites the stored rates, focus changes update gActive,
 * and maximise or restore requests pass through ReportMaximized, which forwards each change of
 * state to the message hook once.
 */
#include "platform/window/window.h"

#include <SDL.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/drawing/back_screen.h"
#include "platform/window/messages.h"
#include "platform/window/messages_internal.h"
#include "platform/window/sdl_video.h"
#include "platform/window/window_internal.h"

namespace {

// Only kBorderlessStyle changes anything (see IsBordered); every other style value, this one
// included, gives a framed window.
constexpr int kFramedStyle = 7;
constexpr int kBorderlessStyle = 2;
// Upper bound on either window side, however large the rate.
constexpr int kMaxWindowSide = 16384;
constexpr int kIconSize = 32;

// Settings survive DestroyMainWindow, so a recreated window comes back with the same title, rates,
// mode and cursor state.
struct WindowSettings {
  std::string title;
  bool iconWanted = false;
  int frameStyle = kFramedStyle;
  double scaleX = 1.0;
  double scaleY = 1.0;
  bool resizable = false;
  // resizeFit and stretchSecond are stored here but nothing in this file reads them.
  int resizeFit = 0;
  bool nearestFilter = true;
  int stretchSecond = 0;
  bool windowed = true;
  // In screen pixels; nullopt means the cursor is not confined.
  std::optional<ScreenRect> cursorClip;
  bool cursorShown = true;
};

WindowSettings gSettings;
SDL_Window* gWindow = nullptr;
bool gActive = false;
// The maximised state last reported to the message hook, so that our own
// request and the window system's echo of it reach the hook once.
bool gReportedMaximized = false;

bool IsBordered() { return gSettings.frameStyle != kBorderlessStyle; }

bool IsFullScreen() {
  return gWindow != nullptr && (SDL_GetWindowFlags(gWindow) & SDL_WINDOW_FULLSCREEN) != 0;
}

// Floors side × rate and keeps the result in 1..kMaxWindowSide; a NaN product fails the >= test
// and also gives 1. Examples: 640 × 1.5 = 960; 640 × 0.001 = 0.64 → 1; 640 × 100 = 64000 → 16384.
int ScaledSide(int side, double rate) {
  const double scaled = std::floor(side * rate);
  if (!(scaled >= 1.0)) return 1;
  return scaled > kMaxWindowSide ? kMaxWindowSide : static_cast<int>(scaled);
}

// Until the back screen has a size, windows are sized as if it were 640 × 480.
int ScreenWidth() { return BackScreen().Width() > 0 ? BackScreen().Width() : 640; }
int ScreenHeight() { return BackScreen().Height() > 0 ? BackScreen().Height() : 480; }

void ApplyWindowSize() {
  if (gWindow == nullptr) return;
  SDL_SetWindowSize(gWindow, ScaledSide(ScreenWidth(), gSettings.scaleX),
                    ScaledSide(ScreenHeight(), gSettings.scaleY));
}

// A plain built-in icon: a rounded dark square with a light "Z".
void ApplyIcon() {
  if (gWindow == nullptr || !gSettings.iconWanted) return;
  // ARGB8888 pixels; the value 0 leaves the four 2 × 2 corners fully transparent.
  std::array<std::uint32_t, std::size_t{kIconSize} * kIconSize> pixels{};
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      const bool corner = (x < 2 || x > kIconSize - 3) && (y < 2 || y > kIconSize - 3);
      const bool bar = (y >= 6 && y < 10) || (y >= 22 && y < 26);
      const int diagonal = (kIconSize - 1 - y) - x;
      const bool stroke = y >= 10 && y < 22 && diagonal >= -2 && diagonal <= 2;
      const bool inside = x >= 6 && x < 26;
      std::uint32_t colour = 0xFF203060;
      if (corner) colour = 0;
      if (inside && (bar || stroke)) colour = 0xFFF0F0F0;
      pixels[static_cast<std::size_t>(y) * kIconSize + x] = colour;
    }
  }
  // The surface only borrows the local array, which is why it is freed before this function
  // returns.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kIconSize, kIconSize, 32,
                                                         kIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(gWindow, icon);
  SDL_FreeSurface(icon);
}

void ApplyCursorClip() {
  if (gWindow == nullptr) return;
  const std::optional<ScreenRect>& clip = gSettings.cursorClip;
  if (!clip) {
    SDL_SetWindowMouseRect(gWindow, nullptr);
    return;
  }
  const ScreenPoint origin = GetClientOrigin();
  // SDL expects window-relative coordinates, so the screen rectangle is moved by the client
  // origin: clip (100, 50)–(400, 300) with origin (80, 40) becomes x 20, y 10, 300 × 250.
  const SDL_Rect rect{clip->left - origin.x, clip->top - origin.y, clip->right - clip->left,
                      clip->bottom - clip->top};
  SDL_SetWindowMouseRect(gWindow, &rect);
}

void ApplyCursorShown() {
  // Before video starts the call is skipped; CreateMainWindow applies the stored flag later.
  if (IsSdlVideoRunning()) SDL_ShowCursor(gSettings.cursorShown ? SDL_ENABLE : SDL_DISABLE);
}

void ReportMaximized(bool maximized) {
  // Repeats of the current state are dropped, so MaximizeMainWindow followed by SDL's MAXIMIZED
  // event calls the hook once.
  if (gReportedMaximized == maximized) return;
  gReportedMaximized = maximized;
  CallWindowMessageHook(maximized ? kSysCommandMaximize : kSysCommandRestore);
}

// A user's resize of a window changes the rates, so that the window stays
// back screen × rate. Sizes that the rates already give keep them exactly
// (1.001 stays 1.001 although the window is 640 wide). The window's current
// size counts, not the event's: an event queued before a switch out of full
// screen still carries the full-screen size.
void TakeRatesFromWindowSize() {
  if (gWindow == nullptr || !gSettings.windowed || IsFullScreen()) return;
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(gWindow, &width, &height);
  if (width <= 0 || height <= 0) return;
  // Example: rate 1.001 on a 640 screen gives floor(640.64) = 640, so a 640-wide window leaves
  // 1.001 untouched instead of replacing it with exactly 1.0.
  if (width == ScaledSide(ScreenWidth(), gSettings.scaleX) &&
      height == ScaledSide(ScreenHeight(), gSettings.scaleY)) {
    return;
  }
  // Example: a 640 × 480 screen resized to 960 × 720 gives rates 1.5 and 1.5.
  gSettings.scaleX = static_cast<double>(width) / ScreenWidth();
  gSettings.scaleY = static_cast<double>(height) / ScreenHeight();
}

}  // namespace

void SetWindowTitle(std::string_view utf8) {
  // The title is rebuilt every few frames in test play; skip unchanged ones.
  if (gWindow != nullptr && utf8 == gSettings.title) return;
  gSettings.title.assign(utf8);
  if (gWindow != nullptr) SDL_SetWindowTitle(gWindow, gSettings.title.c_str());
}

std::string GetWindowTitle() { return gSettings.title; }

// The id is ignored; the wish is stored so a later CreateMainWindow also sets the icon.
void SetWindowIconResource(int /*resource_id*/) {
  gSettings.iconWanted = true;
  ApplyIcon();
}

void SetWindowFrameStyle(int style) {
  gSettings.frameStyle = style;
  if (gWindow != nullptr) SDL_SetWindowBordered(gWindow, IsBordered() ? SDL_TRUE : SDL_FALSE);
}

int GetWindowFrameStyle() { return gSettings.frameStyle; }

int SetWindowScale(double x_rate, double y_rate) {
  // NaN fails the > test, so NaN and infinite x rates are refused, and the stored rates then stay
  // unchanged.
  if (!(x_rate > 0.0) || !std::isfinite(x_rate)) return -1;
  gSettings.scaleX = x_rate;
  gSettings.scaleY = (y_rate > 0.0 && std::isfinite(y_rate)) ? y_rate : x_rate;
  // In full screen only the rates change; ChangeWindowMode applies them when the window becomes a
  // window again.
  if (!IsFullScreen()) ApplyWindowSize();
  return 0;
}

WindowScale GetWindowScale() { return {gSettings.scaleX, gSettings.scaleY}; }

void SetWindowResizable(int flag, int fit) {
  gSettings.resizable = flag != 0;
  gSettings.resizeFit = fit;
  if (gWindow != nullptr) {
    SDL_SetWindowResizable(gWindow, gSettings.resizable ? SDL_TRUE : SDL_FALSE);
  }
}

void SetScreenStretchFilter(int filter, int second) {
  gSettings.nearestFilter = filter != 0;
  gSettings.stretchSecond = second;
  RepaintMainWindow();
}

int ChangeWindowMode(int windowed) {
  gSettings.windowed = windowed != 0;
  if (gWindow == nullptr) return 0;
  // Full screen uses the desktop's mode rather than a mode change, so the window covers the
  // desktop at its resolution.
  const Uint32 mode = gSettings.windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (SDL_SetWindowFullscreen(gWindow, mode) != 0) return -1;
  // Not every window system gives the window its size back on leaving.
  if (gSettings.windowed) ApplyWindowSize();
  RepaintMainWindow();
  return 0;
}

int GetWindowMode() { return gSettings.windowed ? 1 : 0; }

ScreenPoint QueryWindowPosition() {
  if (gWindow == nullptr) return {};
  ScreenPoint position = GetClientOrigin();
  int top = 0;
  int left = 0;
  // If SDL cannot report the borders, the client origin is returned unchanged.
  if (SDL_GetWindowBordersSize(gWindow, &top, &left, nullptr, nullptr) == 0) {
    position.x -= left;
    position.y -= top;
  }
  return position;
}

void MoveMainWindow(int x, int y) {
  if (gWindow == nullptr) return;
  int top = 0;
  int left = 0;
  // Mirrors QueryWindowPosition: the frame position given is turned into a client position by
  // adding the borders, or by adding nothing when they are unknown.
  if (SDL_GetWindowBordersSize(gWindow, &top, &left, nullptr, nullptr) != 0) {
    top = 0;
    left = 0;
  }
  SDL_SetWindowPosition(gWindow, x + left, y + top);
}

ScreenPoint GetClientOrigin() {
  if (gWindow == nullptr) return {};
  ScreenPoint origin;
  SDL_GetWindowPosition(gWindow, &origin.x, &origin.y);
  return origin;
}

void* GetMainWindow() { return gWindow; }

int IsWindowActive() { return gWindow != nullptr && gActive ? 1 : 0; }

void MaximizeMainWindow() {
  if (gWindow == nullptr) return;
  // The hook is told before SDL acts, so it sees the command before the window system's echo,
  // which ReportMaximized then drops.
  ReportMaximized(true);
  SDL_MaximizeWindow(gWindow);
}

void RestoreMainWindow() {
  if (gWindow == nullptr) return;
  ReportMaximized(false);
  SDL_RestoreWindow(gWindow);
}

void ClipCursor(std::optional<ScreenRect> rect) {
  // A rectangle with no width or height is treated as no confinement at all.
  if (rect && (rect->right <= rect->left || rect->bottom <= rect->top)) rect.reset();
  gSettings.cursorClip = rect;
  ApplyCursorClip();
}

std::optional<ScreenRect> GetCursorClip() { return gSettings.cursorClip; }

void SetMouseCursorVisible(int flag) {
  gSettings.cursorShown = flag != 0;
  ApplyCursorShown();
}

bool IsMouseCursorShown() { return gSettings.cursorShown; }

SDL_Window* MainSdlWindow() { return gWindow; }

bool CreateMainWindow() {
  // Calling again while a window exists changes nothing and reports success.
  if (gWindow != nullptr) return true;
  Uint32 flags = SDL_WINDOW_SHOWN;
  if (!IsBordered()) flags |= SDL_WINDOW_BORDERLESS;
  if (gSettings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (!gSettings.windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // The window is centred on the display that the displays code chooses.
  const int display = ResolveChosenDisplay();
  gWindow = SDL_CreateWindow(gSettings.title.c_str(), SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                             SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                             ScaledSide(ScreenWidth(), gSettings.scaleX),
                             ScaledSide(ScreenHeight(), gSettings.scaleY), flags);
  if (gWindow == nullptr) return false;
  const Uint32 actual = SDL_GetWindowFlags(gWindow);
  // A headless window never receives the focus, and nothing competes for it.
  gActive = IsHeadlessVideo() || (actual & SDL_WINDOW_INPUT_FOCUS) != 0;
  // Starts the de-duplication from the window's real state, so the first real change still reaches
  // the hook.
  gReportedMaximized = (actual & SDL_WINDOW_MAXIMIZED) != 0;
  ApplyIcon();
  ApplyCursorClip();
  ApplyCursorShown();
  return true;
}

void DestroyMainWindow() {
  if (gWindow == nullptr) return;
  // The presented frame is dropped before the window it was drawn for goes away.
  ForgetPresentedFrame();
  SDL_DestroyWindow(gWindow);
  gWindow = nullptr;
  gActive = false;
  gReportedMaximized = false;
}

void HandleMainWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      gActive = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      gActive = false;
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      ReportMaximized(true);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      ReportMaximized(false);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // Rates are taken from the window first so that the repaint letterboxes into the new size.
      TakeRatesFromWindowSize();
      RepaintMainWindow();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      RepaintMainWindow();
      break;
    default:
      break;
  }
}

void ApplyScreenModeToWindow() {
  // In full screen the window keeps the desktop size and only the letterbox changes.
  if (!IsFullScreen()) ApplyWindowSize();
  RepaintMainWindow();
}

bool IsStretchFilterNearest() { return gSettings.nearestFilter; }
