// The three show operations of a picture and the range entry points that
// call them.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "catalogue/message_catalogue.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "pictures/picture_file_cache.h"
#include "pictures/picture_list.h"
#include "pictures/picture_queue.h"
#include "pictures/picture_services.h"
#include "pictures/picture_source_name.h"
#include "platform/images/graphs.h"
#include "platform/movies/movies.h"
#include "platform/text/format.h"
#include "presentation/game_system_state.h"

namespace {

// ShowPictureShape receives kQueueShape or kQueueFile from its caller and decides shape or file
// mode from that kind alone; the kind is also what a delayed show is queued under.
constexpr int kQueueFile = kQueueFileShow;
constexpr int kQueueShape = kQueueShapeShow;
constexpr int kQueueCorner = kQueueCornerShow;
// Flags carried in the high bits of `blend`: 0x100 links the picture to the map scroll
// (LinkScroll), 0x200 sets tileFrameEdges; only the low four bits are the blend mode, as
// SetAppearance masks with 15.
constexpr int kFollowScrollBit = 0x100;
constexpr int kTileEdgesBit = 0x200;
// ShowPictureFile compares PictureDataVersion() against this: below it, the given zoom and angle
// apply to a corner picture; from it on, zoom is forced to 100 and angle to 0.
constexpr int kCornerZoomVersion = 312;
// CheckDivisions refuses a show whose cell count reaches kMaxDivisions, or whose cells plus the
// handles already counted reach kMaxGraphHandles.
constexpr long long kMaxDivisions = 10000;
constexpr long long kMaxGraphHandles = 32000;

// The map scroll in whole pixels.
double ScrollPixelsX() { return PictureMapScrollX() / 4; }
// The int division truncates toward zero before the result becomes a double, so a scroll of -7
// quarter pixels gives -1 pixel, not -1.75.
double ScrollPixelsY() { return PictureMapScrollY() / 4; }

// Links the picture to the map scroll or unlinks it, moving the given points.
void LinkScroll(Picture& p, int blend, int relative, double* xs, double* ys, int points) {
  // With the follow bit, absolute points, or relative points on a picture not yet following, are
  // shifted by the scroll; a relative show on a picture that already follows is left alone.
  // Without the bit, a following picture is unlinked and only relative points lose the scroll.
  // Example: scroll 40 px, absolute x 10 with the bit set, stored as 50.
  const double sx = ScrollPixelsX();
  const double sy = ScrollPixelsY();
  if ((blend & kFollowScrollBit) != 0) {
    if (relative == 0 || p.followsScroll == 0) {
      for (int i = 0; i < points; ++i) {
        xs[i] += sx;
        ys[i] += sy;
      }
    }
    p.followsScroll = 1;
  } else if (p.followsScroll != 0) {
    p.followsScroll = 0;
    if (relative != 0) {
      for (int i = 0; i < points; ++i) {
        xs[i] -= sx;
        ys[i] -= sy;
      }
    }
  }
}

std::string Location() { return ProcessingLocationText(); }

// Divisions of a file show: false (reported, erased) when refused.
bool CheckDivisions(Picture& p, int* divisionsX, int* divisionsY) {
  // Zero or negative divisions are reported only in test play; either way they are raised to 1 and
  // the show goes on.
  if (*divisionsX < 1 || *divisionsY < 1) {
    if (gTestPlay != 0) {
      ReportError(FormatText(TranslateTextUtf8(
                                 u"[ﾃｽﾄ時専用ｴﾗｰ] ﾋﾟｸﾁｬ %d が分割数(ｻｲｽﾞ)0以下です！ > 横%d 縦%d"),
                             {p.number, *divisionsX, *divisionsY}),
                  TranslateTextUtf8(u"ディレイを使用していた場合は↓と位置が変わることがあります"),
                  Location());
    }
    *divisionsX = std::max(*divisionsX, 1);
    *divisionsY = std::max(*divisionsY, 1);
  }
  // The product is taken in long long so that two large int counts cannot overflow; 100 by 100
  // already gives 10000 cells and is refused.
  const long long cells = static_cast<long long>(*divisionsX) * *divisionsY;
  if (cells >= kMaxDivisions) {
    ReportError(
        FormatText(TranslateTextUtf8(u"【エラー】ﾋﾟｸﾁｬ %d の分割数が10000個以上です！ > 横%d 縦%d"),
                   {p.number, *divisionsX, *divisionsY}),
        TranslateTextUtf8(u"このピクチャは表示されません。分割数は1万個以内にしてください！"),
        Location());
    // A refused show leaves the picture erased, and the caller returns at once without loading or
    // starting a tween.
    p.erased = 1;
    return false;
  }
  if (CountGraphHandles() + cells >= kMaxGraphHandles) {
    ReportError(TranslateTextUtf8(u"総スプライト数が32000を超えました！　これ以上は正常に表示されま"
                                  u"せん。表示中のピクチャや、ピクチャの分割数を減らしてください"),
                Location(), "");
    p.erased = 1;
    return false;
  }
  return true;
}

// The image source of a file show: cut-out prefix, screen capture or file.
// `name` loses its cut-out prefix. false (erased) when it cannot be loaded.
bool LoadFileSource(Picture& p, int divisionsX, int divisionsY, std::string* name) {
  // A cut-out prefix fills the cut rectangle and sets cutOut, and the prefix is removed from the
  // name before anything is loaded.
  CutOutName cut;
  if (ParseCutOutName(*name, &cut)) {
    p.cutX = cut.x;
    p.cutWidth = cut.width;
    p.cutY = cut.y;
    p.cutHeight = cut.height;
    p.cutOut = 1;
    *name = cut.rest;
  }
  // A screen-capture name sets captureKind 2, raises CaptureRefresh[1] and takes the capture; when
  // CaptureScreen returns 1, the cached files under the capture name are released before loading.
  // The load result is ignored on this branch, so a capture never fails the show.
  if (StartsWith(*name, kScreenCaptureName)) {
    p.captureKind = 2;
    gGameSystem.CaptureRefresh[1] = 1;
    if (gGameSystem.CaptureScreen(2) == 1) ReleasePictureFilesNamed(kScreenCaptureName);
    (void)LoadPictureSource(p, divisionsX, divisionsY, *name);
  } else if (!LoadPictureSource(p, divisionsX, divisionsY, *name)) {
    p.erased = 1;
    return false;
  }
  // The cut is clamped to the loaded cell: for a 64 by 64 cell and a cut at x 70 with width 20,
  // cutX becomes 63, cutWidth becomes min(20, max(1, 1)) = 1, and cellWidth shrinks to 1.
  if (p.cutOut != 0) {
    p.cutX = std::min(p.cutX, p.cellWidth - 1);
    p.cutY = std::min(p.cutY, p.cellHeight - 1);
    p.cutWidth = std::min(p.cutWidth, std::max(p.cellWidth - p.cutX, 1));
    p.cutHeight = std::min(p.cutHeight, std::max(p.cellHeight - p.cutY, 1));
    p.cellWidth = std::min(p.cutWidth, p.cellWidth);
    p.cellHeight = std::min(p.cutHeight, p.cellHeight);
  }
  return true;
}

// Every show restarts a movie.
void RestartMovie(Picture& p) {
  // Non-movie pictures return here; the results of the seek and the start are both discarded.
  if (p.isMovie == 0) return;
  (void)SetMoviePosition(p.image, 0);
  (void)StartMovie(p.image);
}

// Gives up the old source when the name changes, leaving corner mode then,
// and records the new one.
void TakeSourceName(Picture& p, const std::string& name) {
  // Only a changed name gives up the old loaded file (noted with 0) and leaves corner mode; the
  // new name is noted with -1 on every call, changed or not.
  if (name != p.sourceName) {
    NotePictureFile(p.loadedName, 0, p.number);
    if (p.cornerMode != 0) {
      // Mid-tween, each corner is frozen at its current tweened value, truncated; otherwise at its
      // target. The picture then leaves corner mode, positioned at the corners' average: x corners
      // of 0, 100, 0 and 100 give x = xFrom = 50.
      const bool running = p.tweenLeft > 0;
      double sumX = 0.0;
      double sumY = 0.0;
      for (std::size_t i = 0; i < 4; ++i) {
        if (running) {
          p.cornerXFrom[i] =
              std::trunc(TweenReal(p.cornerX[i], p.cornerXFrom[i], p.tweenLeft, p.tweenLength));
          p.cornerYFrom[i] =
              std::trunc(TweenReal(p.cornerY[i], p.cornerYFrom[i], p.tweenLeft, p.tweenLength));
        } else {
          p.cornerXFrom[i] = p.cornerX[i];
          p.cornerYFrom[i] = p.cornerY[i];
        }
        sumX += p.cornerXFrom[i];
        sumY += p.cornerYFrom[i];
      }
      p.cornerMode = 0;
      p.x = p.xFrom = sumX / 4;
      p.y = p.yFrom = sumY / 4;
    }
  }
  p.sourceName = name;
  p.loadedName = p.sourceName;
  NotePictureFile(p.sourceName, -1, p.number);
}

// The from-values of the new tween: the targets, or the values of the
// running tween.
void StartFromValues(Picture& p, bool corners) {
  // Both the position and, when asked, the corners take their from-values from
  // TakeTweenFromValues; the anchor from-value is copied from the current anchor.
  TakeTweenFromValues(p, kTweenFromPosition | (corners ? kTweenFromCorners : 0u));
  p.anchorFrom = p.anchor;
}

// The offset of an anchor point from the image's top-left corner.
void AnchorOffset(int anchor, int w, int h, int* dx, int* dy) {
  // Per anchor, 0 is the left or top edge, 1 the centre and 2 the right or bottom edge; anchor 3
  // is thus the top-right corner. Anchors outside 0 to 6 give no offset. Example: anchor 1 on a 64
  // by 32 image gives (32, 16).
  static constexpr int kX[] = {0, 1, 0, 2, 2, 1, 1};
  static constexpr int kY[] = {0, 1, 2, 0, 2, 0, 2};
  if (anchor < 0 || anchor > 6) {
    *dx = *dy = 0;
    return;
  }
  *dx = kX[anchor] == 1 ? w / 2 : (kX[anchor] == 2 ? w : 0);
  *dy = kY[anchor] == 1 ? h / 2 : (kY[anchor] == 2 ? h : 0);
}

// Moves the from-position so that the old anchor point maps to the new one;
// the from-state is then drawn from the new anchor, or it would move twice.
void CompensateAnchor(Picture& p, int newAnchor) {
  // The offset difference is scaled by the from-zoom before xFrom and yFrom move. Example: from
  // anchor 0 to anchor 1 on a 64 by 32 cell at from-zoom 200 gives dx = -32, so xFrom grows by
  // trunc(-32 * 200 / 100) = -64 subtracted, that is by 64.
  int oldX = 0;
  int oldY = 0;
  int newX = 0;
  int newY = 0;
  AnchorOffset(p.anchorFrom, p.cellWidth, p.cellHeight, &oldX, &oldY);
  AnchorOffset(newAnchor, p.cellWidth, p.cellHeight, &newX, &newY);
  const long long dx = static_cast<long long>(oldX) - newX;
  const long long dy = static_cast<long long>(oldY) - newY;
  p.xFrom -= std::trunc(dx * p.zoomXFrom / 100);
  p.yFrom -= std::trunc(dy * p.zoomYFrom / 100);
  p.anchorFrom = static_cast<std::int16_t>(newAnchor);
}

void SetAppearance(Picture& p, int pattern, int opacity, int blend, int zoomX, int zoomY, int angle,
                   int anchor, int colour, bool zoomAndAngle) {
  // kKeepValue leaves a field as it was, and a blend mode whose low four bits equal kKeepBlendMode
  // keeps the old mode. The anchor is always taken. Zoom and angle change only when zoomAndAngle
  // is set, and the colour only when kKeepColourBit is clear.
  if (pattern != kKeepValue) p.pattern = pattern;
  if (opacity != kKeepValue) p.opacity = opacity;
  if ((blend & 15) != kKeepBlendMode) p.blendMode = blend & 15;
  if (zoomAndAngle) {
    if (zoomX != kKeepValue) p.zoomX = zoomX;
    if (zoomY != kKeepValue) p.zoomY = zoomY;
    if (angle != kKeepValue) p.angle = angle;
  }
  p.anchor = static_cast<std::int16_t>(anchor);
  if ((colour & kKeepColourBit) == 0) {
    const PictureColour c = DecodeColourArgument(colour);
    p.colourR = c.red;
    p.colourG = c.green;
    p.colourB = c.blue;
  }
}

// From-values of a picture that was not visible: its new targets.
void FromTargets(Picture& p, int colour) {
  // Used when there was no image before the show: the tween starts at the targets with opacity 0,
  // so only the opacity moves; the colour from-values change only when a colour was given.
  p.xFrom = p.x;
  p.yFrom = p.y;
  p.opacityFrom = 0;
  p.zoomXFrom = p.zoomX;
  p.zoomYFrom = p.zoomY;
  p.angleFrom = p.angle;
  p.anchorFrom = p.anchor;
  if ((colour & kKeepColourBit) == 0) {
    p.colourRFrom = p.colourR;
    p.colourGFrom = p.colourG;
    p.colourBFrom = p.colourB;
  }
}

void ClearForShow(Picture& p) {
  // Resets the visibility flags, the capture kind and the cut, releases the images, and takes the
  // nearest-neighbour setting from gGameSystem.NextPictureNearest.
  p.erased = 0;
  p.hidden = 0;
  p.erasing = 0;
  p.captureKind = -1;
  p.cutOut = 0;
  ReleasePictureImages(p);
  p.nearestNeighbour = gGameSystem.NextPictureNearest;
}

void ReportShape(const std::u16string_view key, const std::string& second) {
  ReportError(TranslateTextUtf8(key), second, Location());
}

}  // namespace

