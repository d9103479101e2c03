// The compiled form of display text and the conversions around it.
//
// Compiled text is UTF-8 with display codes embedded as short records: byte
// 0x01, a length byte L (the code takes L + 1 bytes in all), the code id, then
// L - 2 argument bytes. Numbers are stored as base-64 digits, each digit as
// its value + 14, so an argument byte is never 0x00, 0x01, 0x0A or 0x0D for
// values in the usual ranges.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr char kTextCodeMarker = '\x01';
inline constexpr int kTextDigitBias = 14;

// The code ids the compiler produces; 8, 10, 13 and 28 are never produced.
enum TextCodeId : std::uint8_t {
  kCodeBackslash = 1,
  kCodeColour = 2,
  kCodeFontSize = 3,
  kCodeLineHeight = 4,
  kCodeEdgeOn = 5,
  kCodeEdgeOff = 6,
  kCodeLetterSpacing = 7,
  kCodeRuby = 9,
  kCodeInstantOff = 11,
  kCodeTypingSpeed = 12,
  kCodeWait = 14,
  kCodeStop = 15,
  kCodeAutoClose = 16,
  kCodeFontSlot = 17,
  kCodeLineSpacing = 18,
  kCodeAlignLeft = 19,
  kCodeAlignCentre = 20,
  kCodeAlignRight = 21,
  kCodeIcon = 22,
  kCodeImage = 23,
  kCodeMoveX = 24,
  kCodeMoveY = 25,
  kCodeAntiAliasOn = 26,
  kCodeAntiAliasOff = 27,
  kCodePenX = 29,
  kCodePenY = 30,
  kCodeIconNearest = 31,
  kCodeInstantOn = 32,
  kCodeEdgeColour = 33,
  kCodeImageNearest = 34,
  kCodeEdgeWidth = 35,
  kCodeShadowColour = 36,
  kCodeIconSize = 37,
  kCodeNextLineX = 38,
  kCodeFontSizeBy = 39,
  kCodeShadowOn = 40,
  kCodeShadowOff = 41,
};

// Two- and three-digit numbers: 0..4095 and 0..262143 fit.
void AppendTwoDigits(std::string& out, int value);
void AppendThreeDigits(std::string& out, int value);
int ReadTwoDigits(std::uint8_t b0, std::uint8_t b1);
int ReadThreeDigits(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2);

// A code record: marker, length, id and the given argument bytes.
std::string MakeTextCode(TextCodeId id, std::string_view arguments = {});

// Brings a text stored in the old two-byte code form (marker, id, arguments)
// up to the current form. A text without any marker byte comes back
// unchanged. Only for texts known to be in the old form.
std::string UpgradeTextCodes(std::string_view text);

// Compiled text back to editable source text: the codes without arguments
// become their source names, codes of length 5 (sizes, icons, pen moves) are
// dropped, and codes of length 3, 4 and 6 stay as compiled bytes. A length-2
// code with no source name is dropped.
std::string TextCodesToSource(std::string_view text);
// The same, with every line feed written as the two characters "\n".
std::string TextCodesToSourceOneLine(std::string_view text);

// The text with every literal-backslash code (the three bytes 1, 2, 1)
// replaced by "\"; everything else unchanged.
std::string UnescapeBackslashCodes(std::string_view text);
