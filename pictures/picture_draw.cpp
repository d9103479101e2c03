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
#include <optional>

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

// The colour the effects add to one channel. A loaded save may hold any
// level and length: each term is held to the int range and the sum wraps as
// the game's own 32-bit sums do.
int EffectSum(const Picture& p, int channel) {
  const auto level = [channel](int packed) { return EffectColourLevel(packed, channel); };
  std::int64_t sum = 0;
  if (p.flashLeft > 0) {
    sum += TruncToInt((level(p.flashColour) - 100) * 255.0 * 2 * p.flashLeft /
                      (100.0 * std::max(p.flashLength, 1)));
  }
  if (p.pulseLeft > 0) {
    // A pulse of one frame has no half to rise over.
    const int h = p.pulseLength / 2;
    if (h >= 1) {
      const double k = (h - std::abs(static_cast<double>(p.pulseLeft) - h)) / h;
      sum += TruncToInt((level(p.pulseColour) - 100) * 255.0 * k / 100);
    }
  }
  int tone = level(p.toneColour);
  if (p.toneLeft >= 1) {
    tone = EffectTween(tone, level(p.toneColourFrom), p.toneLeft, p.toneLength);
  }
  sum += WrapToInt32(std::int64_t{WrapToInt32(std::int64_t{tone} - 100)} * 255 * 2) / 100;
  if (p.blinkPeriod > 0 && (p.blinkMode == 0 || p.blinkMode == 1)) {
    const double period = p.blinkPeriod;
    const double k = p.blinkMode == 0 ? std::abs(p.blinkPhase - period) : period - p.blinkPhase;
    sum += TruncToInt((level(p.blinkColour) - 100) * 255.0 * 2 * k / (100 * period));
  }
  return WrapToInt32(sum);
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

// The tween's frames: `left` still to run of `length`.
struct TweenFrames {
  int left = 0;
  int length = 1;
  double Of(double target, double from) const { return TweenReal(target, from, left, length); }
};

// The scale effect: a percentage about a centre, both tweened.
struct ScaleEffect {
  int centreX = 0;
  int centreY = 0;
  int percent = 100;
};

// The target and from values that the effects change before the tween.
struct Effected {
  std::array<int, 3> addedColour{};
  int offsetX = 0;
  int offsetY = 0;
  ScaleEffect scale;
  double zoomX = 0.0, zoomXFrom = 0.0, zoomY = 0.0, zoomYFrom = 0.0;
  long long angle = 0, angleFrom = 0;
  double opacity = 0.0, opacityFrom = 0.0;
};

// Where the tween stands this frame, before the picture's size is known.
struct Placement {
  double theta = 0.0;  // radians
  double zx = 0.0;     // tweened zoom, percent
  double zy = 0.0;
  double posX = 0.0, posXFrom = 0.0, posY = 0.0, posYFrom = 0.0;
  std::array<Point, 4> corners;
};

// The drawn size and the anchor's place in it, target and from state.
struct Extent {
  double w = 0.0, h = 0.0, wFrom = 0.0, hFrom = 0.0;
  double ax = 0.0, ay = 0.0, axFrom = 0.0, ayFrom = 0.0;
};

// Everything one drawing of a picture works out, step by step.
struct Drawing {
  TweenFrames tween;
  int scale = 1;
  Effected effects;
  Placement at;
  Extent extent;
  bool image = false;    // neither text nor shape
  bool corner = false;   // drawn onto four free corners
  bool upright = false;  // not turned: a plain stretched rectangle
  Geometry g;
};

// A picture being erased tweens from where it stands.
void StartTween(Picture& p) {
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
}

ScaleEffect ScaleEffectOf(const Picture& p) {
  ScaleEffect s;
  if (p.scalePercent == 100 && p.scalePercentFrom == 100) return s;
  if (p.scaleLeft < 1) {
    s.centreX = p.scaleCentreX;
    s.centreY = p.scaleCentreY;
    s.percent = p.scalePercent;
  } else {
    s.centreX = EffectTween(p.scaleCentreX, p.scaleCentreXFrom, p.scaleLeft, p.scaleLength);
    s.centreY = EffectTween(p.scaleCentreY, p.scaleCentreYFrom, p.scaleLeft, p.scaleLength);
    s.percent = EffectTween(p.scalePercent, p.scalePercentFrom, p.scaleLeft, p.scaleLength);
  }
  return s;
}

// The stretch multiplies both zooms, the wobble adds to them.
void StretchAndWobble(const Picture& p, Effected& e) {
  e.zoomX = p.zoomX;
  e.zoomXFrom = p.zoomXFrom;
  e.zoomY = p.zoomY;
  e.zoomYFrom = p.zoomYFrom;
  if (p.stretchActive != 0) {
    const double fx = EffectTween(p.stretchX, p.stretchXFrom, p.stretchLeft, p.stretchLength);
    const double fy = EffectTween(p.stretchY, p.stretchYFrom, p.stretchLeft, p.stretchLength);
    e.zoomX *= fx / 100.0;
    e.zoomXFrom *= fx / 100.0;
    e.zoomY *= fy / 100.0;
    e.zoomYFrom *= fy / 100.0;
  }
  if (p.wobbleHalfPeriod != 0 && p.wobblePhase >= 0) {
    const long long h = p.wobbleHalfPeriod;
    const long long k = h - std::llabs(p.wobblePhase - h);
    const double addX = static_cast<double>(p.wobbleX * k / h);
    const double addY = static_cast<double>(p.wobbleY * k / h);
    e.zoomX += addX;
    e.zoomXFrom += addX;
    e.zoomY += addY;
    e.zoomYFrom += addY;
  }
}

// The angle and opacity offsets add to both ends of the tween.
void OffsetAngleAndOpacity(const Picture& p, Effected& e) {
  e.angle = p.angle;
  e.angleFrom = p.angleFrom;
  e.opacity = p.opacity;
  e.opacityFrom = p.opacityFrom;
  if (p.angleOpacityOffsetActive == 0) return;
  const int a =
      EffectTween(p.angleOffset, p.angleOffsetFrom, p.angleOffsetLeft, p.angleOffsetLength);
  const int o =
      EffectTween(p.opacityOffset, p.opacityOffsetFrom, p.opacityOffsetLeft, p.opacityOffsetLength);
  e.angle += a;
  e.angleFrom += a;
  e.opacity += o;
  e.opacityFrom += o;
}

Effected ApplyEffects(const Picture& p) {
  Effected e;
  e.addedColour = {EffectSum(p, 0), EffectSum(p, 1), EffectSum(p, 2)};
  e.offsetX = WrapToInt32(
      std::int64_t{EffectTween(p.offsetX, p.offsetXFrom, p.offsetLeft, p.offsetLength)} +
      ShakeOffset(p, p.shakeX));
  e.offsetY = WrapToInt32(
      std::int64_t{EffectTween(p.offsetY, p.offsetYFrom, p.offsetLeft, p.offsetLength)} +
      ShakeOffset(p, p.shakeY));
  e.scale = ScaleEffectOf(p);
  StretchAndWobble(p, e);
  OffsetAngleAndOpacity(p, e);
  return e;
}

Placement TweenPlacement(const Picture& p, const Effected& e, TweenFrames t) {
  Placement at;
  at.theta = t.Of(static_cast<double>(e.angle), static_cast<double>(e.angleFrom)) *
             std::numbers::pi / 1800.0;
  at.zx = t.Of(e.zoomX, e.zoomXFrom);
  at.zy = t.Of(e.zoomY, e.zoomYFrom);
  at.posX = std::trunc(p.x);
  at.posXFrom = std::trunc(p.xFrom);
  at.posY = std::trunc(p.y);
  at.posYFrom = std::trunc(p.yFrom);
  for (std::size_t i = 0; i < 4; ++i) {
    at.corners[i] = {std::trunc(t.Of(p.cornerX[i], p.cornerXFrom[i])),
                     std::trunc(t.Of(p.cornerY[i], p.cornerYFrom[i]))};
  }
  return at;
}

// The pivot moves the whole picture by its turned and zoomed offset.
void MoveByPivot(const Picture& p, Placement& at) {
  if (p.pivotActive == 0) return;
  const double px = EffectTween(p.pivotX, p.pivotXFrom, p.pivotLeft, p.pivotLength);
  const double py = EffectTween(p.pivotY, p.pivotYFrom, p.pivotLeft, p.pivotLength);
  const double dx =
      std::trunc((px * at.zx * std::cos(at.theta) - py * at.zy * std::sin(at.theta)) / 100);
  const double dy =
      std::trunc((px * at.zx * std::sin(at.theta) + py * at.zy * std::cos(at.theta)) / 100);
  at.posX += dx;
  at.posXFrom += dx;
  at.posY += dy;
  at.posYFrom += dy;
  for (Point& c : at.corners) {
    c.x += dx;
    c.y += dy;
  }
}

Extent ExtentOf(const Picture& p, bool image) {
  Extent x;
  x.w = p.isShape != 0 ? p.divisionsX : p.cellWidth;
  x.h = p.isShape != 0 ? p.divisionsY : p.cellHeight;
  x.wFrom = image ? p.cellWidthFrom : x.w;
  x.hFrom = image ? p.cellHeightFrom : x.h;
  x.ax = AnchorFractionX(p.anchor);
  x.ay = AnchorFractionY(p.anchor);
  x.axFrom = AnchorFractionX(p.anchorFrom);
  x.ayFrom = AnchorFractionY(p.anchorFrom);
  return x;
}

// Four free corners turned and zoomed about their middle.
Geometry CornerGeometry(const Placement& at) {
  Geometry g;
  long long sumX = 0;
  long long sumY = 0;
  for (const Point& c : at.corners) {
    sumX += static_cast<long long>(c.x);
    sumY += static_cast<long long>(c.y);
  }
  const Point mid{static_cast<double>(sumX / 4), static_cast<double>(sumY / 4)};
  for (std::size_t i = 0; i < 4; ++i) {
    const double dx = at.corners[i].x - mid.x;
    const double dy = at.corners[i].y - mid.y;
    const double tx = dx * std::cos(at.theta) - dy * std::sin(at.theta);
    const double ty = dx * std::sin(at.theta) + dy * std::cos(at.theta);
    g.corners[i] = {mid.x + tx * at.zx / 100, mid.y + ty * at.zy / 100};
  }
  return g;
}

// An unturned rectangle from its anchor, or a text's box and origin.
Geometry UprightGeometry(const Picture& p, const Drawing& d) {
  const Placement& at = d.at;
  const Extent& x = d.extent;
  const Effected& e = d.effects;
  Geometry g;
  const double leftT = at.posX - std::trunc(x.ax * x.w * e.zoomX / 100);
  const double leftF = at.posXFrom - std::trunc(x.axFrom * x.wFrom * e.zoomXFrom / 100);
  const double topT = at.posY - std::trunc(x.ay * x.h * e.zoomY / 100);
  const double topF = at.posYFrom - std::trunc(x.ayFrom * x.hFrom * e.zoomYFrom / 100);
  g.left = d.tween.Of(leftT, leftF);
  g.top = d.tween.Of(topT, topF);
  g.right = g.left + std::trunc(at.zx * x.w / 100);
  g.bottom = g.top + std::trunc(at.zy * x.h / 100);
  if (p.isShape != 0 && p.shapeKind == -1) {
    if (g.left > g.right) std::swap(g.left, g.right);
    if (g.top > g.bottom) std::swap(g.top, g.bottom);
  }
  if (p.isText != 0) {
    // The text turns about its anchor point like an image.
    const Point anchor{d.tween.Of(at.posX, at.posXFrom), d.tween.Of(at.posY, at.posYFrom)};
    const double dx = g.left - anchor.x;
    const double dy = g.top - anchor.y;
    g.centre = {(anchor.x + dx * std::cos(at.theta) - dy * std::sin(at.theta)) * d.scale,
                (anchor.y + dx * std::sin(at.theta) + dy * std::cos(at.theta)) * d.scale};
  }
  return g;
}

// A turned image: its centre tweened, the box around it.
Geometry TurnedGeometry(const Picture& p, const Drawing& d) {
  const Placement& at = d.at;
  const Extent& x = d.extent;
  const Effected& e = d.effects;
  Point target;
  Point from;
  if (p.anchor == 5 || p.anchor == 6) {
    target = {at.posX + x.w * e.zoomX / 200,
              p.anchor == 5 ? at.posY : at.posY - x.h * e.zoomY / 100};
    const bool midFrom = p.anchorFrom == 1 || p.anchorFrom == 5 || p.anchorFrom == 6;
    const bool lowFrom = p.anchorFrom == 2 || p.anchorFrom == 4 || p.anchorFrom == 6;
    from = {at.posXFrom + (midFrom ? 0.0 : x.wFrom * e.zoomXFrom / 200),
            at.posYFrom - (lowFrom ? x.hFrom * e.zoomYFrom / 100 : 0.0)};
  } else {
    target = {at.posX + (0.5 - x.ax) * x.w * e.zoomX / 100,
              at.posY + (0.5 - x.ay) * x.h * e.zoomY / 100};
    from = {at.posXFrom + (0.5 - x.axFrom) * x.wFrom * e.zoomXFrom / 100,
            at.posYFrom + (0.5 - x.ayFrom) * x.hFrom * e.zoomYFrom / 100};
  }
  Geometry g;
  g.centre = {d.tween.Of(target.x, from.x), d.tween.Of(target.y, from.y)};
  if ((p.anchor == 5 || p.anchor == 6) && PictureDataVersion() >= kRotatedXYVersion) {
    g.centre.x -= x.w * at.zx / 200;
    g.centre.y += x.h * at.zy / 200;
  }
  g.left = g.centre.x - x.w * at.zx / 200;
  g.right = g.left + x.w * at.zx / 100;
  g.top = g.centre.y - x.h * at.zy / 200;
  g.bottom = g.top + x.h * at.zy / 100;
  return g;
}

// Pictures that follow the scroll, wrapped around looping maps.
void FollowScroll(Picture& p, Geometry& g, bool corner, int scale) {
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
  // Both tests in each pass: a picture that the first moves past the
  // screen's right is moved back left, so one across a seam shows there.
  for (int pass = 0; pass < 2; ++pass) {
    if (PictureMapLoopsX() && mapW > 0) {
      const double m = std::max((screenW - static_cast<double>(mapW)) / 2, 0.0);
      if (leftEdge() < -m) {
        shift(static_cast<double>(mapW), 0);
        p.wrapOffsetX += static_cast<int>(mapW);
      }
      if (leftEdge() > screenW) {
        shift(-static_cast<double>(mapW), 0);
        p.wrapOffsetX -= static_cast<int>(mapW);
      }
    }
    if (PictureMapLoopsY() && mapH > 0) {
      const double m = std::max((screenH - static_cast<double>(mapH)) / 2, 0.0);
      if (topEdge() < -m) {
        shift(0, static_cast<double>(mapH));
        p.wrapOffsetY += static_cast<int>(mapH);
      }
      if (topEdge() > screenH) {
        shift(0, -static_cast<double>(mapH));
        p.wrapOffsetY -= static_cast<int>(mapH);
      }
    }
  }
}

// Top-left, top-right, bottom-right, bottom-left in the pairing the queries
// read.
void RecordDrawnCorners(Picture& p, const Geometry& g) {
  p.drawnCornerX[0] = g.corners[0].x;
  p.drawnCornerY[0] = g.corners[0].y;
  p.drawnCornerX[2] = g.corners[1].x;
  p.drawnCornerY[1] = g.corners[1].y;
  p.drawnCornerX[3] = g.corners[3].x;
  p.drawnCornerY[3] = g.corners[3].y;
  p.drawnCornerX[1] = g.corners[2].x;
  p.drawnCornerY[2] = g.corners[2].y;
}

// Scale about a point, then the offset.
void ScaleAndOffset(Picture& p, Drawing& d) {
  Geometry& g = d.g;
  const ScaleEffect& s = d.effects.scale;
  const int offX = d.effects.offsetX;
  const int offY = d.effects.offsetY;
  // The percent may come from a variable: its difference from 100 wraps as
  // the game's 32-bit arithmetic does.
  const int change = WrapToInt32(std::int64_t{s.percent} - 100);
  const auto around = [change](double e, double c, double off) {
    return std::trunc(e + std::trunc((e - c) * change / 100) + off);
  };
  if (d.corner) {
    for (Point& c : g.corners) {
      c.x = around(c.x, s.centreX, offX);
      c.y = around(c.y, s.centreY, offY);
    }
    g.left = std::min({g.corners[0].x, g.corners[1].x, g.corners[2].x, g.corners[3].x});
    g.right = std::max({g.corners[0].x, g.corners[1].x, g.corners[2].x, g.corners[3].x});
    g.top = std::min({g.corners[0].y, g.corners[1].y, g.corners[2].y, g.corners[3].y});
    g.bottom = std::max({g.corners[0].y, g.corners[1].y, g.corners[2].y, g.corners[3].y});
    RecordDrawnCorners(p, g);
    return;
  }
  g.left = around(g.left, s.centreX, offX);
  g.right = around(g.right, s.centreX, offX);
  g.top = around(g.top, s.centreY, offY);
  g.bottom = around(g.bottom, s.centreY, offY);
  if (p.isText != 0) {
    const double scale = d.scale;
    g.centre.x += (g.centre.x - s.centreX * scale) * change / 100 + offX * scale;
    g.centre.y += (g.centre.y - s.centreY * scale) * change / 100 + offY * scale;
  } else if (!d.upright) {
    g.centre = {(g.left + g.right) / 2, (g.top + g.bottom) / 2};
  }
}

// The graph an image picture shows now; none when its pattern shows nothing.
std::optional<int> ShownGraph(const Picture& p, bool image) {
  if (!image) return p.image;
  int cell = p.animStep >= 1 ? p.animPattern : p.pattern;
  const int cells = static_cast<int>(p.cells.size());
  if (p.animStep >= 1 && cell > cells) cell = cells;
  if (cell < 1) return std::nullopt;
  if (p.cells.empty()) return p.image;
  // A pattern past the cells (a show stopped by its pattern check) shows
  // nothing rather than reading past them.
  if (cell > cells) return std::nullopt;
  return p.cells[static_cast<std::size_t>(cell - 1)];
}

void ClampToSoftLimits(Geometry& g) {
  g.left = std::clamp(g.left, -kSoftLimitX, kSoftLimitX);
  g.right = std::clamp(g.right, -kSoftLimitX, kSoftLimitX);
  g.top = std::clamp(g.top, -kSoftLimitY, kSoftLimitY);
  g.bottom = std::clamp(g.bottom, -kSoftLimitY, kSoftLimitY);
}

bool OffScreen(const Geometry& g, int scale) {
  const double screenW = gScreenWidth / static_cast<double>(scale);
  const double screenH = gScreenHeight / static_cast<double>(scale);
  return std::min(g.left, g.right) > screenW || std::min(g.top, g.bottom) > screenH ||
         std::max(g.left, g.right) < 0 || std::max(g.top, g.bottom) < -10;
}

// The picture's colour: the brightness of the first drawing and what a
// second, added drawing brings.
struct Ink {
  std::array<int, 3> added{};
  bool adds = false;
  std::array<int, 3> brightness{};
};

Ink InkOf(const Picture& p, const std::array<int, 3>& effectColour, TweenFrames t) {
  const int colours[3] = {p.colourR, p.colourG, p.colourB};
  const int froms[3] = {p.colourRFrom, p.colourGFrom, p.colourBFrom};
  Ink ink;
  for (std::size_t i = 0; i < 3; ++i) {
    // The tween's level is whole before the effects add to it.
    ink.added[i] =
        ClampToInt32(std::int64_t{TruncToInt(t.Of(colours[i], froms[i]))} + effectColour[i]);
    if (ink.added[i] > 0 || std::int64_t{froms[i]} + effectColour[i] > 0) ink.adds = true;
    int m = 255;
    if (p.number < 0 && PictureDataVersion() > kScreenToneVersion) {
      const int tone = gGameSystem.Tone.Current[i];
      if (tone <= 0) m = 255 + tone;
    }
    ink.brightness[i] = static_cast<int>(std::clamp<std::int64_t>(
        std::min(std::int64_t{ink.added[i]} + 255, std::int64_t{255}) * m / 255, 0, 255));
  }
  return ink;
}

// One drawing of the text, shape, frame or image `drawn` with the blend set.
void DrawOnce(Picture& p, const Drawing& d, int drawn) {
  const Geometry& g = d.g;
  const Placement& at = d.at;
  const int scale = d.scale;
  const int percent = d.effects.scale.percent;
  const double zoomS = percent / 100.0;
  if (p.isText != 0) {
    p.textDrawer.baseX = static_cast<float>(g.centre.x);
    p.textDrawer.baseY = static_cast<float>(g.centre.y);
    const double textAngle =
        p.erasing != 0 ? d.effects.angle * std::numbers::pi / 1800.0 : at.theta;
    DrawMessageText(p.textDrawer, at.zx * 0.01 * zoomS, at.zy * 0.01 * zoomS, 1, textAngle);
  } else if (p.isShape != 0 && p.shapeKind >= 0) {
    DrawShape(p, g, scale);
  } else if (p.isShape != 0) {
    DrawFrame(p, g, scale, at.theta);
  } else if (drawn == -1) {
    // An empty cut-out draws nothing.
  } else if (d.corner) {
    (void)DrawGraphOnQuad(g.corners[0].x * scale, g.corners[0].y * scale, g.corners[1].x * scale,
                          g.corners[1].y * scale, g.corners[3].x * scale, g.corners[3].y * scale,
                          g.corners[2].x * scale, g.corners[2].y * scale, drawn, 1);
  } else if (d.upright) {
    (void)DrawGraphStretched(ToPixel(g.left * scale), ToPixel(g.top * scale),
                             ToPixel(g.right * scale), ToPixel(g.bottom * scale), drawn, 1);
  } else if (PictureDataVersion() < kRotatedXYVersion) {
    // One scale for both axes: the x zoom as stretched and wobbled, unless
    // it is plain, then the y zoom; the from state chooses its own.
    const Effected& e = d.effects;
    const double z = e.zoomX != 100.0 ? e.zoomX : e.zoomY;
    const double zFrom = e.zoomXFrom != 100.0 ? e.zoomXFrom : e.zoomYFrom;
    const double one = d.tween.Of(percent * z / 100, percent * zFrom / 100) * 0.01 * scale;
    (void)DrawGraphRotatedF(g.centre.x * scale, g.centre.y * scale, one, at.theta, drawn, 1, 0);
  } else {
    (void)DrawGraphRotatedScaledXYF(g.centre.x * scale, g.centre.y * scale, d.extent.w / 2,
                                    d.extent.h / 2, at.zx * 0.01 * scale * zoomS,
                                    at.zy * 0.01 * scale * zoomS, at.theta, drawn, 1);
  }
}

// Draws with the picture's mask, sampling, blend, opacity and colour; a
// colour above plain adds a second drawing in the additive blend.
void DrawWithInk(Picture& p, const Drawing& d, int graph) {
  SetMaskUse(p.maskMode);
  const bool nearest = p.nearestNeighbour == 1;
  if (nearest) (void)SetTextureSampling(0);
  const TweenFrames t = d.tween;
  const int mode = PlatformBlendMode(p.blendMode);
  const int parameter = p.erasing != 0
                            ? TruncToInt(static_cast<double>(t.left) * d.effects.opacity / t.length)
                            : TruncToInt(t.Of(d.effects.opacity, d.effects.opacityFrom));
  p.drawnOpacity = parameter;
  const Ink ink = InkOf(p, d.effects.addedColour, t);
  (void)SetBlendModeForDrawing(mode, parameter);
  (void)SetDrawBrightnessRgb(ink.brightness[0], ink.brightness[1], ink.brightness[2]);

  int drawn = graph;
  if (d.image && p.cutOut != 0) {
    drawn = CreateSubGraph(p.cutX, p.cutY, p.cutWidth, p.cutHeight, graph);
  }
  DrawOnce(p, d, drawn);
  if (ink.adds) {
    (void)SetDrawBrightnessRgb(std::max(ink.added[0], 0), std::max(ink.added[1], 0),
                               std::max(ink.added[2], 0));
    (void)SetBlendModeForDrawing(2, parameter);
    DrawOnce(p, d, drawn);
  }
  if (drawn != graph) (void)ReleaseLibraryHandle(drawn);
  Restore(nearest);
}

}  // namespace