bool CheckPicturePattern(const Picture& p) {
  // Text, shape and cell-less pictures always pass. A pattern up to the cell count passes: with 4
  // cells pattern 4 passes, while pattern 5 is reported and returns false.
  if (p.isText != 0 || p.isShape != 0 || p.cells.empty()) return true;
  const int cells = static_cast<int>(p.cells.size());
  if (p.pattern <= cells) return true;
  ReportError(
      FormatText(
          TranslateTextUtf8(u"ｴﾗｰ【ピクチャ】パターン番号が大きすぎます！ >ID%d パターン%d(Max%d)"),
          {p.number, p.pattern, cells}),
      TranslateTextUtf8(u"※ディレイが設定されていた場合は、↓の位置とは異なります"),
      ProcessingLocationText());
  return false;
}

void Picture::ShowPictureShape(int divX, int divY, int givenX, int givenY, int pattern, int opacity,
                               int blend, int duration, int zoomX, int zoomY, int angle, int anchor,
                               int colour, int delay, int relative, int queueKind,
                               const std::string& givenName) {
  // With a delay, the whole argument set is queued under queueKind and the picture is not touched
  // now.
  if (delay > 0) {
    QueuePictureCommand(*this, delay, queueKind,
                        {divX, divY, givenX, givenY, pattern, opacity, blend, duration, zoomX,
                         zoomY, angle, anchor, colour},
                        relative, givenName, 0);
    return;
  }
  ClearForShow(*this);
  isText = 0;
  isShape = queueKind == kQueueShape ? 1 : 0;
  shapeFilled = 1;
  // Divisions are checked only for file shows; a shape takes divX and divY as they are.
  if (isShape == 0 && !CheckDivisions(*this, &divX, &divY)) return;
  double gx = givenX;
  double gy = givenY;
  LinkScroll(*this, blend, relative, &gx, &gy, 1);
  tileFrameEdges = (blend & kTileEdgesBit) != 0 ? 1 : 0;
  // The handle from before loading decides the tween's start: 0 means no image was shown, so the
  // from-values are set to the targets further down.
  imageBeforeShow = image;
  std::string name = givenName;
  if (isShape == 0) {
    if (!LoadFileSource(*this, divX, divY, &name)) return;
    RestartMovie(*this);
  } else {
    cornerMode = 0;
    // Names starting with "<" are parsed as shapes. A bad triangle name is reported but still
    // drawn with shapeKind 3; an unknown shape is reported and erases the picture. Any other name
    // is loaded as an image with 3 by 3 divisions.
    if (StartsWith(name, "<")) {
      ShapeName shape;
      switch (ParseShapeName(name, &shape)) {
        case ShapeNameResult::kShape:
          shapeKind = shape.kind;
          shapeParameter = shape.parameter;
          shapeFilled = shape.filled;
          break;
        case ShapeNameResult::kBadTriangle:
          ReportShape(u"[ピクチャ表示] <TRI-?\?\?>で入力可能な?\?\?は DOWN,LEFT,RIGHT,UP のみです",
                      name);
          shapeKind = 3;
          shapeFilled = shape.filled;
          break;
        case ShapeNameResult::kUnknown:
          ReportError(
              TranslateTextUtf8(u"[ピクチャ表示]対応する図形モードがありません　＞　") + "FileName",
              TranslateTextUtf8(u"選択例一覧=>[<SQUARE><LINE><TRI-?\?>(?\?=UP/DOWN/LEFT/RIGHT) "
                                u"<CIRCLE><GRADX-999-000><GRADY-911-119>]"),
              Location());
          erased = 1;
          return;
      }
    } else if (!LoadPictureSource(*this, 3, 3, name)) {
      erased = 1;
      return;
    }
    divisionsX = divX;
    divisionsY = divY;
  }
  TakeSourceName(*this, name);
  TickTimer();
  // In corner mode the corners start from where they stand, as for a move:
  // their from-values may still hold where they were before the last move.
  StartFromValues(*this, cornerMode != 0);
  // Outside corner mode the position is absolute, or relative to the from-position; the anchor is
  // compensated only when an image existed before.
  if (cornerMode == 0) {
    x = relative != 0 ? gx + xFrom : gx;
    y = relative != 0 ? gy + yFrom : gy;
    if (imageBeforeShow != 0) CompensateAnchor(*this, anchor);
  } else {
    // In corner mode the quad keeps its shape. It is shifted by the given point when relative;
    // otherwise it is moved so that its average lands on the point: from corners averaging 50 and
    // a given 80, each corner moves by 30.
    double sumX = 0.0;
    double sumY = 0.0;
    for (std::size_t i = 0; i < 4; ++i) {
      sumX += cornerXFrom[i];
      sumY += cornerYFrom[i];
    }
    for (std::size_t i = 0; i < 4; ++i) {
      cornerX[i] = cornerXFrom[i] + (relative != 0 ? gx : gx - std::trunc(sumX / 4));
      cornerY[i] = cornerYFrom[i] + (relative != 0 ? gy : gy - std::trunc(sumY / 4));
    }
  }
  SetAppearance(*this, pattern, opacity, blend, zoomX, zoomY, angle, anchor, colour, true);
  if (imageBeforeShow == 0) FromTargets(*this, colour);
  cellWidthFrom = cellWidth;
  cellHeightFrom = cellHeight;
  // A failed pattern check returns before tweenLeft and tweenLength are set, leaving the tween as
  // it was.
  if (!CheckPicturePattern(*this)) return;
  wrapOffsetX = wrapOffsetY = 0;
  tweenLeft = tweenLength = duration;
}

