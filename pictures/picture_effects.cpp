/*
 * Applies effect commands to the pictures in the global list, and copies one picture onto a run of
 * numbers. PictureEffectCommand sends copy codes to CopyPictureToRange, sets maskMode for the two
 * mask codes, and passes every other code to ApplyPictureEffect for each picture numbered
 * from..to. Most effects restart a tween from its current in-between value, so a new command
 * carries on from where the running one is. Filter codes store an entry and run it through
 * ApplyPictureFilter. That function first calls PrepareFilteredImage, which gives the picture a
 * private image and keeps the unfiltered image and cells so they can be put back.
 */
#include "pictures/picture_effects.h"

#include <algorithm>
#include <climits>
#include <cstddef>

#include "common/game_setup.h"
#include "common/settings_file.h"
#include "pictures/picture_file_cache.h"
#include "pictures/picture_list.h"
#include "pictures/picture_services.h"
#include "platform/drawing/draw_graph.h"
#include "platform/drawing/draw_state.h"
#include "platform/images/graph_filters.h"
#include "platform/images/graphs.h"
#include "platform/movies/movies.h"
#include "presentation/game_system_state.h"

namespace {

// Codes that PictureEffectCommand handles itself instead of passing them to ApplyPictureEffect.
constexpr int kCopyCode = 15;
constexpr int kCopyEraseCode = 16;
constexpr int kMaskOnCode = 1001;
constexpr int kMaskOffCode = 1002;

// Maps a channel of -200..200 to a level of 0..200 by halving it and clamping. For example, -200
// gives 0, 60 gives 130 and 300 gives 200. Division truncates toward zero, so -3 gives 99.
int ColourLevel(int c) {
  const int half = c / 2;
  if (half < -100) return 0;
  if (half > 100) return 200;
  return half + 100;
}

// Clamps left to at least 0 and length to at least 1. A tween that has finished or never ran (left
// 0, length 0) is therefore passed to TweenInt as left 0 of length 1.
int Current(int target, int from, int left, int length) {
  return TweenInt(target, from, std::max(left, 0), std::max(length, 1));
}

// A tween of one value starts again from where the running one is now,
// towards `to` over `frames`.
void RestartTween(int& value, int& from, int& length, int& left, int to, int frames) {
  from = Current(value, from, left, length);
  value = to;
  length = left = frames;
}

// A tween of an (x, y) pair starts again from where the running one is now,
// towards (x, y) over `frames`.
void RestartPairTween(int& x, int& xFrom, int& y, int& yFrom, int& length, int& left, int toX,
                      int toY, int frames) {
  xFrom = Current(x, xFrom, left, length);
  yFrom = Current(y, yFrom, left, length);
  x = toX;
  y = toY;
  length = left = frames;
}

// Cuts the picture's cells again from its image: `rows` x `columns` cells of
// the cell size, row by row.
void CutCells(Picture& p, int columns, int rows) {
  p.cells.clear();
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      p.cells.push_back(
          CreateSubGraph(c * p.cellWidth, r * p.cellHeight, p.cellWidth, p.cellHeight, p.image));
    }
  }
}

// Shapes are filtered on a 3 x 3 cut; other pictures use their own divisions.
int FilterColumns(const Picture& p) { return p.isShape != 0 ? 3 : p.divisionsX; }
int FilterRows(const Picture& p) { return p.isShape != 0 ? 3 : p.divisionsY; }

