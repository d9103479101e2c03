// Moves, corner moves and erases of pictures, the per-frame update of one
// picture and of the whole list.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>

#include "common/debug_log.h"
#include "common/game_setup.h"
#include "common/settings_file.h"
#include "common/text_encoding.h"
#include "pictures/picture_file_cache.h"
#include "pictures/picture_list.h"
#include "pictures/picture_queue.h"
#include "pictures/picture_services.h"
#include "platform/movies/movies.h"
#include "presentation/game_system_state.h"

namespace {

// Shake counts at or above this never run out: each phase end flips the count between an even and
// an odd value (100000 to 100001 and back) instead of lowering it.
constexpr int kEndlessShake = 100000;

// The amount taken off delayed-command countdowns and off an erase's frames left at each update.
int Period() { return gFramePeriod; }

// From-values of a move that is not in corner mode.
void MoveFromValues(Picture& p) {
  TakeTweenFromValues(p,
                      kTweenFromPosition | kTweenFromRunningOpacity | kTweenFromAngleInWholeSteps);
  // The anchor is kept with the from-values so that EnterCornerMode can find where the running
  // tween started.
  p.anchorFrom = p.anchor;
}

// From-values of a move in corner mode; a running tween keeps opacityFrom.
void CornerFromValues(Picture& p) {
  TakeTweenFromValues(p, kTweenFromCorners);
  p.anchorFrom = p.anchor;
}

// Pattern, opacity, blend, zoom (both or neither), angle and colour.
void SetMoveAppearance(Picture& p, int pattern, int opacity, int blend, int zoomX, int zoomY,
                       int angle, int colour) {
  // kKeepValue leaves a value as it is, so a move changes only the arguments it was given.
  if (pattern != kKeepValue) p.pattern = pattern;
  if (opacity != kKeepValue) p.opacity = opacity;
  // Only the low four bits select the blend mode; for example 0x13 gives mode 3.
  if ((blend & 15) != kKeepBlendMode) p.blendMode = blend & 15;
  // Zoom changes only when both axes are given; one axis alone is ignored.
  if (zoomX != kKeepValue && zoomY != kKeepValue) {
    p.zoomX = zoomX;
    p.zoomY = zoomY;
  }
  if (angle != kKeepValue) p.angle = angle;
  // An argument with kKeepColourBit set keeps the current tint.
  if ((colour & kKeepColourBit) == 0) {
    const PictureColour c = DecodeColourArgument(colour);
    p.colourR = c.red;
    p.colourG = c.green;
    p.colourB = c.blue;
  }
}

// The offset of an anchor point from the top-left corner, zoomed.
void AnchorOffset(int anchor, int w, int h, double zoomX, double zoomY, double* ax, double* ay) {
  *ax = 0.0;
  *ay = 0.0;
  // 1 is the centre, 2 the bottom-left, 3 the top-right, 4 the bottom-right, 5 the top middle and
  // 6 the bottom middle; 0 and unknown values mean the top-left, with no offset. For example,
  // anchor 1 on a 64x32 cell at zoom 200 gives ax 64 and ay 32.
  switch (anchor) {
    case 1:
      *ax = w * 0.5 * zoomX / 100;
      *ay = h * 0.5 * zoomY / 100;
      break;
    case 2:
      *ay = h * zoomY / 100;
      break;
    case 3:
      *ax = w * zoomX / 100;
      break;
    case 4:
      *ax = w * zoomX / 100;
      *ay = h * zoomY / 100;
      break;
    case 5:
      *ax = w * 0.5 * zoomX / 100;
      break;
    case 6:
      *ax = w * 0.5 * zoomX / 100;
      *ay = h * zoomY / 100;
      break;
    default:
      break;
  }
}

// Corner mode from the picture's current rectangle.
void EnterCornerMode(Picture& p) {
  // A tweenLeft of -1 is read as 0 frames left.
  const int left = p.tweenLeft == -1 ? 0 : p.tweenLeft;
  const int length = p.tweenLength;
  double ax = 0.0;
  double ay = 0.0;
  double fx = 0.0;
  double fy = 0.0;
  AnchorOffset(p.anchor, p.cellWidth, p.cellHeight, p.zoomX, p.zoomY, &ax, &ay);
  AnchorOffset(p.anchorFrom, p.cellWidthFrom, p.cellHeightFrom, p.zoomXFrom, p.zoomYFrom, &fx, &fy);
  // The left and top edges are the position less the zoomed anchor offset, taken both for the
  // target and for the from-values and blended by the frames left.
  const double l = TweenReal(p.x - ax, p.xFrom - fx, left, length);
  const double t = TweenReal(p.y - ay, p.yFrom - fy, left, length);
  // At window scale 1 the right and bottom edges round to the nearest pixel; at other scales they
  // are truncated.
  const double r = gWindowScale == 1 ? 0.5 : 0.0;
  const double zoomX = TweenReal(p.zoomX, p.zoomXFrom, left, length);
  const double zoomY = TweenReal(p.zoomY, p.zoomYFrom, left, length);
  // For example, l = 10.7 with a 64-wide cell at zoom 150 gives left 10 and right trunc(10.7 + 96
  // + 0.5) = 107.
  p.drawnLeft = std::trunc(l);
  p.drawnTop = std::trunc(t);
  p.drawnRight = std::trunc(l + p.cellWidth * zoomX / 100 + r);
  p.drawnBottom = std::trunc(t + p.cellHeight * zoomY / 100 + r);
  // Corner order: top-left, top-right, bottom-left, bottom-right.
  p.cornerX = {p.drawnLeft, p.drawnRight, p.drawnLeft, p.drawnRight};
  p.cornerY = {p.drawnTop, p.drawnTop, p.drawnBottom, p.drawnBottom};
  // The rectangle is where the picture is now: a running tween goes on from
  // it instead of from corners of an earlier corner mode.
  p.cornerXFrom = p.cornerX;
  p.cornerYFrom = p.cornerY;
  // Its zoom is in the corners now: drawn again about their middle, it would
  // count twice.
  p.zoomX = p.zoomXFrom = 100.0;
  p.zoomY = p.zoomYFrom = 100.0;
}

void StepPatternAnimation(Picture& p) {
  // An animStep below 1 means no animation. Otherwise animCountdown runs down once per update, and
  // each time it reaches zero it is reloaded from animStep and the pattern steps once.
  if (p.animStep < 1) return;
  --p.animCountdown;
  if (p.animCountdown != 0) return;
  // The direction of the steps: +1 when animLast is above animFirst, -1 when it is below, and 0
  // when they are equal.
  const int s = p.animLast > p.animFirst ? 1 : (p.animLast < p.animFirst ? -1 : 0);
  switch (p.animMode) {
    case 0:
      if (p.animPattern == p.animLast) {
        // Each step set the pattern already: the end leaves it alone.
        p.animStep = 0;
      } else {
        p.animCountdown = p.animStep;
        p.animPattern += s;
        p.pattern = p.animPattern;
      }
      break;
    case 1:
      p.animCountdown = p.animStep;
      if (p.animPattern == p.animLast) {
        p.animPattern = p.animFirst;
      } else {
        p.animPattern += s;
      }
      break;
    case 2:
      p.animCountdown = p.animStep;
      if (p.animPattern == p.animLast) {
        // Ping-pong: reaching the last pattern turns the mode to -2 and steps back within the same
        // tick. With first 0 and last 2 the patterns run 0, 1, 2, 1, 0, 1 and so on.
        p.animMode = -2;
        p.animPattern -= s;
      } else {
        p.animPattern += s;
      }
      break;
    case -2:
      p.animCountdown = p.animStep;
      if (p.animPattern == p.animFirst) {
        p.animMode = 2;
        p.animPattern += s;
      } else {
        p.animPattern -= s;
      }
      break;
    default:
      break;
  }
}

void StepEffects(Picture& p) {
  // Each effect's frames-left counter drops by one per update and stops at zero.
  if (p.flashLeft > 0) --p.flashLeft;
  if (p.pulseLeft > 0) --p.pulseLeft;
  if (p.toneLeft > 0) --p.toneLeft;
  if (p.offsetLeft > 0) --p.offsetLeft;
  if (p.shakeCount > 0) {
    --p.shakePhase;
    if (p.shakePhase < 1) {
      if (p.shakeCount >= kEndlessShake) {
        p.shakeCount += p.shakeCount % 2 == 0 ? 1 : -1;
      } else {
        --p.shakeCount;
      }
      // The phase is reloaded with twice the half period, which is one full shake period.
      p.shakePhase = TwiceSaturated(p.shakeHalfPeriod);
    }
  }
  if (p.scaleLeft > 0) {
    --p.scaleLeft;
    if (p.scaleLeft < 1) p.scalePercentFrom = p.scalePercent;
  }
  if (p.blinkPeriod > 0) {
    if (p.blinkMode == 0) {
      // Mode 0 cycles the phase over twice the period and mode 1 over one period; 64-bit
      // arithmetic keeps phase + 1 from overflowing. With period 3, mode 0 runs 0 to 5.
      p.blinkPhase = static_cast<int>((p.blinkPhase + 1LL) % (2LL * p.blinkPeriod));
    } else if (p.blinkMode == 1) {
      p.blinkPhase = static_cast<int>((p.blinkPhase + 1LL) % p.blinkPeriod);
    }
  }
  if (p.wobbleHalfPeriod > 0) {
    // The phase stops at INT_MIN instead of wrapping. The stop value is widened to 64 bits before
    // it is negated, and the phase is reloaded once it reaches minus that value.
    if (p.wobblePhase > INT_MIN) --p.wobblePhase;
    if (p.wobblePhase <= -static_cast<long long>(p.wobbleStop)) {
      p.wobblePhase = TwiceSaturated(p.wobbleHalfPeriod);
    }
  }
  StepPatternAnimation(p);
  // Each frame the flag is set again: it stays 1 while the pivot tween runs or the pivot is off
  // zero. When the tween ends, the from-values take the target, so later blending holds still.
  p.pivotActive = 1;
  if (p.pivotLeft < 1) {
    if (p.pivotX == 0 && p.pivotY == 0) p.pivotActive = 0;
  } else if (--p.pivotLeft < 1) {
    p.pivotXFrom = p.pivotX;
    p.pivotYFrom = p.pivotY;
  }
  p.stretchActive = 1;
  if (p.stretchLeft < 1) {
    if (p.stretchX == 100 && p.stretchY == 100) p.stretchActive = 0;
  } else if (--p.stretchLeft < 1) {
    p.stretchXFrom = p.stretchX;
    p.stretchYFrom = p.stretchY;
  }
  // The same rule holds for the angle and opacity offsets: the flag clears only when both have
  // finished their tweens and both are zero.
  p.angleOpacityOffsetActive = 1;
  if (p.angleOffsetLeft > 0 && --p.angleOffsetLeft < 1) p.angleOffsetFrom = p.angleOffset;
  if (p.opacityOffsetLeft > 0 && --p.opacityOffsetLeft < 1) p.opacityOffsetFrom = p.opacityOffset;
  if (p.angleOffsetLeft == 0 && p.opacityOffsetLeft == 0 && p.angleOffset == 0 &&
      p.opacityOffset == 0) {
    p.angleOpacityOffsetActive = 0;
  }
}

void StepMovie(Picture& p) {
  // A pending restore applies the saved position, speed (percent to a factor) and play state to
  // the movie handle, and clears the flag. It also applies the volume: a volume of 50 under master
  // 100 gives x = 50 and 10000 - 125000 / 100 = 8750.
  if (p.movieRestore == 1) {
    p.movieRestore = 0;
    (void)SetMoviePosition(p.image, p.moviePosition);
    (void)SetMoviePlaySpeed(p.image, p.movieSpeed * 0.01);
    (void)SetMovieSoundVolume(p.image, MovieVolumeCurve(p.movieVolume, MovieMasterVolume()));
    if (p.moviePlaying == 1) {
      (void)StartMovie(p.image);
    } else {
      (void)PauseMovie(p.image);
    }
  }
  if (p.isMovie == 0) return;
  const int wasPlaying = p.moviePlaying;
  // Position and play state are read back every frame. A looping movie that was playing last frame
  // and is no longer playing is rewound to 0 and started again.
  p.moviePosition = GetMovieTime(p.image);
  p.moviePlaying = GetMoviePlayState(p.image);
  if (p.movieLoops == 1 && wasPlaying == 1 && p.moviePlaying != 1) {
    (void)SetMoviePosition(p.image, 0);
    p.moviePosition = 0;
    (void)StartMovie(p.image);
    p.moviePlaying = 1;
  }
}

void StepQueue(Picture& p) {
  std::size_t i = 0;
  while (i < p.delayedCommands.size()) {
    std::vector<int>& command = p.delayedCommands[i];
    // Element 0 of a command is its countdown. Commands still at 1 or more are lowered by Period
    // and kept, empty ones are kept untouched, and the first one below 1 is taken out and
    // replayed.
    if (command.empty() || command[0] >= 1) {
      if (!command.empty()) command[0] -= Period();
      ++i;
      continue;
    }
    // Taken out first: the replayed command works on this same picture.
    const std::vector<int> due = std::move(command);
    std::vector<std::string> texts;
    if (i < p.delayedTexts.size()) texts = std::move(p.delayedTexts[i]);
    // Both parallel entries are removed and i does not advance, because the next command has moved
    // into slot i. delayedTexts may be shorter than the command list.
    p.delayedCommands.erase(p.delayedCommands.begin() + static_cast<std::ptrdiff_t>(i));
    if (i < p.delayedTexts.size()) {
      p.delayedTexts.erase(p.delayedTexts.begin() + static_cast<std::ptrdiff_t>(i));
    }
    ReplayPictureCommand(p, due, texts.empty() ? std::string() : texts[0]);
    // A second text is a debug log line. It is added only in test play with the debug window open.
    if (gTestPlay != 0 && gDebugWindow >= 1 && texts.size() > 1 && !texts[1].empty()) {
      gDebugLogText += Utf8ToCodePage(texts[1], GameLocale());
      gDebugLogText += "\r\n";
      gDebugWindowDirty = 1;
    }
  }
}

// Stamps the running event's location as the last move.
void StampMove(Picture& p) {
  p.movedMapId = PictureMapId();
  p.movedMapEventId = PictureRunningMapEventId();
  p.movedCommonEventId = PictureRunningCommonEventId();
  p.movedLine = PictureRunningLine();
}

// Calls `act` on every existing picture numbered from..to.
template <typename Act>
void WalkExisting(int from, int to, Act act) {
  auto& list = gPictureList.pictures;
  // FindPictureIndex gives the first record numbered from or more. Because the list is sorted, the
  // walk stops at the first number above to.
  gPictureList.foundIndex = FindPictureIndex(from);
  for (std::size_t i = static_cast<std::size_t>(gPictureList.foundIndex);
       i < list.size() && list[i].number <= to; ++i) {
    act(list[i]);
  }
}

}  // namespace