void Picture::ShowPictureFile(int divX, int divY, int x1, int y1, int x2, int y2, int x3, int y3,
                              int x4, int y4, int pattern, int opacity, int blend, int duration,
                              int zoomX, int zoomY, int givenAngle, int anchor, int colour,
                              int delay, int relative, int queueKind,
                              const std::string& givenName) {
  if (delay > 0) {
    QueuePictureCommand(*this, delay, queueKind,
                        {divX, divY, x1, y1, x2, y2, x3, y3, x4, y4, pattern, opacity, blend,
                         duration, zoomX, zoomY, givenAngle, anchor, colour},
                        relative, givenName, 0);
    return;
  }
  ClearForShow(*this);
  isText = 0;
  isShape = 0;
  shapeKind = -1;
  shapeFilled = 1;
  // A picture not already in corner mode seeds its corners from the drawn rectangle, ordered
  // top-left, top-right, bottom-left, bottom-right.
  if (cornerMode == 0) {
    cornerX = {drawnLeft, drawnRight, drawnLeft, drawnRight};
    cornerY = {drawnTop, drawnTop, drawnBottom, drawnBottom};
  }
  if (!CheckDivisions(*this, &divX, &divY)) return;
  double xs[4] = {static_cast<double>(x1), static_cast<double>(x2), static_cast<double>(x3),
                  static_cast<double>(x4)};
  double ys[4] = {static_cast<double>(y1), static_cast<double>(y2), static_cast<double>(y3),
                  static_cast<double>(y4)};
  LinkScroll(*this, blend, relative, xs, ys, 4);
  imageBeforeShow = image;
  std::string name = givenName;
  if (!LoadFileSource(*this, divX, divY, &name)) return;
  RestartMovie(*this);
  TakeSourceName(*this, name);
  TickTimer();
  // The corners' from-values are always taken, since the new targets are always corners.
  StartFromValues(*this, true);
  for (std::size_t i = 0; i < 4; ++i) {
    cornerX[i] = relative != 0 ? xs[i] + cornerXFrom[i] : xs[i];
    cornerY[i] = relative != 0 ? ys[i] + cornerYFrom[i] : ys[i];
  }
  if (imageBeforeShow != 0) CompensateAnchor(*this, anchor);
  // Older data keep the given zoom and angle on a corner picture; newer data reset them to 100 and
  // 0 right after SetAppearance.
  const bool oldCorners = PictureDataVersion() < kCornerZoomVersion;
  SetAppearance(*this, pattern, opacity, blend, zoomX, zoomY, givenAngle, anchor, colour,
                oldCorners);
  if (!oldCorners) {
    angle = 0;
    this->zoomX = this->zoomY = 100.0;
  }
  // A picture that had no image starts its corner tween at its targets; its angle from-value is
  // the given angle, or 0 when that angle is kept.
  if (imageBeforeShow == 0) {
    FromTargets(*this, colour);
    cornerXFrom = cornerX;
    cornerYFrom = cornerY;
    angleFrom = givenAngle == kKeepValue ? 0 : givenAngle;
  }
  cellWidthFrom = cellWidth;
  cellHeightFrom = cellHeight;
  if (!CheckPicturePattern(*this)) return;
  // Corner mode is set only after every check has passed, so a refused show leaves the mode that
  // TakeSourceName left.
  cornerMode = 1;
  wrapOffsetX = wrapOffsetY = 0;
  tweenLeft = tweenLength = duration;
}