// Puts every effect back to its neutral state: no offset, shake, blink, wobble or animation, 100%
// scale and stretch, and a neutral tone. Filters, movie state and maskMode are not touched.
void ResetEffects(Picture& p) {
  p.flashColour = p.flashLength = p.flashLeft = 0;
  p.pulseColour = p.pulseLength = p.pulseLeft = 0;
  p.toneColour = p.toneColourFrom = kNeutralEffectColour;
  p.toneLength = p.toneLeft = 0;
  p.offsetX = p.offsetXFrom = p.offsetY = p.offsetYFrom = 0;
  p.offsetLength = p.offsetLeft = 0;
  p.shakeX = p.shakeY = p.shakeCount = p.shakeHalfPeriod = p.shakePhase = 0;
  p.scaleCentreX = p.scaleCentreXFrom = p.scaleCentreY = p.scaleCentreYFrom = 0;
  p.scalePercent = p.scalePercentFrom = 100;
  p.scaleLength = p.scaleLeft = 0;
  p.blinkColour = p.blinkPeriod = p.blinkPhase = p.blinkMode = 0;
  p.wobbleX = p.wobbleY = p.wobblePhase = p.wobbleHalfPeriod = p.wobbleStop = 0;
  p.animFirst = p.animLast = p.animCountdown = p.animStep = p.animMode = p.animPattern = 0;
  p.pivotX = p.pivotXFrom = p.pivotY = p.pivotYFrom = p.pivotLength = p.pivotLeft = 0;
  p.stretchX = p.stretchXFrom = p.stretchY = p.stretchYFrom = 100;
  p.stretchLength = p.stretchLeft = 0;
  p.angleOffset = p.angleOffsetFrom = p.angleOffsetLength = p.angleOffsetLeft = 0;
  p.opacityOffset = p.opacityOffsetFrom = p.opacityOffsetLength = p.opacityOffsetLeft = 0;
  p.stretchActive = p.angleOpacityOffsetActive = p.pivotActive = 0;
}

// Index of the first record numbered `number` or more, by bisection: the
// copy inserts records one by one, so the sample keys are stale inside it.
std::size_t LowerBound(int number) {
  // Relies on the list being sorted by number.
  const auto& list = gPictureList.pictures;
  const auto it = std::lower_bound(list.begin(), list.end(), number,
                                   [](const Picture& p, int n) { return p.number < n; });
  return static_cast<std::size_t>(it - list.begin());
}

// The copy placed at one number owns its filtered image: the filters run
// again from the unfiltered image it shares with its source.
void OwnFilters(Picture& copy) {
  // A source without a filtered image shares nothing that needs redoing.
  if (copy.filteredImage == -1) return;
  // Going back to the unfiltered state makes PrepareFilteredImage build a new copy instead of
  // returning early on the source's handle.
  copy.image = copy.unfilteredImage;
  copy.cells = copy.unfilteredCells;
  copy.filteredImage = -1;
  copy.unfilteredImage = -1;
  copy.unfilteredCells.clear();
  const auto filters = copy.filters;
  for (const auto& filter : filters) ApplyPictureFilter(copy, filter);
}

}  // namespace

// Packs the three 0..200 levels as base-256 digits. For example, (0, 0, 0) gives 100*65536 +
// 100*256 + 100 = 6579300.
int EncodeEffectColour(int red, int green, int blue) {
  return ColourLevel(red) * 65536 + ColourLevel(green) * 256 + ColourLevel(blue);
}

