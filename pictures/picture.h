// One picture: a numbered image that events place on the screen (an image
// file whole or cut into cells, a string, a drawn shape, a nine-slice frame
// or a screen capture), with its show tween and the state of its effects.
// A plain copyable value: graph handles are copied as numbers, the picture
// file cache owns them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "presentation/text_drawer.h"

// An operation argument that leaves its field unchanged.
inline constexpr int kKeepValue = -1000000;
// A blend argument whose mode bits keep the blend mode.
inline constexpr int kKeepBlendMode = 15;
// A colour argument with this bit leaves the colour as it is.
inline constexpr int kKeepColourBit = 0x1000000;
// A colour level of 100 on every channel.
inline constexpr int kNeutralEffectColour = 6579300;

// The tween rule: the value seen with `left` frames of `length` still to run
// moves from `from` (left = length) to `target` (left = 0). Whole numbers use
// the product first, then a division truncating toward zero.
int TweenInt(int target, int from, int left, int length);
double TweenReal(double target, double from, int left, int length);
// 2 * value, held within the int range (event arguments may be anything).
int TwiceSaturated(int value);

// A colour argument's channels as stored: (percent - 100) * 2.55, truncated.
struct PictureColour {
  int red = 0;
  int green = 0;
  int blue = 0;
};
PictureColour DecodeColourArgument(int value);

// One channel level (0-200, 100 neutral) of a packed effect colour; channel
// 0 red, 1 green, 2 blue.
int EffectColourLevel(int packed, int channel);

struct Picture;
// false (reported) when an image picture's pattern lies beyond its cells.
bool CheckPicturePattern(const Picture& picture);

struct Picture {
  int image = 0;
  int imageBeforeShow = 0;
  TextDrawer textDrawer;
  std::vector<int> cells;
  std::string loadedName;
  std::string sourceName;
  double x = 0.0, xFrom = 0.0;
  double y = 0.0, yFrom = 0.0;
  int pattern = 1;
  int opacity = 0, opacityFrom = 0;
  int blendMode = 0;
  int tweenLeft = 0;
  int tweenLength = 0;
  int angle = 0, angleFrom = 0;
  int cellWidth = 0, cellWidthFrom = 0;
  int cellHeight = 0, cellHeightFrom = 0;
  double zoomX = 100.0, zoomXFrom = 100.0;
  double zoomY = 100.0, zoomYFrom = 100.0;
  int colourR = 0, colourG = 0, colourB = 0;
  int colourRFrom = 0, colourGFrom = 0, colourBFrom = 0;
  int wrapOffsetX = 0, wrapOffsetY = 0;
  std::array<double, 4> cornerX{}, cornerXFrom{};
  std::array<double, 4> cornerY{}, cornerYFrom{};
  std::uint8_t cornerMode = 0;
  std::vector<std::vector<std::string>> delayedTexts;
  std::vector<std::vector<int>> delayedCommands;
  std::uint8_t isText = 0;
  std::uint8_t isShape = 0;
  std::uint8_t followsScroll = 0;
  std::uint8_t tileFrameEdges = 0;
  std::int16_t anchor = 0, anchorFrom = 0;
  int number = -1;
  int divisionsX = 1, divisionsY = 1;
  std::uint8_t erasing = 0;
  std::uint8_t erased = 0;
  std::uint8_t hidden = 1;
  double drawnLeft = -100.0, drawnRight = -100.0, drawnTop = -100.0, drawnBottom = -100.0;
  std::array<double, 4> drawnCornerX{}, drawnCornerY{};
  int flashColour = 0, flashLength = 0, flashLeft = 0;
  int pulseColour = 0, pulseLength = 0, pulseLeft = 0;
  int toneColour = kNeutralEffectColour, toneColourFrom = kNeutralEffectColour;
  int toneLength = 0, toneLeft = 0;
  int offsetX = 0, offsetXFrom = 0, offsetY = 0, offsetYFrom = 0;
  int offsetLength = 0, offsetLeft = 0;
  int shakeX = 0, shakeY = 0;
  int shakeCount = 0;
  int shakeHalfPeriod = 0, shakePhase = 0;
  int scaleCentreX = 0, scaleCentreXFrom = 0, scaleCentreY = 0, scaleCentreYFrom = 0;
  int scalePercent = 100, scalePercentFrom = 100;
  int scaleLength = 0, scaleLeft = 0;
  int blinkColour = 0, blinkPeriod = 0, blinkPhase = 0, blinkMode = 0;
  int wobbleX = 0, wobbleY = 0;
  int wobblePhase = 0, wobbleHalfPeriod = 0, wobbleStop = 0;
  int animFirst = 0, animLast = 0;
  int animCountdown = 0, animStep = 0;
  int animMode = 0;
  int animPattern = 0;
  int pivotX = 0, pivotXFrom = 0, pivotY = 0, pivotYFrom = 0;
  int pivotLength = 0, pivotLeft = 0;
  int stretchX = 100, stretchXFrom = 100, stretchY = 100, stretchYFrom = 100;
  int stretchLength = 0, stretchLeft = 0;
  int angleOffset = 0, angleOffsetFrom = 0, angleOffsetLength = 0, angleOffsetLeft = 0;
  int opacityOffset = 0, opacityOffsetFrom = 0, opacityOffsetLength = 0, opacityOffsetLeft = 0;
  int shownMapId = -1, shownMapEventId = -1, shownCommonEventId = -1, shownLine = -1;
  int movedMapId = -1, movedMapEventId = -1, movedCommonEventId = -1, movedLine = -1;
  int shapeKind = -1;
  int shapeParameter = -1;
  int shapeFilled = 1;
  int nearestNeighbour = 0;
  int moviePosition = -1;
  int moviePlaying = -1;
  int movieLoops = 0;
  int movieVolume = 100, movieSpeed = 100;
  int movieRestore = 0;
  std::uint8_t stretchActive = 0;
  std::uint8_t angleOpacityOffsetActive = 0;
  std::uint8_t pivotActive = 0;
  std::vector<std::vector<int>> filters;
  int filteredImage = -1;
  int unfilteredImage = -1;
  std::vector<int> unfilteredCells;
  int maskMode = 0;
  int captureKind = 0;
  int cutOut = 0;
  int cutX = 0, cutWidth = 0, cutY = 0, cutHeight = 0;
  int imageWidth = 0, imageHeight = 0;
  int isMovie = 0;
  int drawnOpacity = -1;

