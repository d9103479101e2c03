/*
 * Draws the loading screen through the one LoadingScreen that DrawLoadingScreen keeps for the
 * whole process, where Draw sends each value to loading the images, releasing them or drawing one
 * frame. LoadImages builds each path from gDataFolder and a name in gBasicInfo.texts, expands
 * "<RANDn>" with randomValue_ and strips "<LIGHT>". It gathers every missing file into one message
 * and shows it before returning. DrawFrame erases the target, stretches the base image by
 * gWindowScale, draws the revealed part of the gauge, lays the fade shade over them and presents
 * the screen. The random value is drawn on the first Draw and drawn again at each release, so each
 * load between two releases uses the same value.
 */
#include "shell/loading_screen.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <string_view>

#include "catalogue/message_catalogue.h"
#include "common/coded_text.h"
#include "common/game_setup.h"
#include "common/string_utils.h"
#include "data/basic_info.h"
#include "platform/drawing/draw_graph.h"
#include "platform/drawing/draw_state.h"
#include "platform/drawing/shapes.h"
#include "platform/images/graphs.h"
#include "platform/system/clock.h"
#include "platform/system/crt_random.h"
#include "platform/text/fonts.h"
#include "platform/text/format.h"
#include "platform/text/text_drawing.h"
#include "platform/window/messages.h"
#include "platform/window/present.h"
#include "shell/run_control.h"
#include "shell/screenshot_hook.h"

namespace {

constexpr int kBaseImageText = 9;
constexpr int kGaugeImageText = 10;
constexpr int kGaugeXValue = 19;
constexpr int kGaugeYValue = 20;
constexpr int kFadeOption = 33;
constexpr int kFadeInBit = 1;
constexpr int kFadeOutBit = 2;
constexpr std::string_view kRandomToken = "<RAND";
constexpr std::string_view kLightToken = "<LIGHT>";
// The message naming missing images.
constexpr int kMessageFontSize = 14;
constexpr int kMessageX = 10;
constexpr int kMessageY = 120;
constexpr int kMessageMilliseconds = 1500;
// One step of a fade: about a frame at 60 per second.
constexpr int kLoadingFrameMilliseconds = 16;

// The number at the start of `text` as C's atoi reads it (leading blanks, a
// sign, digits), saturated instead of overflowing.
int LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Capping at INT_MAX + 1 keeps the 64-bit sum from overflowing on long digit runs and still
    // lets "-2147483648" come out as INT_MIN; "99999999999" stops at 2147483648 and returns
    // INT_MAX.
    if (value > INT_MAX) value = static_cast<std::int64_t>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  // Only a positive value can be past INT_MAX here, because a negated one is at least -(INT_MAX +
  // 1), which is INT_MIN.
  if (value > INT_MAX) return INT_MAX;
  return static_cast<int>(value);
}

// Loads one image; a missing one adds its line (as the game names it) to the
// message.
int LoadImage(const std::string& path, const std::string& name, std::string& message, int& width,
              int& height) {
  const int image = LoadGraphFromFile(path);
  // The message names the file as the game data wrote it, not the expanded path, and each entry is
  // followed by a blank line.
  if (image == -1) {
    message += FormatText(TranslateTextUtf8(u"%s が見つかりません"), {name});
    message += "\r\n\r\n";
    return -1;
  }
  (void)QueryGraphSize(image, &width, &height);
  return image;
}

// The message, one line under the other (the text drawing lays out one line).
void ShowMessage(const std::string& message) {
  (void)SetDefaultFontSize(kMessageFontSize);
  const std::uint32_t white = MakeColorValue(255, 255, 255);
  std::size_t start = 0;
  // "<=" gives one more pass after a trailing newline, and that pass draws nothing because its
  // text is empty. Empty lines still advance `line`, so "A\r\n\r\nB" draws A at y 120 and B at y
  // 148.
  for (int line = 0; start <= message.size(); ++line) {
    std::size_t end = message.find('\n', start);
    if (end == std::string::npos) end = message.size();
    std::string_view text(message.data() + start, end - start);
    if (text.ends_with('\r')) text.remove_suffix(1);
    if (!text.empty()) {
      (void)DrawTextWithDefaultFont(kMessageX, kMessageY + line * kMessageFontSize, text, white, 0);
    }
    start = end + 1;
  }
  // Drawing reaches the window only when the screen is shown.
  (void)PresentScreen();
  // The message stays on screen for 1.5 s unless pacing is off.
  if (!PacingOff()) WaitMilliseconds(kMessageMilliseconds);
}

// Covers the whole screen with black at the given alpha, from 0 for clear to 255 for opaque.
void FillBlack(int alpha) {
  (void)SetBlendModeForDrawing(1, alpha);
  (void)DrawRectangleShape(0, 0, gScreenWidth, gScreenHeight, MakeColorValue(0, 0, 0), 1);
}

}  // namespace