void ApplyPictureEffect(Picture& p, int code, int p1, int p2, int p3, int frames) {
  // Durations of 2 or more are divided by the frame period, which is taken as at least 1; 0 and 1
  // are kept as they are. For example, 60 with a period of 2 gives 30.
  if (frames >= 2) frames /= std::max(gFramePeriod, 1);
  switch (code) {
    case 0:
      p.flashColour = EncodeEffectColour(p1, p2, p3);
      p.flashLength = p.flashLeft = frames;
      break;
    // The new tone starts from the colour shown now. Each channel is interpolated separately,
    // clamped to 0..200 and packed again.
    case 1: {
      int levels[3];
      for (int i = 0; i < 3; ++i) {
        levels[i] =
            std::clamp(Current(EffectColourLevel(p.toneColour, i),
                               EffectColourLevel(p.toneColourFrom, i), p.toneLeft, p.toneLength),
                       0, 200);
      }
      p.toneColourFrom = levels[0] * 65536 + levels[1] * 256 + levels[2];
      p.toneColour = EncodeEffectColour(p1, p2, p3);
      p.toneLength = p.toneLeft = frames;
      break;
    }
    case 2:
      RestartPairTween(p.offsetX, p.offsetXFrom, p.offsetY, p.offsetYFrom, p.offsetLength,
                       p.offsetLeft, p1, p2, frames);
      break;
    case 3:
      p.shakeX = p1;
      p.shakeY = p2;
      p.shakeCount = p3;
      // The half period is at least 1 frame. The phase starts at TwiceSaturated of it.
      p.shakeHalfPeriod = std::max(frames, 1);
      p.shakePhase = TwiceSaturated(p.shakeHalfPeriod);
      break;
    case 4: {
      const int percent = Current(p.scalePercent, p.scalePercentFrom, p.scaleLeft, p.scaleLength);
      // At exactly 100% the picture is not scaled, so the new centre is also used as the start and
      // the centre does not slide. Otherwise the centre carries on from its current in-between
      // point.
      if (percent == 100) {
        p.scaleCentreXFrom = p1;
        p.scaleCentreYFrom = p2;
      } else {
        p.scaleCentreXFrom =
            Current(p.scaleCentreX, p.scaleCentreXFrom, p.scaleLeft, p.scaleLength);
        p.scaleCentreYFrom =
            Current(p.scaleCentreY, p.scaleCentreYFrom, p.scaleLeft, p.scaleLength);
      }
      p.scalePercentFrom = percent;
      p.scaleCentreX = p1;
      p.scaleCentreY = p2;
      p.scalePercent = p3;
      p.scaleLength = p.scaleLeft = frames;
      break;
    }
    case 5:
    case 6:
      p.blinkColour = EncodeEffectColour(p1, p2, p3);
      p.blinkPeriod = frames;
      p.blinkPhase = 0;
      // Code 5 gives blink mode 0 and code 6 gives mode 1.
      p.blinkMode = code - 5;
      break;
    case 7:
      p.wobbleX = p1;
      p.wobbleY = p2;
      p.wobbleStop = p3;
      p.wobbleHalfPeriod = frames;
      p.wobblePhase = TwiceSaturated(frames);
      break;
    case 8:
    case 9:
    case 10:
      p.animFirst = p.animPattern = p1;
      p.animLast = p2;
      p.animStep = p.animCountdown = frames;
      // Codes 8, 9 and 10 give animation modes 0, 1 and 2. The pattern starts at the first cell,
      // and the countdown starts at the step length.
      p.animMode = code - 8;
      break;
    case 11:
      RestartPairTween(p.pivotX, p.pivotXFrom, p.pivotY, p.pivotYFrom, p.pivotLength, p.pivotLeft,
                       p1, p2, frames);
      break;
    case 12:
      RestartPairTween(p.stretchX, p.stretchXFrom, p.stretchY, p.stretchYFrom, p.stretchLength,
                       p.stretchLeft, p1, p2, frames);
      break;
    case 13:
      RestartTween(p.angleOffset, p.angleOffsetFrom, p.angleOffsetLength, p.angleOffsetLeft, p1,
                   frames);
      break;
    case 14:
      RestartTween(p.opacityOffset, p.opacityOffsetFrom, p.opacityOffsetLength, p.opacityOffsetLeft,
                   p1, frames);
      break;
    case 17:
      p.pulseColour = EncodeEffectColour(p1, p2, p3);
      p.pulseLength = p.pulseLeft = frames;
      break;
    case 18:
      // p1 is a speed in percent: 150 plays at 1.5. A value of 0 or less pauses the movie and
      // records its speed as 0.
      if (p1 > 0) {
        (void)SetMoviePlaySpeed(p.image, p1 * 0.01);
        (void)StartMovie(p.image);
        p.movieSpeed = p1;
        p.moviePlaying = 1;
      } else {
        (void)PauseMovie(p.image);
        p.movieSpeed = 0;
        p.moviePlaying = 0;
      }
      break;
    case 19:
      (void)SetMoviePosition(p.image, p1);
      p.moviePosition = p1;
      break;
    case 20:
      (void)SetMovieSoundVolume(p.image, MovieVolumeCurve(p1, MovieMasterVolume()));
      p.movieVolume = p1;
      break;
    case 21:
    case 22:
    case 23:
    case 24:
    case 26:
      // Codes 21..24 and 26 store filter types 0..3 and 5. The entry {type, p1, p2, p3, frames}
      // has kFilterEntrySize values. Only plain images get filters; text, drawn shapes and movies
      // do not.
      if (p.isText == 0 && p.shapeKind < 0 && p.isMovie == 0) {
        p.filters.push_back({code - 21, p1, p2, p3, frames});
        ApplyPictureFilter(p, p.filters.back());
      }
      break;
    case 25:
      ResetEffects(p);
      break;
    case 27:
      // Drops every filter and goes back to the unfiltered image. If the unfiltered cells are
      // empty, they are cut again from the cell size.
      if (p.filteredImage != -1) {
        ReleasePictureImages(p);
        if (p.cells.empty()) CutCells(p, p.divisionsX, p.divisionsY);
      }
      break;
    default:
      break;
  }
}

