/*
 * Answers the game's questions about a picture: one integer state per numeric code, its text or
 * source name by number, and the PictureWatch trace line. GetPictureState reads the picture's
 * current tweened values. It uses the anonymous helpers for the mouse hit test (MouseOver with
 * AngleBetween), the corner positions and the clamped truncation. ReadPictureState and
 * PictureTextByNumber find the picture by number first and give a fixed value when no record with
 * that number is found. PictureWatchLog builds its trace only while the debug window is open and
 * the number is in gWatchedPictureNumbers.
 */
#include "pictures/picture_queries.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "catalogue/message_catalogue.h"
#include "common/debug_log.h"
#include "common/input_state.h"
#include "common/int_range.h"
#include "pictures/picture_list.h"
#include "pictures/picture_services.h"
#include "platform/movies/movies.h"
#include "platform/text/format.h"

namespace {

constexpr int kTurnedTestVersion = 230;
constexpr double kPi = 3.1415926535;
constexpr double kFullTurn = 6.233185307;
constexpr int kMovieEndSlack = 24;

struct Vec {
  double x;
  double y;
};

// The angle between two vectors from the mouse; a vector shorter than one
// pixel means the mouse sits on that point, which counts as a full turn.
double AngleBetween(Vec u, Vec w) {
  const double lu = std::trunc(std::sqrt(u.x * u.x + u.y * u.y));
  const double lw = std::trunc(std::sqrt(w.x * w.x + w.y * w.y));
  // Every angle acos returns is at least 0, so returning more than kFullTurn makes any sum that
  // includes this call pass the inside test on its own.
  if (lu == 0.0 || lw == 0.0) return kFullTurn + 1.0;
  // The clamp keeps rounding from pushing the cosine outside acos's domain, since the lengths were
  // truncated to whole pixels.
  const double q = std::clamp((u.x * w.x + u.y * w.y) / (lu * lw), -1.0, 1.0);
  return std::acos(q);
}

// Between two drawn edges, whichever of them is the smaller.
bool BetweenEdges(double v, double a, double b) {
  return InRangeFirstLast(v, std::min(a, b), std::max(a, b));
}

bool MouseOver(Picture& p) {
  // An erased picture is never under the mouse; DrawPicture runs only for a picture that is not
  // erased, and before any drawn edge or corner is read.
  if (p.erased != 0) return false;
  DrawPicture(p, false);
  const double mx = gInput.mouseX;
  const double my = gInput.mouseY;
  const int left = std::max(p.tweenLeft, 0);
  const int length = std::max(p.tweenLength, 1);
  // Both the angle and the angle offset are scaled by π/1800, so 1800 units make half a turn; for
  // example, 900 gives π/2.
  const double theta = TweenInt(p.angle, p.angleFrom, left, length) * kPi / 1800 +
                       TweenInt(p.angleOffset, p.angleOffsetFrom, std::max(p.angleOffsetLeft, 0),
                                std::max(p.angleOffsetLength, 1)) *
                           kPi / 1800;
  const bool inRect =
      BetweenEdges(mx, p.drawnLeft, p.drawnRight) && BetweenEdges(my, p.drawnTop, p.drawnBottom);
  // The turned-shape tests apply only from this data version on and never to shapes; otherwise the
  // older bounding-box test below is used.
  if (PictureDataVersion() >= kTurnedTestVersion && p.isShape == 0) {
    if (p.cornerMode != 0) {
      // Top-left, top-right, bottom-right, bottom-left, in the pairing the
      // drawing stores them.
      static constexpr std::array<std::size_t, 4> kX = {0, 2, 3, 1};
      static constexpr std::array<std::size_t, 4> kY = {0, 1, 3, 2};
      std::array<Vec, 4> v{};
      for (std::size_t i = 0; i < 4; ++i) {
        v[i] = {p.drawnCornerX[kX[i]] - mx, p.drawnCornerY[kY[i]] - my};
      }
      const Vec& a = v[0];
      const Vec& b = v[1];
      const Vec& c = v[2];
      const Vec& d = v[3];
      // The four triangles cover the quadrilateral twice, once along each diagonal, so a point
      // inside either half of a concave or crossed shape is still found.
      const std::array<std::array<Vec, 3>, 4> triangles = {
          {{a, c, d}, {a, b, c}, {b, c, d}, {d, a, b}}};
      for (const auto& t : triangles) {
        const double sum =
            AngleBetween(t[0], t[1]) + AngleBetween(t[1], t[2]) + AngleBetween(t[2], t[0]);
        // Seen from a point inside a triangle, the three vectors sweep a full turn; from outside,
        // the sum stays smaller.
        if (sum > kFullTurn) return true;
      }
      return false;
    }
    // The drawn rectangle is turned about its truncated centre. With theta π/2, the corner offset
    // (dx, dy) becomes (-dy, dx), then the mouse is subtracted from it.
    if (theta != 0.0) {
      const double cx = std::trunc((p.drawnLeft + p.drawnRight) / 2);
      const double cy = std::trunc((p.drawnTop + p.drawnBottom) / 2);
      const double xs[4] = {p.drawnLeft, p.drawnRight, p.drawnRight, p.drawnLeft};
      const double ys[4] = {p.drawnTop, p.drawnTop, p.drawnBottom, p.drawnBottom};
      std::array<Vec, 4> v{};
      for (std::size_t i = 0; i < 4; ++i) {
        const double dx = xs[i] - cx;
        const double dy = ys[i] - cy;
        v[i] = {cx + dx * std::cos(theta) - dy * std::sin(theta) - mx,
                cy + dx * std::sin(theta) + dy * std::cos(theta) - my};
      }
      const double sum = AngleBetween(v[0], v[1]) + AngleBetween(v[1], v[2]) +
                         AngleBetween(v[2], v[3]) + AngleBetween(v[3], v[0]);
      return sum > kFullTurn;
    }
    return inRect;
  }
  // Before that version, a corner picture is tested against the box around its truncated corners.
  if (p.cornerMode != 0) {
    double minX = std::trunc(p.drawnCornerX[0]);
    double maxX = minX;
    double minY = std::trunc(p.drawnCornerY[0]);
    double maxY = minY;
    for (std::size_t i = 1; i < 4; ++i) {
      minX = std::min(minX, std::trunc(p.drawnCornerX[i]));
      maxX = std::max(maxX, std::trunc(p.drawnCornerX[i]));
      minY = std::min(minY, std::trunc(p.drawnCornerY[i]));
      maxY = std::max(maxY, std::trunc(p.drawnCornerY[i]));
    }
    return mx >= minX && mx <= maxX && my >= minY && my <= maxY;
  }
  return inRect;
}

// The frames left of the picture's move: none while it is being erased, when
// the tween's frames count the fade and the picture stands where it is.
int MoveFramesLeft(const Picture& p) { return p.erasing != 0 ? 0 : std::max(p.tweenLeft, 0); }

int Corner(const Picture& p, int index, bool yAxis, double scroll) {
  // -1 tells the caller the picture is not a corner picture.
  if (p.cornerMode == 0) return -1;
  const int left = MoveFramesLeft(p);
  const int length = std::max(p.tweenLength, 1);
  const auto i = static_cast<std::size_t>(index);
  const double v = yAxis ? TweenReal(p.cornerY[i], p.cornerYFrom[i], left, length)
                         : TweenReal(p.cornerX[i], p.cornerXFrom[i], left, length);
  return static_cast<int>(std::trunc(v - scroll));
}

int Truncate(double v) {
  // The negated test also catches NaN; NaN fails v > 0, so it gives the lowest int32.
  if (!(v > -2147483648.0 && v < 2147483648.0)) return v > 0 ? 2147483647 : (-2147483647 - 1);
  return static_cast<int>(v);
}

}  // namespace