// Each pass handles the first "<RAND" and replaces every copy of that exact token, so repeated
// tokens get the same number. With randomValue 7, "bg<RAND3>.png" gives 1 + 7 % 3 = 2, which makes
// "bg2.png". Characters after the digits stay part of the token, so "<RAND3x>" is replaced whole.
std::string ExpandRandomTokens(std::string path, int randomValue) {
  for (;;) {
    const int start = FindInCodedText(path, kRandomToken, 0);
    if (start < 0) return path;
    const std::size_t first = static_cast<std::size_t>(start);
    const std::size_t close = path.find('>', first + kRandomToken.size());
    if (close == std::string::npos) return path;
    const int n = LeadingNumber(std::string_view(path).substr(first + kRandomToken.size()));
    if (n < 1) return path;
    const std::string token = path.substr(first, close - first + 1);
    path = ReplaceAll(std::move(path), token, IntToText(1 + randomValue % n));
  }
}

void LoadingScreen::Draw(int value) {
  // The value is drawn on the first call, so a load that comes before any release still has one.
  if (!randomDrawn_) {
    randomValue_ = CrtRand();
    randomDrawn_ = true;
  }
  // The two command values are checked before the frame range, because neither falls inside it.
  if (value == kLoadLoadingImages) {
    LoadImages();
  } else if (value == kReleaseLoadingImages) {
    ReleaseImages();
  } else if (value >= -100 && value <= 199) {
    DrawFrame(value);
  }
}

void LoadingScreen::LoadImages() {
  std::string message;
  const std::string& baseName = gBasicInfo.texts[kBaseImageText];
  if (!baseName.empty()) {
    // Only the base name goes through "<RANDn>" expansion.
    const std::string path = ExpandRandomTokens(gDataFolder + baseName, randomValue_);
    baseImage_ = LoadImage(path, baseName, message, baseWidth_, baseHeight_);
  }
  const std::string& gaugeName = gBasicInfo.texts[kGaugeImageText];
  if (!gaugeName.empty()) {
    std::string path = gDataFolder + gaugeName;
    if (path.find(kLightToken) != std::string::npos) {
      // additiveGauge_ is never cleared, not here and not at release, so one "<LIGHT>" gauge makes
      // every later gauge additive.
      additiveGauge_ = true;
      path = ReplaceAll(std::move(path), kLightToken, "");
    }
    gaugeImage_ = LoadImage(path, gaugeName, message, gaugeWidth_, gaugeHeight_);
  }
  if (!message.empty()) ShowMessage(message);
}

void LoadingScreen::ReleaseImages() {
  // Reseeds the CRT generator from the tick count, so the next load gets a fresh value.
  CrtSrand(GetTickCount());
  randomValue_ = CrtRand();
  if (baseImage_ != -1) {
    (void)ReleaseLibraryHandle(baseImage_);
    baseImage_ = -1;
  }
  // Only the gauge's size is zeroed. The base size is kept, but it is read only while baseImage_
  // is a valid handle.
  if (gaugeImage_ != -1) {
    (void)ReleaseLibraryHandle(gaugeImage_);
    gaugeImage_ = -1;
    gaugeWidth_ = 0;
    gaugeHeight_ = 0;
  }
}

void LoadingScreen::DrawFrame(int value) const {
  const int scale = gWindowScale;
  (void)EraseDrawTarget();
  (void)SetBlendModeForDrawing(1, 255);
  if (baseImage_ != -1) {
    (void)DrawGraphStretched(0, 0, baseWidth_ * scale, baseHeight_ * scale, baseImage_, 1);
  }
  // Fade-in values, which are negative, draw the base image without any gauge.
  if (value >= 0 && gaugeImage_ != -1) {
    (void)SetBlendModeForDrawing(additiveGauge_ ? 2 : 1, 255);
    const int x = gBasicInfo.values[kGaugeXValue];
    const int y = gBasicInfo.values[kGaugeYValue];
    // The gauge shows `value` per cent of its width from the left edge: at 50 with a 200-pixel
    // gauge, source columns 0 to 100 are stretched to (x, y) through (x + 100, y + height), each
    // times the scale.
    const int width = value * gaugeWidth_ / 100;
    (void)DrawGraphPartStretched(x * scale, y * scale, (x + width) * scale,
                                 (y + gaugeHeight_) * scale, 0, 0, width, gaugeHeight_, gaugeImage_,
                                 1);
  }
  const int fades = gBasicInfo.options[kFadeOption];
  // -100 gives alpha 255, which is full black, and -50 gives 127, so the shade thins as the value
  // rises toward 0.
  if (value < 0 && (fades & kFadeInBit) != 0) FillBlack(-value * 255 / 100);
  // 101 gives alpha 2 and 199 gives 252, so the screen darkens toward the end of the fade-out.
  if (value > 100 && (fades & kFadeOutBit) != 0) FillBlack((value - 100) * 255 / 100);
  (void)PresentScreen();
  NoteLoadingFrameShown();
}

void DrawLoadingScreen(int value) {
  // Being static, the instance keeps its image handles and random value from one call to the next.
  static LoadingScreen screen;
  screen.Draw(value);
}

void WaitLoadingFrame() {
  if (!PacingOff()) WaitMilliseconds(kLoadingFrameMilliseconds);
}