// Has two paths. In soft mode a picture that is not a capture reloads its file from disk as a
// private image; shapes keep their own divisions. Every other picture draws its current image into
// a new drawable graph at full brightness with the blend reset, then cuts cells from that graph.
// If either path fails, filteredImage stays -1 and ApplyPictureFilter does nothing.
void PrepareFilteredImage(Picture& p) {
  // Returning early lets several filters stack on the same private copy.
  if (p.filteredImage != -1) return;
  const bool capture = p.captureKind >= 1;
  if (gSoftMode != 0 && !capture) {
    p.unfilteredImage = p.image;
    p.unfilteredCells = p.cells;
    const int divisionsX = p.divisionsX;
    const int divisionsY = p.divisionsY;
    if (ReloadPictureSource(p, FilterColumns(p), FilterRows(p), p.sourceName)) {
      if (p.isShape != 0) {
        p.divisionsX = divisionsX;
        p.divisionsY = divisionsY;
      }
      p.filteredImage = p.image;
    } else {
      // Nothing private to filter: the shared image stays untouched.
      p.unfilteredImage = -1;
      p.unfilteredCells.clear();
    }
    return;
  }
  const int copy = CreateDrawableGraph(p.imageWidth, p.imageHeight, gSoftMode != 0 ? 0 : 1);
  if (copy == -1) return;
  // The draw target is saved and restored so the caller's drawing goes on to its own target.
  const int target = GetDrawTarget();
  (void)SetDrawTarget(copy);
  (void)SetBlendModeForDrawing(0, 255);
  (void)SetDrawBrightnessRgb(255, 255, 255);
  (void)DrawGraphAt(0, 0, p.image, 1);
  (void)SetDrawTarget(target);
  p.filteredImage = copy;
  p.unfilteredImage = p.image;
  p.unfilteredCells = p.cells;
  p.image = copy;
  // A cut-out gets a single cell covering the whole copy.
  if (p.cutOut != 0) {
    p.cells.clear();
    p.cells.push_back(CreateSubGraph(0, 0, p.imageWidth, p.imageHeight, p.image));
  } else {
    CutCells(p, FilterColumns(p), FilterRows(p));
  }
}

void ApplyPictureFilter(Picture& p, const std::vector<int>& filter) {
  if (p.shapeKind >= 0 || p.isText != 0) return;
  // Entries shorter than five values are ignored.
  if (filter.size() < static_cast<std::size_t>(kFilterEntrySize)) return;
  PrepareFilteredImage(p);
  if (p.filteredImage == -1) return;
  const int p1 = filter[1];
  const int p2 = filter[2];
  const int p3 = filter[3];
  const int p4 = filter[4];
  switch (filter[0]) {
    case 0:
      (void)ApplyGraphFilter(p.image, kGraphFilterHsb, 0, ((p1 % 360) + 180) % 360 - 180, p2, p3);
      break;
    case 1:
      (void)ApplyGraphFilter(p.image, kGraphFilterHsb, 1, p1, p2, p3);
      break;
    case 2: {
      // Taps rise with p1: 8 up to 7, 16 for 8..11 and 32 above that. Strength is clamp(p1, 0, 16)
      // * (p1 + 1) * 10, worked out in 64 bits and capped at INT_MAX. For example, p1 = 4 gives
      // 200 with 8 taps.
      const int taps = p1 <= 7 ? 8 : (p1 <= 11 ? 16 : 32);
      const long long strength =
          static_cast<long long>(std::clamp(p1, 0, 16)) * (static_cast<long long>(p1) + 1) * 10;
      (void)ApplyGraphFilter(p.image, kGraphFilterGaussian, taps,
                             static_cast<int>(std::min<long long>(strength, INT_MAX)));
      break;
    }
    case 3:
      (void)ApplyGraphFilter(p.image, kGraphFilterInvert);
      break;
    case 5:
      (void)ApplyGraphFilter(p.image, kGraphFilterLevels, std::clamp(p1, 0, 255),
                             std::clamp(p2, 0, 255), 100, std::clamp(p3, 0, 255),
                             std::clamp(p4, 0, 255));
      break;
    default:
      break;
  }
}