int GetPictureState(Picture& p, int code) {
  const int left = MoveFramesLeft(p);
  const int length = std::max(p.tweenLength, 1);
  // A picture that follows the scroll has the map scroll, divided by 4, subtracted from its
  // position and corners.
  const double scrollX = p.followsScroll != 0 ? PictureMapScrollX() / 4 : 0;
  const double scrollY = p.followsScroll != 0 ? PictureMapScrollY() / 4 : 0;
  const double zoomX = TweenReal(p.zoomX, p.zoomXFrom, left, length);
  const double zoomY = TweenReal(p.zoomY, p.zoomYFrom, left, length);
  switch (code) {
    case 0:
    case 1: {
      const bool yAxis = code == 1;
      const double scroll = yAxis ? scrollY : scrollX;
      const int wrap = yAxis ? p.wrapOffsetY : p.wrapOffsetX;
      // For a corner picture, the position is the truncated mean of the four tweened corners. For
      // example, x values 10, 20, 30, 41 sum to 101, and 101 / 4 truncates to 25.
      if (p.cornerMode != 0) {
        double sum = 0.0;
        for (std::size_t i = 0; i < 4; ++i) {
          sum = std::trunc(sum + (yAxis ? TweenReal(p.cornerY[i], p.cornerYFrom[i], left, length)
                                        : TweenReal(p.cornerX[i], p.cornerXFrom[i], left, length)));
        }
        return Truncate(std::trunc(sum / 4) + wrap - scroll);
      }
      const double v =
          yAxis ? TweenReal(p.y, p.yFrom, left, length) : TweenReal(p.x, p.xFrom, left, length);
      return Truncate(v - scroll + wrap);
    }
    case 2:
      // A shape's size comes from its zoom and divisions: zoomX 150 with 40 divisions gives 60;
      // other pictures give their cell size.
      return p.isShape != 0 ? Truncate(p.zoomX * p.divisionsX / 100) : p.cellWidth;
    case 3:
      return p.isShape != 0 ? Truncate(p.zoomY * p.divisionsY / 100) : p.cellHeight;
    case 4:
      return p.pattern;
    case 5:
      // Being erased, it fades from its whole opacity, as it is drawn.
      if (p.erasing != 0) {
        // The product is taken in 64 bits; 10 frames left of 20 at opacity 255 gives 127.
        return static_cast<int>(static_cast<long long>(std::max(p.tweenLeft, 0)) * p.opacity /
                                length);
      }
      return TweenInt(p.opacity, p.opacityFrom, left, length);
    case 6:
      return TweenInt(p.angle, p.angleFrom, left, length);
    case 7:
      // A zoom of exactly 100 on x reports the y zoom instead.
      return zoomX == 100.0 ? Truncate(zoomY) : Truncate(zoomX);
    case 8:
      return MouseOver(p) ? 1 : 0;
    case 9:
      // A picture reads as hidden once it is erased or once its erase fade has run out of frames.
      return p.erased != 0 || (p.erasing != 0 && p.tweenLeft < 1) ? 0 : 1;
    case 10:
      return p.isText != 0 ? (p.textDrawer.IsTypingDone() ? 1 : 0) : -1;
    case 11:
      return Truncate(zoomX);
    case 12:
      return Truncate(zoomY);
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20: {
      // Codes 13 to 20 map to corners 0 to 3, x for odd codes and y for even ones; code 16 is
      // corner 1, y.
      const bool yAxis = code % 2 == 0;
      return Corner(p, (code - 13) / 2, yAxis, yAxis ? scrollY : scrollX);
    }
    case 21: {
      const int time = GetMovieTime(p.image);
      const int total = GetPictureState(p, 22);
      // When the movie's play state is not 1 and the time is within kMovieEndSlack of the total,
      // the total is reported.
      if (GetMoviePlayState(p.image) != 1 &&
          static_cast<long long>(total) - time <= kMovieEndSlack) {
        return total;
      }
      return time;
    }
    case 22: {
      // A frame time below 1 counts as 1; the product is formed in 64 bits and then clamped into
      // int32.
      const long long frameTime = std::max(GetMovieFrameTime(p.image), 1);
      const long long ms = static_cast<long long>(GetMovieTotalFrames(p.image)) * frameTime / 1000;
      return ClampToInt32(ms);
    }
    default:
      return -1;
  }
}