void Picture::ShowPictureText(int givenX, int givenY, int pattern, int opacity, int blend,
                              int duration, int zoomX, int zoomY, int angle, int anchor, int colour,
                              int delay, int relative, const std::string& text) {
  if (delay > 0) {
    QueuePictureCommand(
        *this, delay, kQueueTextShow,
        {givenX, givenY, pattern, opacity, blend, duration, zoomX, zoomY, angle, anchor, colour},
        relative, text, 0);
    return;
  }
  ClearForShow(*this);
  isText = 1;
  isShape = 0;
  shapeKind = -1;
  shapeFilled = 1;
  double gx = givenX;
  double gy = givenY;
  LinkScroll(*this, blend, relative, &gx, &gy, 1);
  // The text drawer is given the new text, and lastSourceText is cleared.
  textDrawer.instantAtReset = 0;
  textDrawer.sourceText = text;
  textDrawer.lastSourceText.clear();
  textDrawer.nearestSampling = nearestNeighbour;
  // A text picture drops any image source it had: the old name is noted with 1, both names are
  // cleared and both handles zeroed.
  if (!loadedName.empty()) {
    NotePictureFile(loadedName, 1, number);
    loadedName.clear();
    sourceName.clear();
    image = imageBeforeShow = 0;
  }
  TickTimer();
  StartFromValues(*this, false);
  x = relative != 0 ? gx + xFrom : gx;
  y = relative != 0 ? gy + yFrom : gy;
  SetAppearance(*this, pattern, opacity, blend, zoomX, zoomY, angle, anchor, colour, true);
  // Unlike the other shows, FromTargets runs unconditionally, so a text show always starts at its
  // target position with opacity 0, even on a picture that was visible; a relative show has
  // already used the old xFrom.
  FromTargets(*this, colour);
  tweenLeft = tweenLength = duration;
  // After FromTargets, xFrom and yFrom hold the new target position, and the drawer is based
  // there.
  textDrawer.baseX = static_cast<float>(xFrom);
  textDrawer.baseY = static_cast<float>(yFrom);
  textDrawer.typingSpeed = gGameSystem.DefaultTypingSpeed;
  int width = 0;
  int height = 0;
  // The measured text size becomes both the current and the from cell size, so the size does not
  // tween.
  MeasureText(textDrawer, &width, &height);
  cellWidth = cellWidthFrom = width;
  cellHeight = cellHeightFrom = height;
  wrapOffsetX = wrapOffsetY = 0;
}

