/*
 * Holds the tween rule, the colour decoding and the state helpers for one picture. Reset clears a
 * picture but keeps its loaded resources and some carried state. TickTimer counts the tween down
 * by the frame period. TakeTweenFromValues reads the current targets and tweenLeft, so it takes
 * the values from before a caller overwrites them.
 */
#include "pictures/picture.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "common/game_setup.h"

int TweenInt(int target, int from, int left, int length) {
  const long long l = std::max(left, 0);
  const long long n = std::max(length, 1);
  // The product is worked in 64 bits so it cannot overflow. For example, target 100, from 0, left
  // 3 and length 4 give 100 + (3 * -100) / 4 = 25.
  return static_cast<int>(target + l * (static_cast<long long>(from) - target) / n);
}

double TweenReal(double target, double from, int left, int length) {
  const double l = std::max(left, 0);
  const double n = std::max(length, 1);
  return target + l * (from - target) / n;
}

int TwiceSaturated(int value) {
  // For example, a value of 2000000000 gives INT_MAX instead of wrapping.
  return static_cast<int>(
      std::clamp(2LL * value, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX)));
}

PictureColour DecodeColourArgument(int value) {
  // (percent - 100) * 2.55 as exact decimals: 200 % stores 255, not 254.
  const auto channel = [](int percent) { return (percent - 100) * 255 / 100; };
  return {channel(value / 65536), channel((value % 65536) / 256), channel(value % 256)};
}

int EffectColourLevel(int packed, int channel) {
  switch (channel) {
    case 0:
      return packed / 65536;
    case 1:
      return (packed % 65536) / 256;
    default:
      return packed % 256;
  }
}

// Fields are moved out and back around the default assignment; delayedCommands is not kept, so it
// ends empty.
void Picture::Reset() {
  TextDrawer keptDrawer = std::move(textDrawer);
  std::string keptLoaded = std::move(loadedName);
  std::string keptSource = std::move(sourceName);
  std::vector<int> keptCells = std::move(cells);
  auto keptTexts = std::move(delayedTexts);
  auto keptFilters = std::move(filters);
  std::vector<int> keptUnfiltered = std::move(unfilteredCells);
  const auto keptCornerXFrom = cornerXFrom;
  const auto keptCornerYFrom = cornerYFrom;
  const auto keptDrawnX = drawnCornerX;
  const auto keptDrawnY = drawnCornerY;
  const int keptVolume = movieVolume;
  const int keptSpeed = movieSpeed;
  *this = Picture{};
  textDrawer = std::move(keptDrawer);
  loadedName = std::move(keptLoaded);
  sourceName = std::move(keptSource);
  cells = std::move(keptCells);
  delayedTexts = std::move(keptTexts);
  filters = std::move(keptFilters);
  unfilteredCells = std::move(keptUnfiltered);
  cornerXFrom = keptCornerXFrom;
  cornerYFrom = keptCornerYFrom;
  drawnCornerX = keptDrawnX;
  drawnCornerY = keptDrawnY;
  movieVolume = keptVolume;
  movieSpeed = keptSpeed;
}

void Picture::TickTimer() {
  // Subtracting in 64 bits keeps a very negative tweenLeft from overflowing. For example, left 1
  // with a frame period of 2 rests at -1.
  const long long left = static_cast<long long>(tweenLeft) - gFramePeriod;
  tweenLeft = left < 0 ? -1 : static_cast<int>(left);
}

void TakeTweenFromValues(Picture& p, unsigned parts) {
  const bool position = (parts & kTweenFromPosition) != 0;
  const bool corners = (parts & kTweenFromCorners) != 0;
  // No tween is running, so every from-value is the current value; the opacity is taken whatever
  // the parts are.
  if (p.tweenLeft < 1) {
    if (position) {
      p.xFrom = p.x;
      p.yFrom = p.y;
    }
    if (corners) {
      p.cornerXFrom = p.cornerX;
      p.cornerYFrom = p.cornerY;
    }
    p.opacityFrom = p.opacity;
    p.zoomXFrom = p.zoomX;
    p.zoomYFrom = p.zoomY;
    p.angleFrom = p.angle;
    p.colourRFrom = p.colourR;
    p.colourGFrom = p.colourG;
    p.colourBFrom = p.colourB;
    return;
  }
  const int l = p.tweenLeft;
  const int n = p.tweenLength;
  if (position) {
    // For example, with left 5 of 10 going from 0 to 100, xFrom becomes 50; trunc drops the
    // fraction.
    p.xFrom = std::trunc(TweenReal(p.x, p.xFrom, l, n));
    p.yFrom = std::trunc(TweenReal(p.y, p.yFrom, l, n));
  }
  if (corners) {
    for (std::size_t i = 0; i < 4; ++i) {
      p.cornerXFrom[i] = std::trunc(TweenReal(p.cornerX[i], p.cornerXFrom[i], l, n));
      p.cornerYFrom[i] = std::trunc(TweenReal(p.cornerY[i], p.cornerYFrom[i], l, n));
    }
  }
  // Without this flag, opacityFrom keeps its previous value.
  if ((parts & kTweenFromRunningOpacity) != 0) {
    p.opacityFrom = TweenInt(p.opacity, p.opacityFrom, l, n);
  }
  p.zoomXFrom = TweenReal(p.zoomX, p.zoomXFrom, l, n);
  p.zoomYFrom = TweenReal(p.zoomY, p.zoomYFrom, l, n);
  // Whole steps truncate the quotient, reals truncate the sum. For example, target 10, from 0,
  // left 1 and length 3 give 7 as whole steps but 6 as reals.
  p.angleFrom = (parts & kTweenFromAngleInWholeSteps) != 0
                    ? TweenInt(p.angle, p.angleFrom, l, n)
                    : static_cast<int>(TweenReal(p.angle, p.angleFrom, l, n));
  p.colourRFrom = TweenInt(p.colourR, p.colourRFrom, l, n);
  p.colourGFrom = TweenInt(p.colourG, p.colourGFrom, l, n);
  p.colourBFrom = TweenInt(p.colourB, p.colourBFrom, l, n);
}