// Copies a snapshot of the source to |to - from| + 1 numbers, always counting up from `from`. For
// example, from 5 to 3 fills 5, 6 and 7. Each copy records the map, event and line that are
// running now. The loop stops at INT_MAX, or when a new record would go past gPictureRecordLimit.
void CopyPictureToRange(int from, int to, int source, bool eraseSource) {
  auto& list = gPictureList.pictures;
  // Returns without doing anything when the list is empty, or when the only target is the source
  // itself.
  if (list.empty() || (from == to && to == source)) return;
  const std::size_t at = LowerBound(source);
  if (at >= list.size() || list[at].number != source) return;
  // The snapshot is taken before the erase, so the copies come from the picture as it was.
  const Picture original = list[at];
  if (eraseSource) list[at].ErasePicture(0, 0, 0);
  const long long count =
      (from > to ? static_cast<long long>(from) - to : static_cast<long long>(to) - from) + 1;
  for (long long k = 0; k < count; ++k) {
    const long long number = static_cast<long long>(from) + k;
    if (number > INT_MAX) break;
    // The index is looked up again on every pass, because each insert shifts the positions after
    // it.
    const std::size_t index = LowerBound(static_cast<int>(number));
    const bool replaces = index < list.size() && list[index].number == number;
    // At the record limit a number that already exists can still be replaced, but no new record is
    // added.
    if (!replaces && list.size() >= gPictureRecordLimit) break;
    Picture copy = original;
    copy.number = static_cast<int>(number);
    OwnFilters(copy);
    copy.shownMapId = PictureMapId();
    copy.shownMapEventId = PictureRunningMapEventId();
    copy.shownCommonEventId = PictureRunningCommonEventId();
    copy.shownLine = PictureRunningLine();
    if (replaces) {
      // The replaced picture gives up its images at once; its queue goes
      // with it, so no second picture of this number can come back.
      Picture& old = list[index];
      old.delayedCommands.clear();
      old.delayedTexts.clear();
      old.ErasePictureNow();
      old = std::move(copy);
    } else {
      list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(copy));
    }
  }
  // The keys are rebuilt once, after all inserts.
  gPictureList.RebuildKeys();
}

void PictureEffectCommand(int from, int to, int code, int p1, int p2, int p3, int frames) {
  // For the copy codes, p1 is the number of the source picture.
  if (code == kCopyCode || code == kCopyEraseCode) {
    CopyPictureToRange(from, to, p1, code == kCopyEraseCode);
    return;
  }
  auto& list = gPictureList.pictures;
  // Walks forward from the first index that FindPictureIndex gives for `from` while numbers stay
  // at or below `to`. This relies on the list being sorted, and it touches only pictures that
  // exist.
  gPictureList.foundIndex = FindPictureIndex(from);
  for (std::size_t i = static_cast<std::size_t>(gPictureList.foundIndex);
       i < list.size() && list[i].number <= to; ++i) {
    Picture& p = list[i];
    if (code == kMaskOnCode) {
      p.maskMode = 1;
    } else if (code == kMaskOffCode) {
      p.maskMode = 0;
    } else {
      ApplyPictureEffect(p, code, p1, p2, p3, frames);
    }
  }
}