void DrawPicture(Picture& p, bool draw) {
  if (p.erased != 0 || p.hidden != 0) return;
  StartTween(p);
  Drawing d;
  d.tween = {std::max(p.tweenLeft, 0), p.tweenLength};
  d.scale = std::max(gWindowScale, 1);
  d.effects = ApplyEffects(p);
  d.at = TweenPlacement(p, d.effects, d.tween);
  MoveByPivot(p, d.at);

  d.image = p.isText == 0 && p.isShape == 0;
  d.extent = ExtentOf(p, d.image);
  d.corner = p.cornerMode != 0;
  d.upright = !d.corner && (p.isShape != 0 || (d.effects.angle == d.effects.angleFrom &&
                                               d.effects.angle % kFullTurn == 0));
  if (d.corner) {
    d.g = CornerGeometry(d.at);
  } else if (d.upright || p.isText != 0) {
    d.g = UprightGeometry(p, d);
  } else {
    d.g = TurnedGeometry(p, d);
  }
  if (p.followsScroll != 0) FollowScroll(p, d.g, d.corner, d.scale);
  ScaleAndOffset(p, d);
  // Where the picture lies, for the queries, whether or not it is drawn.
  p.drawnLeft = d.g.left;
  p.drawnRight = d.g.right;
  p.drawnTop = d.g.top;
  p.drawnBottom = d.g.bottom;

  const std::optional<int> graph = ShownGraph(p, d.image);
  if (!graph) return;
  if (d.tween.Of(d.effects.opacity, d.effects.opacityFrom) < 1) return;
  if (gSoftMode == 1) ClampToSoftLimits(d.g);
  if (d.image && d.upright && OffScreen(d.g, d.scale)) return;
  if (!draw) return;
  DrawWithInk(p, d, *graph);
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