void Picture::MovePicture(int gx, int gy, int pattern, int opacity, int blend, int duration,
                          int zoomX, int zoomY, int angle, int colour, int delay, int relative) {
  // A delay queues the arguments and returns; the move happens when StepQueue replays it.
  if (delay > 0) {
    QueuePictureCommand(*this, delay, kQueueMove,
                        {gx, gy, pattern, opacity, blend, duration, zoomX, zoomY, angle, colour},
                        relative, "", 1);
    return;
  }
  TickTimer();
  if (cornerMode == 0) {
    MoveFromValues(*this);
    // A relative move adds to the from-value: xFrom 100 with gx 20 gives 120.
    x = relative != 0 ? gx + xFrom : gx;
    y = relative != 0 ? gy + yFrom : gy;
  } else {
    CornerFromValues(*this);
    double sumX = 0.0;
    double sumY = 0.0;
    for (std::size_t i = 0; i < 4; ++i) {
      sumX += cornerXFrom[i];
      sumY += cornerYFrom[i];
    }
    // An absolute move shifts all four corners so that their truncated average lands on (gx, gy).
    // For example, corners at x 0, 100, 0, 100 have a mean of 50, so gx 200 shifts each by 150.
    const double shiftX = gx - std::trunc(sumX / 4);
    const double shiftY = gy - std::trunc(sumY / 4);
    for (std::size_t i = 0; i < 4; ++i) {
      cornerX[i] = relative != 0 ? cornerXFrom[i] + gx : cornerXFrom[i] + shiftX;
      cornerY[i] = relative != 0 ? cornerYFrom[i] + gy : cornerYFrom[i] + shiftY;
    }
  }
  SetMoveAppearance(*this, pattern, opacity, blend, zoomX, zoomY, angle, colour);
  // The cell size of a text picture is measured again after its appearance changes.
  if (isText != 0) MeasureText(textDrawer, &cellWidth, &cellHeight);
  // When the pattern check fails, the tween length is left as it was.
  if (!CheckPicturePattern(*this)) return;
  tweenLeft = tweenLength = duration;
}

