// The icons and images that text codes place in a line: an image file by
// name, cut to a rectangle ("<CUT/X" x1 "-" x2 "/Y" y1 "-" y2 ">" name) or
// showing one cell of an animation ("<ANIME/X" columns "/Y" rows "/" frames
// ">" name). Used by the text drawer only.
#pragma once

#include <string>

struct TextImage {
  // The graph to draw; below 1 none.
  int graph = -1;
  int width = 0;
  int height = 0;
  // graph is a cut or cell made here, released after drawing.
  bool owned = false;
};

// The image for an image code's name (loaded through the graphic cache).
// Nothing (graph -1) for a missing file, a malformed cut or animation name,
// or an empty rectangle.
TextImage LoadTextImage(const std::string& name);

// Draws the image stretched into (x1, y1)-(x2, y2) with transparency; with an
// angle, the same rectangle turned about (pivotX, pivotY).
void DrawTextImage(const TextImage& image, double x1, double y1, double x2, double y2,
                   double pivotX, double pivotY, double angle);

// Releases a cut or cell; the cache's own images stay.
void ReleaseTextImage(TextImage& image);
