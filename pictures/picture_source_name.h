// The source names a picture show understands besides plain file names: the
// cut-out prefix "<CUT/X" x1 "-" x2 "/Y" y1 "-" y2 ">" and the drawn shapes
// "<SQUARE>", "<LINE>", "<CIRCLE>", "<TRI-DOWN>" (LEFT, RIGHT, UP) and the
// gradients "<GRADX-999-000>" and "<GRADY-...>".
#pragma once

#include <string>
#include <string_view>

struct CutOutName {
  int x = 0;
  int width = 0;
  int y = 0;
  int height = 0;
  // The name after the prefix.
  std::string rest;
};

// true and `out` filled when the name is a cut-out name (it starts with
// "<CUT/X" and is longer than 13 bytes). Numbers read as decimal with an
// optional sign, saturating; a missing number is 0.
bool ParseCutOutName(std::string_view name, CutOutName* out);

enum class ShapeNameResult {
  kShape,
  // "<TRI-" with an unknown direction: the shape stays a triangle.
  kBadTriangle,
  // No shape of that name.
  kUnknown,
};

struct ShapeName {
  // 0 square, 1 line, 2 circle, 3 triangle, 4 and 5 gradients.
  int kind = -1;
  // Triangle direction 1 down, 2 left, 3 right, 4 up (-1 when unknown);
  // gradients: the six colour digits as one number.
  int parameter = -1;
  // 0 for outlines ("FRAME" in a square, circle or triangle name).
  int filled = 1;
};

// Parses a shape name (it starts with "<").
ShapeNameResult ParseShapeName(std::string_view name, ShapeName* out);

bool StartsWith(std::string_view text, std::string_view prefix);
