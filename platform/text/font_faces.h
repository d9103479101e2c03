// Platform-internal: which font file serves a face name. The installed faces
// and the game's private font files are read from fontconfig into one index;
// a name is resolved in this order:
//   1. a private face (the game's own file) whose family name matches;
//   2. an installed face whose family name matches;
//   3. the Windows-name alias table (first installed target);
//   4. fontconfig's best match for the name with a language of the character
//      set (Japanese unless the set says otherwise), so unknown names still
//      get a face that can draw the game's text.
// Family names match as NormalizeFaceName compares them. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct FaceChoice {
  std::string file;
  int index = 0;  // face inside a collection file
  std::string family;
  bool synthesizeBold = false;    // the file is lighter than asked for
  bool synthesizeItalic = false;  // the file is upright but italic was asked for
};

// `weight` is an OpenType weight (100..900). nullopt only when fontconfig
// knows no usable font at all.
std::optional<FaceChoice> ResolveFontFace(std::string_view face, int charset, int weight,
                                          bool italic);

// Installed and private faces whose family is `face`, limited to those that
// cover the character set's language when it names one (1 Japanese,
// 2 Korean, 3 traditional and 4 simplified Chinese; -1, 7 and others: any).
// A Windows name of the alias table counts the faces of its first installed
// target, so the preference lists find the stand-ins.
int CountFacesByName(std::string_view face, int charset);
