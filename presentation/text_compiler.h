// The text compiler: source text with backslash codes to compiled text.
// Value references ("\v[", "\s[", "\self[", database cells, picture texts)
// become their current values as plain text; display codes become the code
// records of text_codes.h, which the text drawer reads without parsing text
// again. Main thread only: it reports through ReportError and touches game
// state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the compiler needs from the layers above it: the variable store and the
// pictures. The interpreter and the pictures install their members; a member
// left null reads as 0, "" or "<<NotFound>>" and stores nothing.
struct TextCompilerServices {
  // Any numeric variable id.
  int (*readVariable)(int id) = nullptr;
  // Any string variable id.
  std::string (*readStringVariable)(int id) = nullptr;
  // Stores a value (the leading number goes to system value 0).
  void (*assignVariable)(int id, int value) = nullptr;
  // Sets the store's map override for the next self-variable read.
  void (*setMapOverride)(int mapId) = nullptr;
  // The text or file name of picture `number`; "<<NotFound>>" when none.
  std::string (*pictureText)(int number) = nullptr;
};

// Replaces the members that are set in `services`; null members keep what was
// installed before. Main thread only.
void SetTextCompilerServices(const TextCompilerServices& services);
// Removes every installed member (tests).
void ClearTextCompilerServices();

// Compiles `text` for the calling interpreter, whose map event, common event
// and map id serve "\self[" and "\cself[". valuesOnly: only value references are replaced (file
// names, URLs, sound names). wrap: prefix + text + suffix first (null adds nothing). leadingNumber:
// an "@" number on the first line is stored into system value 0 and removed.
std::string CompileMessageText(int mapEventId, int commonEventId, int mapId,
                               std::uint8_t valuesOnly, std::uint8_t wrap,
                               const std::string* prefix, const std::string* suffix,
                               std::uint8_t leadingNumber, std::string text);

// The kinds of code TokenizeMessageText finds.
enum class TextToken : std::uint8_t {
  kCarriageReturn,
  kAlignLeft,
  kAlignCentre,
  kAlignRight,
  kBackslash,
  kUnknown,
  // Value references.
  kVariable,
  kSpareVariable,
  kString,
  kSelf,
  kCommonSelf,
  kSystem,
  kSystemString,
  kUserDatabase,
  kVariableDatabase,
  kSystemDatabase,
  kPicture,
  // Display codes.
  kColour,
  kFontSize,
  kLineHeight,
  kEdgeOn,
  kEdgeOff,
  kLetterSpacing,
  kRuby,
  kInstantOff,
  kTypingSpeed,
  kWait,
  kStop,
  kAutoClose,
  kFontSlot,
  kLineSpacing,
  kIcon,
  kImage,
  kMoveX,
  kMoveY,
  kAntiAliasOn,
  kAntiAliasOff,
  kPenX,
  kPenY,
  kIconNearest,
  kInstantOn,
  kEdgeColour,
  kImageNearest,
  kEdgeWidth,
  kShadowColour,
  kIconSize,
  kNextLineX,
  kFontSizeBy,
  kShadowOn,
  kShadowOff,
};

// Fills `kinds` and `positions` in step with every code found in `text`, in
// text order (each position is the byte of its backslash, "<" or carriage
// return). In values-only mode only the value references other than "\pic["
// are found.
void TokenizeMessageText(std::string_view text, std::vector<TextToken>& kinds,
                         std::vector<std::size_t>& positions, std::uint8_t valuesOnly);