namespace {

// Makes records for the numbers from `from` to `to` that the list lacks,
// from the range's start at index `start`, as many as `room` allows; the
// records after them move once, not once for each record made.
void MakeMissingRecords(std::vector<Picture>& pictures, std::size_t start, int from, int to,
                        std::size_t room) {
  // First pass: walking the sorted records from `start`, this counts the numbers from `from` to
  // `to` that have no record, stopping once `room` is reached; `last` is the highest number that
  // will be made. Example: numbers [1, 3], start 0, range 1 to 4: missing 2 and 4, last 4.
  std::size_t missing = 0;
  long long last = from;
  std::size_t j = start;
  for (long long n = from; n <= to && missing < room; ++n) {
    if (j < pictures.size() && pictures[j].number == n) {
      ++j;
    } else {
      ++missing;
      last = n;
    }
  }
  if (missing == 0) return;
  // Second pass, from the back: records above `last` move up by `missing`, then the slots are
  // filled downward, moving existing records and creating new ones. Continuing the example: [1, 3]
  // becomes [1, 3, _, _], then [1, _, _, 4], then [1, _, 3, 4], then [1, 2, 3, 4].
  std::size_t r = pictures.size();
  pictures.resize(pictures.size() + missing);
  std::size_t w = pictures.size();
  while (r > start && pictures[r - 1].number > last) pictures[--w] = std::move(pictures[--r]);
  for (long long n = last; w > r; --n) {
    if (r > start && pictures[r - 1].number == n) {
      pictures[--w] = std::move(pictures[--r]);
    } else {
      pictures[--w] = Picture{};
      pictures[w].number = static_cast<int>(n);
    }
  }
}

// Shows every number of the range with `show`, creating missing records,
// and stamps where the show came from.
template <typename Show>
void WalkRange(int from, int to, Show show) {
  // The span is taken in long long so extreme bounds cannot overflow. When to is below from, the
  // span is negative, so no record is made or shown; only the report and the key rebuild run.
  const long long span = static_cast<long long>(to) - from;
  const auto reportRange = [&] {
    ReportError(
        TranslateTextUtf8(
            u"[ピクチャ表示] "
            u"10000枚以上のピクチャを同時表示しようとしています！　クラッシュの危険性があります！"),
        std::to_string(from) + " - " + std::to_string(to), Location());
  };
  // A span of 10000 or more is reported once, up front; the report inside the loop fires only when
  // this one did not.
  if (std::llabs(span) >= 10000) reportRange();
  PictureList& list = gPictureList;
  const long long start = FindPictureIndex(from);
  const std::size_t size = list.pictures.size();
  // Room is what gPictureRecordLimit leaves above the current size, and 0 when the list is already
  // at or over it.
  MakeMissingRecords(list.pictures, static_cast<std::size_t>(start), from, to,
                     size < gPictureRecordLimit ? gPictureRecordLimit - size : 0);
  list.count = static_cast<int>(list.pictures.size());
  for (long long k = 0; k <= span; ++k) {
    const auto i = static_cast<std::size_t>(start + k);
    const int n = static_cast<int>(from + k);
    // A number with no record means the room ran out, so the walk stops and later numbers are left
    // unshown.
    if (i >= list.pictures.size() || list.pictures[i].number != n) {
      // No room was left for this one.
      if (std::llabs(span) < 10000) reportRange();
      break;
    }
    Picture& picture = list.pictures[i];
    show(picture);
    // Every shown picture is stamped with the current map and the running event's location, even
    // when its show was queued or refused.
    picture.shownMapId = PictureMapId();
    picture.shownMapEventId = PictureRunningMapEventId();
    picture.shownCommonEventId = PictureRunningCommonEventId();
    picture.shownLine = PictureRunningLine();
  }
  // Keys are rebuilt once after the walk, since records may have been inserted before the shown
  // ones.
  list.RebuildKeys();
}

}  // namespace