void Picture::MovePicturePattern(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
                                 int pattern, int opacity, int blend, int duration, int zoomX,
                                 int zoomY, int angle, int colour, int delay, int relative) {
  if (delay > 0) {
    QueuePictureCommand(*this, delay, kQueueCornerMove,
                        {x1, y1, x2, y2, x3, y3, x4, y4, pattern, opacity, blend, duration, zoomX,
                         zoomY, angle, colour},
                        relative, "", 1);
    return;
  }
  // Text and shape pictures have no corner mode: they take a plain move to the first corner.
  if (isText != 0 || isShape != 0) {
    MovePicture(x1, y1, pattern, opacity, blend, duration, zoomX, zoomY, angle, colour, 0,
                relative);
    return;
  }
  // The first corner move turns the current drawn rectangle into corners, so the tween starts from
  // where the picture is now.
  if (cornerMode == 0) EnterCornerMode(*this);
  TickTimer();
  CornerFromValues(*this);
  const double xs[4] = {static_cast<double>(x1), static_cast<double>(x2), static_cast<double>(x3),
                        static_cast<double>(x4)};
  const double ys[4] = {static_cast<double>(y1), static_cast<double>(y2), static_cast<double>(y3),
                        static_cast<double>(y4)};
  for (std::size_t i = 0; i < 4; ++i) {
    cornerX[i] = relative != 0 ? xs[i] + cornerXFrom[i] : xs[i];
    cornerY[i] = relative != 0 ? ys[i] + cornerYFrom[i] : ys[i];
  }
  SetMoveAppearance(*this, pattern, opacity, blend, zoomX, zoomY, angle, colour);
  if (!CheckPicturePattern(*this)) return;
  tweenLeft = tweenLength = duration;
  // Corner mode stays on afterwards, so later plain moves shift the corners.
  cornerMode = 1;
}

