// The text drawer: the layout and typing state of one compiled text (see
// text_codes.h). DrawMessageText walks the text character by character and
// either measures it (line widths and heights, nothing drawn) or draws it at
// a base point with a scale and an angle, showing only as many characters as
// the typing progress allows. Message and choice windows and string pictures
// each own drawers; a drawer is a plain value and copies go on identically.
//
// Calling order: the owner sets sourceText (and base point, flags), runs a
// measuring pass (draw 0) so that line widths exist for alignment, calls
// AdvanceTyping once per frame and DrawMessageText with draw 1 once per drawn
// frame. Every pass starts again at the beginning of the text. Main thread
// only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TextDrawer {
  // Sets the platform's default font type and thickness, and takes the ruby
  // size from the game-system state.
  TextDrawer();

  // The compiled text being laid out (a copy of sourceText made at a reset).
  std::string shownText;
  // The compiled text the owner wants shown.
  std::string sourceText;
  // sourceText as of the last reset; a difference starts a new reset.
  std::string lastSourceText;
  // Base point on the screen in pixels.
  float baseX = 0;
  float baseY = 0;
  // Pen position relative to the base point, in text units.
  int penX = 0;
  int penY = 0;
  int lineIndex = 0;
  // Byte position of the next character in shownText.
  int readPos = 0;
  int colourIndex = 0;
  int fontSize = 24;
  int edgeWidth = 0;
  // Characters per 30 frames.
  double typingSpeed = 240.0;
  // Typing progress: characters shown so far, and before the last step.
  double shownCount = 0;
  double previousShownCount = 0;
  // A reset shows the whole text at once.
  std::uint8_t instantAtReset = 0;
  // Per line: width and top in text units, height (nonzero: the line
  // exists), and width as laid out in pixels.
  std::vector<int> lineWidths;
  std::vector<int> lineTops;
  std::vector<int> lineHeights;
  std::vector<int> lineWidthsPx;
  int fontSlot = 0;
  // Set by the choice window: choice line spacing and line bookkeeping.
  std::uint8_t choiceMode = 0;
  // Typing halted at a "\!" stop until the owner clears it.
  std::uint8_t stopped = 0;
  // A "\^" was reached: the owner closes as soon as all is shown.
  std::uint8_t autoClose = 0;
  // Byte position after the last "\." wait started, and its frames left.
  int waitPos = 0;
  int waitTimer = 0;
  // Byte position of the last "\!" stop.
  int stopPos = 0;
  int maxLineWidth = 0;
  int maxLineWidthPx = 0;
  // Bytes read so far that do not count as shown characters.
  int codeBytes = 0;
  // Twice the drawing scale of text units (set at every pass).
  int sizeMultiplier = 1;
  // The colour table must be rebuilt from the system database.
  std::uint8_t coloursDirty = 1;
  // Colour-table entries of the edge and the shadow; -1 black.
  int edgeColourIndex = -1;
  int shadowColourIndex = -1;
  // One colour per entry of system-database type 12.
  std::vector<std::uint32_t> colours;
  // 1 when the owner (a picture) draws with nearest-neighbour sampling.
  int nearestSampling = 0;
  // Font size of ruby text.
  int rubySize = 10;

  // Starts typing again from the beginning of sourceText.
  void ResetTyping();
  void MarkColoursDirty() { coloursDirty = 1; }
  bool IsAllShown() const;
  // All but the last frame's worth of characters are shown.
  bool IsTypingDone() const;
  // The per-frame typing step.
  void AdvanceTyping();
  // Measuring bookkeeping of the current line with its height.
  void RecordLine(int height);
  // Entry `index` of the colour table, black outside it.
  std::uint32_t GetColour(int index) const;
  // The font thickness of the game-system state.
  int Thickness() const;
};

// One pass over the drawer's text: draw 0 measures, 1 draws. The angle
// (radians) is used for data version 230 or higher.
void DrawMessageText(TextDrawer& drawer, double scaleX, double scaleY, std::uint8_t draw,
                     double angle);

// A measuring pass at scale 1; the widest line and the lowest line bottom
// (0 and 0 for an empty text).
void MeasureText(TextDrawer& drawer, int* width, int* height);