void ShowShapePictures(int from, int to, const std::string& name, int divisionsX, int divisionsY,
                       int x, int y, int pattern, int opacity, int blend, int duration, int zoomX,
                       int zoomY, int angle, int anchor, int colour, int delay, int relative,
                       int shapeFlag) {
  // A nonzero shapeFlag routes the show through shape mode; otherwise the name is loaded as a file
  // with the given divisions.
  const int kind = shapeFlag != 0 ? kQueueShape : kQueueFile;
  WalkRange(from, to, [&](Picture& p) {
    p.ShowPictureShape(divisionsX, divisionsY, x, y, pattern, opacity, blend, duration, zoomX,
                       zoomY, angle, anchor, colour, delay, relative, kind, name);
  });
}

void ShowPictures(int from, int to, const std::string& name, int divisionsX, int divisionsY, int x1,
                  int y1, int x2, int y2, int x3, int y3, int x4, int y4, int pattern, int opacity,
                  int blend, int duration, int zoomX, int zoomY, int angle, int anchor, int colour,
                  int delay, int relative) {
  WalkRange(from, to, [&](Picture& p) {
    // Corner shows always use the corner queue kind, so a delayed one is replayed as a corner
    // show.
    p.ShowPictureFile(divisionsX, divisionsY, x1, y1, x2, y2, x3, y3, x4, y4, pattern, opacity,
                      blend, duration, zoomX, zoomY, angle, anchor, colour, delay, relative,
                      kQueueCorner, name);
  });
}

void ShowTextPictures(int from, int to, const std::string& text, int x, int y, int pattern,
                      int opacity, int blend, int duration, int zoomX, int zoomY, int angle,
                      int anchor, int colour, int delay, int relative) {
  WalkRange(from, to, [&](Picture& p) {
    // Every number in the range gets the same text and arguments; each record is measured
    // separately in ShowPictureText.
    p.ShowPictureText(x, y, pattern, opacity, blend, duration, zoomX, zoomY, angle, anchor, colour,
                      delay, relative, text);
  });
}