void Picture::ErasePicture(int frames, int delay, int colour) {
  if (delay > 0) {
    QueuePictureCommand(*this, delay, kQueueErase, {frames, colour}, -1, "", 2);
    return;
  }
  // An erase that is already under way ignores further erase calls.
  if (erasing != 0) return;
  tweenLeft = tweenLength = frames;
  colourRFrom = colourR;
  colourGFrom = colourG;
  colourBFrom = colourB;
  if ((colour & kKeepColourBit) == 0) {
    const PictureColour c = DecodeColourArgument(colour);
    colourR = c.red;
    colourG = c.green;
    colourB = c.blue;
  }
  erasing = 1;
  // Zero or fewer frames erase at once; otherwise UpdatePicture counts the frames down.
  if (frames <= 0) ErasePictureNow();
}

void Picture::ErasePictureNow() {
  // The file is noted as given up by this number, so ReleaseUnusedPictureFiles can free it. The
  // record stays in the list until UpdatePictures drops it.
  NotePictureFile(sourceName, 0, number);
  ReleasePictureImages(*this);
  erased = hidden = 1;
  image = imageBeforeShow = 0;
}

void Picture::UpdatePicture() {
  // The queue runs first, so commands that fall due act within this same frame.
  StepQueue(*this);
  if (isText != 0) textDrawer.AdvanceTyping();
  StepEffects(*this);
  StepMovie(*this);
  if (erasing == 0) {
    TickTimer();
  } else if (erased == 0) {
    // An erase in progress counts its frames down by Period and finishes once fewer than 1 remain.
    tweenLeft -= Period();
    if (tweenLeft < 1) ErasePictureNow();
  }
}