int ReadPictureState(int number, int code) {
  auto& list = gPictureList.pictures;
  // The found index is kept in gPictureList.foundIndex for later use, even when no match is found.
  gPictureList.foundIndex = FindPictureIndex(number);
  const auto index = static_cast<std::size_t>(gPictureList.foundIndex);
  // A negative index turns huge when cast, so it fails the size test. When the number is missing,
  // code 9 (shown) gives 0 and every other code gives -1.
  if (index >= list.size() || list[index].number != number) return code == 9 ? 0 : -1;
  return GetPictureState(list[index], code);
}

std::string PictureTextByNumber(int number) {
  const auto& list = gPictureList.pictures;
  const auto index = static_cast<std::size_t>(FindPictureIndex(number));
  if (index >= list.size() || list[index].number != number) return kPictureNotFound;
  const Picture& p = list[index];
  return p.isText != 0 ? p.textDrawer.sourceText : p.sourceName;
}

bool IsPictureWatched(int number) {
  return std::find(gWatchedPictureNumbers.begin(), gWatchedPictureNumbers.end(), number) !=
         gWatchedPictureNumbers.end();
}

std::string PictureWatchLocation(int mapEventId, int commonEventId, int line) {
  return "\r\n    " + DebugLocationSuffix(mapEventId, commonEventId, line);
}

std::string PictureWatchLog(const Picture& picture, int kind) {
  // Without the debug window, or for an unwatched number, the result is empty.
  if (gDebugWindow < 1 || !IsPictureWatched(picture.number)) return {};
  static constexpr std::array<const char16_t*, 3> kLabels = {u"New", u"Move", u"Delete"};
  std::string label;
  // A kind outside 0 to 2 leaves only the "/D" part as the label.
  if (kind >= 0 && kind <= 2) label = TranslateTextUtf8(kLabels[static_cast<std::size_t>(kind)]);
  label += "/" + TranslateTextUtf8(u"D");
  return FormatText(TranslateTextUtf8(u"# PictureWatch=> %d <%s>"), {picture.number, label}) +
         PictureWatchLocation(PictureRunningMapEventId(), PictureRunningCommonEventId(),
                              PictureRunningLine());
}
