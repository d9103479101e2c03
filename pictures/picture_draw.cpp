// Drawing of pictures: the tween combined with the picture effects, where the
// picture lies on the screen (kept in the record for the queries), and the
// image, text, shape or nine-slice frame drawn with its blend, opacity and
// colour.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>

#include "common/game_setup.h"
#include "common/int_range.h"
#include "common/settings_file.h"
#include "pictures/picture_list.h"
#include "pictures/picture_services.h"
#include "platform/drawing/draw_graph.h"
#include "platform/drawing/draw_state.h"
#include "platform/drawing/shapes.h"
#include "platform/images/graphs.h"
#include "presentation/game_system_state.h"
#include "presentation/mask_layer.h"

namespace {

constexpr int kLayerTwoBelow = -100000;
constexpr int kLayerOneAbove = 100000;
constexpr int kRotatedXYVersion = 230;
constexpr int kScreenToneVersion = 305;
constexpr double kSoftLimitX = 20000.0;
constexpr double kSoftLimitY = 16000.0;
constexpr int kFullTurn = 3600;

// One saturating conversion of a coordinate to whole pixels.
int ToPixel(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int>(std::clamp(std::trunc(value), -1.0e9, 1.0e9));
}

int PlatformBlendMode(int blendMode) {
  // 13 and 14 have no mode of their own: they draw as 5 to 12.
  static constexpr int kModes[] = {1, 2, 3, 11, 10};
  return blendMode >= 0 && blendMode <= 4 ? kModes[blendMode] : 0;
}

double AnchorFractionX(int anchor) {
  switch (anchor) {
    case 1:
    case 5:
    case 6:
      return 0.5;
    case 3:
    case 4:
      return 1.0;
    default:
      return 0.0;
  }
}

double AnchorFractionY(int anchor) {
  switch (anchor) {
    case 1:
      return 0.5;
    case 2:
    case 4:
    case 6:
      return 1.0;
    default:
      return 0.0;
  }
}

// X - (X - XFrom) * left / length, whole numbers.
int EffectTween(int value, int from, int left, int length) {
  return static_cast<int>(value -
                          (static_cast<long long>(value) - from) * left / std::max(length, 1));
}

// The colour the effects add to one channel.
int EffectSum(const Picture& p, int channel) {
  const auto level = [channel](int packed) { return EffectColourLevel(packed, channel); };
  int sum = 0;
  if (p.flashLeft > 0) {
    sum += static_cast<int>((level(p.flashColour) - 100) * 255.0 * 2 * p.flashLeft /
                            (100.0 * std::max(p.flashLength, 1)));
  }
  if (p.pulseLeft > 0) {
    // A pulse of one frame has no half to rise over.
    const int h = p.pulseLength / 2;
    if (h >= 1) {
      const double k = (h - std::abs(static_cast<double>(p.pulseLeft) - h)) / h;
      sum += static_cast<int>((level(p.pulseColour) - 100) * 255.0 * k / 100);
    }
  }
  int tone = level(p.toneColour);
  if (p.toneLeft >= 1) {
    tone = EffectTween(tone, level(p.toneColourFrom), p.toneLeft, p.toneLength);
  }
  sum += (tone - 100) * 255 * 2 / 100;
  if (p.blinkPeriod > 0 && (p.blinkMode == 0 || p.blinkMode == 1)) {
    const double period = p.blinkPeriod;
    const double k = p.blinkMode == 0 ? std::abs(p.blinkPhase - period) : period - p.blinkPhase;
    sum += static_cast<int>((level(p.blinkColour) - 100) * 255.0 * 2 * k / (100 * period));
  }
  return sum;
}

int ShakeOffset(const Picture& p, int amplitude) {
  if (p.shakeCount <= 0) return 0;
  const long long sign = (p.shakeCount % 2) != 0 ? 1 : -1;
  const long long h = std::max(p.shakeHalfPeriod, 1);
  const long long phase = p.shakePhase;
  if (phase < h) return static_cast<int>(sign * (phase * amplitude / h));
  return static_cast<int>(sign * (amplitude - amplitude * (phase - h) / h));
}

struct Point {
  double x = 0.0;
  double y = 0.0;
};

// The screen geometry of one drawing.
struct Geometry {
  double left = 0.0, right = 0.0, top = 0.0, bottom = 0.0;
  // Turned images: the centre; string pictures: the text origin.
  Point centre;
  std::array<Point, 4> corners;  // corner mode: top-left, top-right, bottom-left, bottom-right
};

void Restore(bool nearest) {
  (void)SetBlendModeForDrawing(0, 255);
  (void)SetDrawBrightnessRgb(255, 255, 255);
  if (nearest) (void)SetTextureSampling(gSmoothDrawing);
}

void DrawGradient(const Picture& p, const Geometry& g, int scale) {
  int digits[6];
  int value = std::clamp(p.shapeParameter, 0, 999999);
  for (int i = 5; i >= 0; --i) {
    digits[i] = value % 10;
    value /= 10;
  }
  const auto channel = [&](int i) { return std::min(digits[i] * 29, 255); };
  const bool across = p.shapeKind == 4;
  const double from = across ? std::min(g.left, g.right) : std::min(g.top, g.bottom);
  const double to = across ? std::max(g.left, g.right) : std::max(g.top, g.bottom);
  const long long n = static_cast<long long>(to - from);
  if (n <= 0) return;
  const double screenEnd = (across ? gScreenWidth : gScreenHeight) / static_cast<double>(scale);
  // Only the strips on the screen: a huge shape costs no more than the screen.
  const long long first = std::max<long long>(0, static_cast<long long>(-from) - 1);
  const long long last = std::min<long long>(n, static_cast<long long>(screenEnd - from) + 1);
  for (long long i = first; i < last; ++i) {
    int rgb[3];
    for (int c = 0; c < 3; ++c) {
      const long long a = channel(c);
      const long long b = channel(c + 3);
      rgb[c] = static_cast<int>(a - (a - b) * i / n);
    }
    const std::uint32_t colour = MakeColorValue(rgb[0], rgb[1], rgb[2]);
    const int at = ToPixel((from + static_cast<double>(i)) * scale);
    if (across) {
      (void)DrawRectangleShape(at, ToPixel(g.top * scale), at + scale, ToPixel(g.bottom * scale),
                               colour, 1);
    } else {
      (void)DrawRectangleShape(ToPixel(g.left * scale), at, ToPixel(g.right * scale), at + scale,
                               colour, 1);
    }
  }
}

void DrawShape(const Picture& p, const Geometry& g, int scale) {
  const std::uint32_t white = MakeColorValue(255, 255, 255);
  const int l = ToPixel(g.left * scale);
  const int r = ToPixel(g.right * scale);
  const int t = ToPixel(g.top * scale);
  const int b = ToPixel(g.bottom * scale);
  const int midX = static_cast<int>((static_cast<long long>(l) + r) / 2);
  const int midY = static_cast<int>((static_cast<long long>(t) + b) / 2);
  switch (p.shapeKind) {
    case 0:
      (void)DrawRectangleShape(l, t, r, b, white, p.shapeFilled);
      break;
    case 1:
      (void)DrawLineSegment(l, t, r, b, white, p.shapeFilled);
      break;
    case 2:
      (void)DrawEllipse(midX, midY, static_cast<int>(std::llabs(static_cast<long long>(r) - l) / 2),
                        static_cast<int>(std::llabs(static_cast<long long>(b) - t) / 2), white,
                        p.shapeFilled);
      break;
    case 3:
      switch (p.shapeParameter) {
        case 1:
          (void)DrawTriangleShape(l, t, r, t, midX, b, white, p.shapeFilled);
          break;
        case 2:
          (void)DrawTriangleShape(r, t, r, b, l, midY, white, p.shapeFilled);
          break;
        case 3:
          (void)DrawTriangleShape(l, t, l, b, r, midY, white, p.shapeFilled);
          break;
        case 4:
          (void)DrawTriangleShape(l, b, r, b, midX, t, white, p.shapeFilled);
          break;
        default:
          break;
      }
      break;
    case 4:
    case 5:
      DrawGradient(p, g, scale);
      break;
    default:
      break;
  }
}

// The frame's nine cells: corners at their size, edges and centre stretched
// or tiled between them.
void DrawFrame(const Picture& p, const Geometry& g, int scale, double angle) {
  if (p.cells.size() < 9) return;
  const double cw = p.cellWidth;
  const double ch = p.cellHeight;
  const double xs[4] = {g.left, g.left + cw, g.right - cw, g.right};
  const double ys[4] = {g.top, g.top + ch, g.bottom - ch, g.bottom};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const double x1 = xs[column];
      const double x2 = xs[column + 1];
      const double y1 = ys[row];
      const double y2 = ys[row + 1];
      if (x2 <= x1 || y2 <= y1) continue;
      const int cell = p.cells[static_cast<std::size_t>(row * 3 + column)];
      const bool corner = row != 1 && column != 1;
      if (corner || p.tileFrameEdges == 0) {
        (void)DrawGraphStretchedF(x1 * scale, y1 * scale, x2 * scale, y2 * scale, cell, 1);
        continue;
      }
      // The repetition is centred in its span.
      const long long spanX = static_cast<long long>(x2 - x1);
      const long long spanY = static_cast<long long>(y2 - y1);
      const long long tileW = std::max(static_cast<long long>(cw), 1LL);
      const long long tileH = std::max(static_cast<long long>(ch), 1LL);
      const int phaseX = static_cast<int>((spanX % (2 * tileW)) / 2) * scale;
      const int phaseY = static_cast<int>((spanY % (2 * tileH)) / 2) * scale;
      const bool centre = row == 1 && column == 1;
      (void)DrawGraphTiled(ToPixel(x1 * scale), ToPixel(y1 * scale), ToPixel(x2 * scale),
                           ToPixel(y2 * scale), phaseX, phaseY, cell, centre ? angle : 0.0, 1);
    }
  }
}

}  // namespace