void UpdatePictures() {
  auto& list = gPictureList.pictures;
  std::size_t i = 0;
  std::size_t runStart = list.size();
  bool inRun = false;
  while (i < list.size()) {
    Picture& p = list[i];
    p.UpdatePicture();
    // A return to the title while a report of this picture waited emptied
    // the list (its records were set aside).
    if (list.empty()) return;
    // Consecutive erased pictures with empty queues form a run, and each run is removed with a
    // single erase.
    if (p.erased != 0 && p.delayedCommands.empty()) {
      if (!inRun) runStart = i;
      inRun = true;
      ++i;
      continue;
    }
    if (inRun) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(runStart),
                 list.begin() + static_cast<std::ptrdiff_t>(i));
      // The next record has moved to runStart and was already updated, so the ++i below steps past
      // it.
      i = runStart;
      inRun = false;
    }
    ++i;
  }
  // A run that reaches the end of the list is removed here.
  if (inRun) list.erase(list.begin() + static_cast<std::ptrdiff_t>(runStart), list.end());
  // Removals shift indices, so the search keys are rebuilt before the release of files that are no
  // longer used.
  gPictureList.RebuildKeys();
  ReleaseUnusedPictureFiles();
}

void MovePictures(int from, int to, int x, int y, int pattern, int opacity, int blend, int duration,
                  int zoomX, int zoomY, int angle, int colour, int delay, int relative) {
  WalkExisting(from, to, [&](Picture& p) {
    p.MovePicture(x, y, pattern, opacity, blend, duration, zoomX, zoomY, angle, colour, delay,
                  relative);
    // The move is stamped even when a delay only queued it.
    StampMove(p);
  });
}

void MovePicturesPattern(int from, int to, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
                         int y4, int pattern, int opacity, int blend, int duration, int zoomX,
                         int zoomY, int angle, int colour, int delay, int relative) {
  WalkExisting(from, to, [&](Picture& p) {
    p.MovePicturePattern(x1, y1, x2, y2, x3, y3, x4, y4, pattern, opacity, blend, duration, zoomX,
                         zoomY, angle, colour, delay, relative);
    StampMove(p);
  });
}

void ErasePictures(int from, int to, int frames, int delay, int colour) {
  WalkExisting(from, to, [&](Picture& p) { p.ErasePicture(frames, delay, colour); });
}

void ClearPictureDelays(int from, int to) {
  WalkExisting(from, to, [&](Picture& p) {
    // Both parallel queues are emptied. An erased picture then leaves the list at the next update.
    p.delayedCommands.clear();
    p.delayedTexts.clear();
  });
}
