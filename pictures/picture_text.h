// The seam between string pictures and the text renderer. The renderer lives
// in a layer of its own; until it is wired here, a string picture keeps the
// few layout values the pictures read and write in PictureTextDrawer, and
// measures and draws through the two functions installed in
// PictureTextServices. Unset, a text measures 0 x 0 and draws nothing.
#pragma once

#include <string>

// Stand-in for the renderer's layout and typing state of one compiled text:
// the members the pictures set before the text is laid out and drawn.
struct PictureTextDrawer {
  // 1 shows the whole text at once at the next reset.
  int InstantAtReset = 0;
  // The compiled text and the text of the last layout pass; emptying the
  // latter makes the next pass lay the text out afresh.
  std::string SourceText;
  std::string LastSourceText;
  int NearestSampling = 0;
  // The point the text is drawn from, in screen pixels.
  double BaseX = 0.0;
  double BaseY = 0.0;
  int TypingSpeed = 0;
};

struct PictureTextServices {
  // Width and height in game pixels of the laid-out text.
  void (*measure)(PictureTextDrawer& drawer, int* width, int* height) = nullptr;
  // Draws the text from its base point, zoomed and turned (radians).
  void (*draw)(PictureTextDrawer& drawer, double zoomX, double zoomY, double angle) = nullptr;
};