  // Every field back to its default and the delayed commands emptied; the
  // strings, the text drawer, the cell, filter and delayed-text lists, the
  // corner from-values, the drawn corners and the movie volume and speed
  // stay as they are.
  void Reset();
  // The running tween advances by gFramePeriod; below 0 it rests at -1.
  void TickTimer();

  // Shows an image file, a cut-out, "<SCREENSHOT>", a drawn shape or a
  // nine-slice frame (queue kind 4 for shapes and frames, else 0). A delay
  // above 0 queues the show instead.
  void ShowPictureShape(int divisionsX, int divisionsY, int x, int y, int pattern, int opacity,
                        int blend, int duration, int zoomX, int zoomY, int angle, int anchor,
                        int colour, int delay, int relative, int queueKind,
                        const std::string& name);
  // Shows an image file mapped onto four points: top-left, top-right,
  // bottom-left, bottom-right.
  void ShowPictureFile(int divisionsX, int divisionsY, int x1, int y1, int x2, int y2, int x3,
                       int y3, int x4, int y4, int pattern, int opacity, int blend, int duration,
                       int zoomX, int zoomY, int angle, int anchor, int colour, int delay,
                       int relative, int queueKind, const std::string& name);
  // Shows compiled display text.
  void ShowPictureText(int x, int y, int pattern, int opacity, int blend, int duration, int zoomX,
                       int zoomY, int angle, int anchor, int colour, int delay, int relative,
                       const std::string& text);

  // Moves the picture (its anchor point) over `duration` frames; a delay
  // above 0 queues the move instead.
  void MovePicture(int x, int y, int pattern, int opacity, int blend, int duration, int zoomX,
                   int zoomY, int angle, int colour, int delay, int relative);
  // Moves the picture onto four corner points (top-left, top-right,
  // bottom-left, bottom-right), entering corner mode from its rectangle.
  void MovePicturePattern(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
                          int pattern, int opacity, int blend, int duration, int zoomX, int zoomY,
                          int angle, int colour, int delay, int relative);
  // Fades the picture out over `frames` (at once for 0 or fewer).
  void ErasePicture(int frames, int delay, int colour);
  void ErasePictureNow();
  // One frame: delayed commands, typing, effects, movie, tween.
  void UpdatePicture();
};

// What a new tween takes its from-values for besides the zooms, the angle,
// the colour and (at rest) the opacity, which it always takes.
enum TweenFromParts : unsigned {
  kTweenFromPosition = 1u << 0,
  kTweenFromCorners = 1u << 1,
  // A running tween passes its opacity on too.
  kTweenFromRunningOpacity = 1u << 2,
  // A running tween's angle is worked out in whole numbers, not in reals cut
  // towards zero.
  kTweenFromAngleInWholeSteps = 1u << 3,
};
// The from-values of a new tween: at rest (tweenLeft below 1) the picture's
// current values, while a tween runs the values it has reached.
void TakeTweenFromValues(Picture& p, unsigned parts);