void DrawPicture(Picture& p, bool draw) {
  if (p.erased != 0 || p.hidden != 0) return;
  if (p.tweenLength < 1) p.tweenLength = 1;
  if (p.erasing != 0) {
    p.cornerXFrom = p.cornerX;
    p.cornerYFrom = p.cornerY;
    p.xFrom = p.x;
    p.yFrom = p.y;
    p.zoomXFrom = p.zoomX;
    p.zoomYFrom = p.zoomY;
    p.angleFrom = p.angle;
  }
  const int left = std::max(p.tweenLeft, 0);
  const int length = p.tweenLength;
  const int scale = std::max(gWindowScale, 1);

  const int eff[3] = {EffectSum(p, 0), EffectSum(p, 1), EffectSum(p, 2)};

  const int offX = EffectTween(p.offsetX, p.offsetXFrom, p.offsetLeft, p.offsetLength) +
                   ShakeOffset(p, p.shakeX);
  const int offY = EffectTween(p.offsetY, p.offsetYFrom, p.offsetLeft, p.offsetLength) +
                   ShakeOffset(p, p.shakeY);

  int cx = 0;
  int cy = 0;
  int percent = 100;
  if (p.scalePercent != 100 || p.scalePercentFrom != 100) {
    if (p.scaleLeft < 1) {
      cx = p.scaleCentreX;
      cy = p.scaleCentreY;
      percent = p.scalePercent;
    } else {
      cx = EffectTween(p.scaleCentreX, p.scaleCentreXFrom, p.scaleLeft, p.scaleLength);
      cy = EffectTween(p.scaleCentreY, p.scaleCentreYFrom, p.scaleLeft, p.scaleLength);
      percent = EffectTween(p.scalePercent, p.scalePercentFrom, p.scaleLeft, p.scaleLength);
    }
  }

  double zoomX = p.zoomX;
  double zoomXFrom = p.zoomXFrom;
  double zoomY = p.zoomY;
  double zoomYFrom = p.zoomYFrom;
  if (p.stretchActive != 0) {
    const double fx = EffectTween(p.stretchX, p.stretchXFrom, p.stretchLeft, p.stretchLength);
    const double fy = EffectTween(p.stretchY, p.stretchYFrom, p.stretchLeft, p.stretchLength);
    zoomX *= fx / 100.0;
    zoomXFrom *= fx / 100.0;
    zoomY *= fy / 100.0;
    zoomYFrom *= fy / 100.0;
  }
  if (p.wobbleHalfPeriod != 0 && p.wobblePhase >= 0) {
    const long long h = p.wobbleHalfPeriod;
    const long long k = h - std::llabs(p.wobblePhase - h);
    const double addX = static_cast<double>(p.wobbleX * k / h);
    const double addY = static_cast<double>(p.wobbleY * k / h);
    zoomX += addX;
    zoomXFrom += addX;
    zoomY += addY;
    zoomYFrom += addY;
  }

  long long angle = p.angle;
  long long angleFrom = p.angleFrom;
  double opacity = p.opacity;
  double opacityFrom = p.opacityFrom;
  if (p.angleOpacityOffsetActive != 0) {
    const int a =
        EffectTween(p.angleOffset, p.angleOffsetFrom, p.angleOffsetLeft, p.angleOffsetLength);
    const int o = EffectTween(p.opacityOffset, p.opacityOffsetFrom, p.opacityOffsetLeft,
                              p.opacityOffsetLength);
    angle += a;
    angleFrom += a;
    opacity += o;
    opacityFrom += o;
  }
  const double theta =
      TweenReal(static_cast<double>(angle), static_cast<double>(angleFrom), left, length) *
      std::numbers::pi / 1800.0;
  const double zx = TweenReal(zoomX, zoomXFrom, left, length);
  const double zy = TweenReal(zoomY, zoomYFrom, left, length);

  double posX = std::trunc(p.x);
  double posXFrom = std::trunc(p.xFrom);
  double posY = std::trunc(p.y);
  double posYFrom = std::trunc(p.yFrom);
  std::array<Point, 4> corners;
  for (std::size_t i = 0; i < 4; ++i) {
    corners[i] = {std::trunc(TweenReal(p.cornerX[i], p.cornerXFrom[i], left, length)),
                  std::trunc(TweenReal(p.cornerY[i], p.cornerYFrom[i], left, length))};
  }
  if (p.pivotActive != 0) {
    const double px = EffectTween(p.pivotX, p.pivotXFrom, p.pivotLeft, p.pivotLength);
    const double py = EffectTween(p.pivotY, p.pivotYFrom, p.pivotLeft, p.pivotLength);
    const double dx = std::trunc((px * zx * std::cos(theta) - py * zy * std::sin(theta)) / 100);
    const double dy = std::trunc((px * zx * std::sin(theta) + py * zy * std::cos(theta)) / 100);
    posX += dx;
    posXFrom += dx;
    posY += dy;
    posYFrom += dy;
    for (Point& c : corners) {
      c.x += dx;
      c.y += dy;
    }
  }

  // Size and anchor, target and from state.
  const bool image = p.isText == 0 && p.isShape == 0;
  const double w = p.isShape != 0 ? p.divisionsX : p.cellWidth;
  const double h = p.isShape != 0 ? p.divisionsY : p.cellHeight;
  const double wFrom = image ? p.cellWidthFrom : w;
  const double hFrom = image ? p.cellHeightFrom : h;
  const double ax = AnchorFractionX(p.anchor);
  const double ay = AnchorFractionY(p.anchor);
  const double axFrom = AnchorFractionX(p.anchorFrom);
  const double ayFrom = AnchorFractionY(p.anchorFrom);

  const bool corner = p.cornerMode != 0;
  const bool upright =
      !corner && (p.isShape != 0 || (angle == angleFrom && angle % kFullTurn == 0));
  Geometry g;
  if (corner) {
    long long sumX = 0;
    long long sumY = 0;
    for (const Point& c : corners) {
      sumX += static_cast<long long>(c.x);
      sumY += static_cast<long long>(c.y);
    }
    const Point mid{static_cast<double>(sumX / 4), static_cast<double>(sumY / 4)};
    for (std::size_t i = 0; i < 4; ++i) {
      const double dx = corners[i].x - mid.x;
      const double dy = corners[i].y - mid.y;
      const double tx = dx * std::cos(theta) - dy * std::sin(theta);
      const double ty = dx * std::sin(theta) + dy * std::cos(theta);
      g.corners[i] = {mid.x + tx * zx / 100, mid.y + ty * zy / 100};
    }
  } else if (upright || p.isText != 0) {
    const double leftT = posX - std::trunc(ax * w * zoomX / 100);
    const double leftF = posXFrom - std::trunc(axFrom * wFrom * zoomXFrom / 100);
    const double topT = posY - std::trunc(ay * h * zoomY / 100);
    const double topF = posYFrom - std::trunc(ayFrom * hFrom * zoomYFrom / 100);
    g.left = TweenReal(leftT, leftF, left, length);
    g.top = TweenReal(topT, topF, left, length);
    g.right = g.left + std::trunc(zx * w / 100);
    g.bottom = g.top + std::trunc(zy * h / 100);
    if (p.isShape != 0 && p.shapeKind == -1) {
      if (g.left > g.right) std::swap(g.left, g.right);
      if (g.top > g.bottom) std::swap(g.top, g.bottom);
    }
    if (p.isText != 0) {
      // The text turns about its anchor point like an image.
      const Point at{TweenReal(posX, posXFrom, left, length),
                     TweenReal(posY, posYFrom, left, length)};
      const double dx = g.left - at.x;
      const double dy = g.top - at.y;
      g.centre = {(at.x + dx * std::cos(theta) - dy * std::sin(theta)) * scale,
                  (at.y + dx * std::sin(theta) + dy * std::cos(theta)) * scale};
    }
  } else {
    Point target;
    Point from;
    if (p.anchor == 5 || p.anchor == 6) {
      target = {posX + w * zoomX / 200, p.anchor == 5 ? posY : posY - h * zoomY / 100};
      const bool midFrom = p.anchorFrom == 1 || p.anchorFrom == 5 || p.anchorFrom == 6;
      const bool lowFrom = p.anchorFrom == 2 || p.anchorFrom == 4 || p.anchorFrom == 6;
      from = {posXFrom + (midFrom ? 0.0 : wFrom * zoomXFrom / 200),
              posYFrom - (lowFrom ? hFrom * zoomYFrom / 100 : 0.0)};
    } else {
      target = {posX + (0.5 - ax) * w * zoomX / 100, posY + (0.5 - ay) * h * zoomY / 100};
      from = {posXFrom + (0.5 - axFrom) * wFrom * zoomXFrom / 100,
              posYFrom + (0.5 - ayFrom) * hFrom * zoomYFrom / 100};
    }
    g.centre = {TweenReal(target.x, from.x, left, length),
                TweenReal(target.y, from.y, left, length)};
    if ((p.anchor == 5 || p.anchor == 6) && PictureDataVersion() >= kRotatedXYVersion) {
      g.centre.x -= w * zx / 200;
      g.centre.y += h * zy / 200;
    }
    g.left = g.centre.x - w * zx / 200;
    g.right = g.left + w * zx / 100;
    g.top = g.centre.y - h * zy / 200;
    g.bottom = g.top + h * zy / 100;
  }

  // Pictures that follow the scroll, wrapped around looping maps.
  if (p.followsScroll != 0) {
    p.wrapOffsetX = 0;
    p.wrapOffsetY = 0;
    const double sx = PictureMapScrollX() / 4;
    const double sy = PictureMapScrollY() / 4;
    const auto shift = [&](double dx, double dy) {
      g.left += dx;
      g.right += dx;
      g.top += dy;
      g.bottom += dy;
      for (Point& c : g.corners) {
        c.x += dx;
        c.y += dy;
      }
      if (p.isText != 0) {
        g.centre.x += dx * scale;
        g.centre.y += dy * scale;
      } else {
        g.centre.x += dx;
        g.centre.y += dy;
      }
    };
    shift(-sx, -sy);
    // In game pixels, like every other position here.
    const double screenW = gScreenWidth / static_cast<double>(scale);
    const double screenH = gScreenHeight / static_cast<double>(scale);
    const auto leftEdge = [&] { return corner ? g.corners[0].x : g.left; };
    const auto topEdge = [&] { return corner ? g.corners[0].y : g.top; };
    const long long mapW = static_cast<long long>(PictureMapWidth()) * gTileSize;
    const long long mapH = static_cast<long long>(PictureMapHeight()) * gTileSize;
    for (int pass = 0; pass < 2; ++pass) {
      if (PictureMapLoopsX() && mapW > 0) {
        const double m = std::max((screenW - static_cast<double>(mapW)) / 2, 0.0);
        if (leftEdge() < -m) {
          shift(static_cast<double>(mapW), 0);
          p.wrapOffsetX += static_cast<int>(mapW);
        } else if (leftEdge() > screenW) {
          shift(-static_cast<double>(mapW), 0);
          p.wrapOffsetX -= static_cast<int>(mapW);
        }
      }
      if (PictureMapLoopsY() && mapH > 0) {
        const double m = std::max((screenH - static_cast<double>(mapH)) / 2, 0.0);
        if (topEdge() < -m) {
          shift(0, static_cast<double>(mapH));
          p.wrapOffsetY += static_cast<int>(mapH);
        } else if (topEdge() > screenH) {
          shift(0, -static_cast<double>(mapH));
          p.wrapOffsetY -= static_cast<int>(mapH);
        }
      }
    }
  }

  // Scale about a point, then the offset.
  const auto around = [&](double e, double c, double off) {
    return std::trunc(e + std::trunc((e - c) * (percent - 100) / 100) + off);
  };
  if (corner) {
    for (Point& c : g.corners) {
      c.x = around(c.x, cx, offX);
      c.y = around(c.y, cy, offY);
    }
    g.left = std::min({g.corners[0].x, g.corners[1].x, g.corners[2].x, g.corners[3].x});
    g.right = std::max({g.corners[0].x, g.corners[1].x, g.corners[2].x, g.corners[3].x});
    g.top = std::min({g.corners[0].y, g.corners[1].y, g.corners[2].y, g.corners[3].y});
    g.bottom = std::max({g.corners[0].y, g.corners[1].y, g.corners[2].y, g.corners[3].y});
    // Top-left, top-right, bottom-right, bottom-left in the pairing the
    // queries read.
    p.drawnCornerX[0] = g.corners[0].x;
    p.drawnCornerY[0] = g.corners[0].y;
    p.drawnCornerX[2] = g.corners[1].x;
    p.drawnCornerY[1] = g.corners[1].y;
    p.drawnCornerX[3] = g.corners[3].x;
    p.drawnCornerY[3] = g.corners[3].y;
    p.drawnCornerX[1] = g.corners[2].x;
    p.drawnCornerY[2] = g.corners[2].y;
  } else {
    g.left = around(g.left, cx, offX);
    g.right = around(g.right, cx, offX);
    g.top = around(g.top, cy, offY);
    g.bottom = around(g.bottom, cy, offY);
    if (p.isText != 0) {
      g.centre.x += (g.centre.x - cx * scale) * (percent - 100) / 100 + offX * scale;
      g.centre.y += (g.centre.y - cy * scale) * (percent - 100) / 100 + offY * scale;
    } else if (!upright) {
      g.centre = {(g.left + g.right) / 2, (g.top + g.bottom) / 2};
    }
  }
  p.drawnLeft = g.left;
  p.drawnRight = g.right;
  p.drawnTop = g.top;
  p.drawnBottom = g.bottom;

  int graph = p.image;
  if (image) {
    int cell = p.animStep >= 1 ? p.animPattern : p.pattern;
    const int cells = static_cast<int>(p.cells.size());
    if (p.animStep >= 1 && cell > cells) cell = cells;
    if (cell < 1) return;
    if (!p.cells.empty()) {
      // A pattern past the cells (a show stopped by its pattern check) shows
      // nothing rather than reading past them.
      if (cell > cells) return;
      graph = p.cells[static_cast<std::size_t>(cell - 1)];
    }
  }
  if (TweenReal(opacity, opacityFrom, left, length) < 1) return;
  if (gSoftMode == 1) {
    g.left = std::clamp(g.left, -kSoftLimitX, kSoftLimitX);
    g.right = std::clamp(g.right, -kSoftLimitX, kSoftLimitX);
    g.top = std::clamp(g.top, -kSoftLimitY, kSoftLimitY);
    g.bottom = std::clamp(g.bottom, -kSoftLimitY, kSoftLimitY);
  }
  if (image && upright) {
    const double screenW = gScreenWidth / static_cast<double>(scale);
    const double screenH = gScreenHeight / static_cast<double>(scale);
    if (std::min(g.left, g.right) > screenW || std::min(g.top, g.bottom) > screenH ||
        std::max(g.left, g.right) < 0 || std::max(g.top, g.bottom) < -10) {
      return;
    }
  }
  if (!draw) return;

  SetMaskUse(p.maskMode);
  const bool nearest = p.nearestNeighbour == 1;
  if (nearest) (void)SetTextureSampling(0);
  const int mode = PlatformBlendMode(p.blendMode);
  const int parameter = p.erasing != 0 ? TruncToInt(static_cast<double>(left) * opacity / length)
                                       : TruncToInt(TweenReal(opacity, opacityFrom, left, length));
  p.drawnOpacity = parameter;
  const int colours[3] = {p.colourR, p.colourG, p.colourB};
  const int froms[3] = {p.colourRFrom, p.colourGFrom, p.colourBFrom};
  int c[3];
  bool adds = false;
  int brightness[3];
  for (int i = 0; i < 3; ++i) {
    c[i] = TruncToInt(TweenReal(colours[i], froms[i], left, length) + eff[i]);
    if (c[i] > 0 || std::int64_t{froms[i]} + eff[i] > 0) adds = true;
    int m = 255;
    if (p.number < 0 && PictureDataVersion() > kScreenToneVersion) {
      const int tone = gGameSystem.Tone.Current[i];
      if (tone <= 0) m = 255 + tone;
    }
    brightness[i] = static_cast<int>(std::clamp<std::int64_t>(
        std::min(std::int64_t{c[i]} + 255, std::int64_t{255}) * m / 255, 0, 255));
  }
  (void)SetBlendModeForDrawing(mode, parameter);
  (void)SetDrawBrightnessRgb(brightness[0], brightness[1], brightness[2]);

  int drawn = graph;
  if (image && p.cutOut != 0) {
    drawn = CreateSubGraph(p.cutX, p.cutY, p.cutWidth, p.cutHeight, graph);
  }
  const double zoomS = percent / 100.0;
  const auto drawOnce = [&] {
    if (p.isText != 0) {
      p.textDrawer.baseX = static_cast<float>(g.centre.x);
      p.textDrawer.baseY = static_cast<float>(g.centre.y);
      const double textAngle = p.erasing != 0 ? angle * std::numbers::pi / 1800.0 : theta;
      DrawMessageText(p.textDrawer, zx * 0.01 * zoomS, zy * 0.01 * zoomS, 1, textAngle);
    } else if (p.isShape != 0 && p.shapeKind >= 0) {
      DrawShape(p, g, scale);
    } else if (p.isShape != 0) {
      DrawFrame(p, g, scale, theta);
    } else if (drawn == -1) {
      // An empty cut-out draws nothing.
    } else if (corner) {
      (void)DrawGraphOnQuad(g.corners[0].x * scale, g.corners[0].y * scale, g.corners[1].x * scale,
                            g.corners[1].y * scale, g.corners[3].x * scale, g.corners[3].y * scale,
                            g.corners[2].x * scale, g.corners[2].y * scale, drawn, 1);
    } else if (upright) {
      (void)DrawGraphStretched(ToPixel(g.left * scale), ToPixel(g.top * scale),
                               ToPixel(g.right * scale), ToPixel(g.bottom * scale), drawn, 1);
    } else if (PictureDataVersion() < kRotatedXYVersion) {
      const double z = p.zoomX != 100.0 ? zoomX : zoomY;
      const double zFrom = p.zoomX != 100.0 ? zoomXFrom : zoomYFrom;
      const double one =
          TweenReal(percent * z / 100, percent * zFrom / 100, left, length) * 0.01 * scale;
      (void)DrawGraphRotatedF(g.centre.x * scale, g.centre.y * scale, one, theta, drawn, 1, 0);
    } else {
      (void)DrawGraphRotatedScaledXYF(g.centre.x * scale, g.centre.y * scale, w / 2, h / 2,
                                      zx * 0.01 * scale * zoomS, zy * 0.01 * scale * zoomS, theta,
                                      drawn, 1);
    }
  };
  drawOnce();
  if (adds) {
    (void)SetDrawBrightnessRgb(std::max(c[0], 0), std::max(c[1], 0), std::max(c[2], 0));
    (void)SetBlendModeForDrawing(2, parameter);
    drawOnce();
  }
  if (drawn != graph) (void)ReleaseLibraryHandle(drawn);
  Restore(nearest);
}

void DrawPictureLayer(int layer) {
  int low = 0;
  int high = 0;
  switch (layer) {
    case -2:
      low = INT32_MIN;
      high = kLayerTwoBelow;
      break;
    case -1:
      low = kLayerTwoBelow + 1;
      high = -1;
      break;
    case 0:
      low = 0;
      high = kLayerOneAbove - 1;
      break;
    case 1:
      low = kLayerOneAbove;
      high = INT32_MAX;
      break;
    default:
      return;
  }
  for (std::size_t i = 0; i < gPictureList.pictures.size(); ++i) {
    Picture& picture = gPictureList.pictures[i];
    if (picture.number >= low && picture.number <= high) DrawPicture(picture, true);
  }
  SetMaskUse(-1);
}
