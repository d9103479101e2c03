/*
 * Compiles editable message text into the compiled form. Variable, database and picture values are
 * inserted into the text, and escape codes, alignment marks and carriage returns become code
 * records or are removed. TokenizeMessageText records the kind and byte offset of each code.
 * RunPass first splices every code without an argument in one forward sweep, then replaces the
 * codes with an argument from the last to the first, so offsets still to be used are not moved.
 * CompileMessageText handles an optional "@number" first line, wraps the text in its prefix and
 * suffix, and runs one pass, or two when a database string or data name was inserted. Values come
 * through the callbacks in gServices; until SetTextCompilerServices installs them, reads give 0 or
 * empty text and writes are skipped.
 */
#include "presentation/text_compiler.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "catalogue/message_catalogue.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "common/int_range.h"
#include "common/variable_ids.h"
#include "data/database.h"
#include "platform/text/crt_text.h"
#include "platform/text/format.h"
#include "presentation/text_codes.h"

namespace {

// Shared by every compile; a null member makes its read give 0 or an empty string, and makes its
// write or map override be skipped.
TextCompilerServices gServices;

// Inserted for \pic[n] when no picture-text callback is installed.
constexpr std::string_view kNotFound = "<<NotFound>>";
// A string read that gives exactly this text is taken as having no string cell, and the same id is
// then read as a number.
constexpr std::string_view kErrorText = "<<ERROR>>";

int ReadVariableId(int id) {
  return gServices.readVariable != nullptr ? gServices.readVariable(id) : 0;
}

std::string ReadStringVariableId(int id) {
  return gServices.readStringVariable != nullptr ? gServices.readStringVariable(id) : std::string();
}

// A name after the backslash. Names with an argument end in "[".
struct CodeName {
  std::string_view name;
  // Several names can share a report key, as "udb[", "cdb[" and "sdb[" do, so the key alone does
  // not identify the code.
  TextToken token;
  // The catalogue key of the missing-"]" report; empty for codes without an
  // argument.
  std::u16string_view missing;
};

constexpr std::array<CodeName, 45> kNames{{
    {"v[", TextToken::kVariable, u"エラー：\\v[の「]」が見つかりません"},
    {"s[", TextToken::kString, u"エラー：\\sの「]」が見つかりません"},
    {"self[", TextToken::kSelf, u"エラー：\\selfの「]」が見つかりません"},
    {"cself[", TextToken::kCommonSelf, u"エラー：\\cselfの「]」が見つかりません"},
    {"sys[", TextToken::kSystem, u"エラー：\\sysの「]」が見つかりません"},
    {"sysS[", TextToken::kSystemString, u"エラー：\\sysSの「]」が見つかりません"},
    {"udb[", TextToken::kUserDatabase, u"エラー：\\?dbの「]」が見つかりません"},
    {"cdb[", TextToken::kVariableDatabase, u"エラー：\\?dbの「]」が見つかりません"},
    {"sdb[", TextToken::kSystemDatabase, u"エラー：\\?dbの「]」が見つかりません"},
    {"pic[", TextToken::kPicture, u"エラー：\\pic[の「]」が見つかりません"},
    {"c[", TextToken::kColour, u"エラー：\\cの「]」が見つかりません"},
    {"f[", TextToken::kFontSize, u"エラー：\\fの「]」が見つかりません"},
    {"m[", TextToken::kLineHeight, u"エラー：\\mの「]」が見つかりません"},
    {"E", TextToken::kEdgeOn, {}},
    {"N", TextToken::kEdgeOff, {}},
    {"-[", TextToken::kLetterSpacing, u"エラー：\\-の「]」が見つかりません"},
    {"r[", TextToken::kRuby, {}},
    {"<", TextToken::kInstantOff, {}},
    {"sp[", TextToken::kTypingSpeed, u"エラー：\\spの「]」が見つかりません"},
    {".", TextToken::kWait, {}},
    {"!", TextToken::kStop, {}},
    {"^", TextToken::kAutoClose, {}},
    {"font[", TextToken::kFontSlot, u"エラー：\\fontの「]」が見つかりません"},
    {"space[", TextToken::kLineSpacing, u"エラー：\\spaceの「]」が見つかりません"},
    {"i[", TextToken::kIcon, u"エラー：\\iの「]」が見つかりません"},
    {"img[", TextToken::kImage, {}},
    {"mx[", TextToken::kMoveX, u"エラー：\\mxの「]」が見つかりません"},
    {"my[", TextToken::kMoveY, u"エラー：\\myの「]」が見つかりません"},
    {"A+", TextToken::kAntiAliasOn, {}},
    {"A-", TextToken::kAntiAliasOff, {}},
    {"ax[", TextToken::kPenX, u"エラー：\\axの「]」が見つかりません"},
    {"ay[", TextToken::kPenY, u"エラー：\\ayの「]」が見つかりません"},
    {"iS[", TextToken::kIconNearest, u"エラー：\\iの「]」が見つかりません"},
    {">", TextToken::kInstantOn, {}},
    {"cE[", TextToken::kEdgeColour, u"エラー：\\cE[の「]」が見つかりません"},
    {"imgS[", TextToken::kImageNearest, {}},
    {"wE[", TextToken::kEdgeWidth, u"エラー：\\wE[の「]」が見つかりません"},
    {"cS[", TextToken::kShadowColour, u"エラー：\\cS[の「]」が見つかりません"},
    {"isize[", TextToken::kIconSize, u"エラー：\\isize[の「]」が見つかりません"},
    {"bx[", TextToken::kNextLineX, u"エラー：\\bx[の「]」が見つかりません"},
    {"f+[", TextToken::kFontSizeBy, u"エラー：\\f+[の「]」が見つかりません"},
    {"sh+", TextToken::kShadowOn, {}},
    {"sh-", TextToken::kShadowOff, {}},
    // "\v1[" to "\v9[" are matched apart; these rows give their report.
    {"v?[", TextToken::kSpareVariable, u"エラー：\\v?の「]」が見つかりません"},
    {"\\", TextToken::kBackslash, {}},
}};

// A token with no row of its own (carriage return, the alignment marks, kUnknown) gets the last
// row, the backslash one, whose name is one character long.
const CodeName& NameOf(TextToken token) {
  for (const CodeName& entry : kNames) {
    if (entry.token == token) return entry;
  }
  return kNames.back();
}

// Depends on the enum's order: every token declared from kVariable to kSystemDatabase counts, and
// these are the only ones the values-only tokenizer records.
bool IsValueReference(TextToken token) {
  return token >= TextToken::kVariable && token <= TextToken::kSystemDatabase;
}

bool IsDatabase(TextToken token) {
  return token == TextToken::kUserDatabase || token == TextToken::kVariableDatabase ||
         token == TextToken::kSystemDatabase;
}

// Characters that begin a name after a backslash; any other one makes the
// backslash an unrecognised code.
constexpr std::string_view kNameStarts = "EN.!<>^\\-Aabcfimprsuvw";

// The key is translated first; the report carries the current processing location and no detail
// text.
void Report(std::u16string_view key) {
  ReportError(TranslateTextUtf8(key), ProcessingLocationText(), "");
}

// The length of the name at `at` (just after a backslash) and its token;
// 0 when no name matches there.
std::size_t MatchName(std::string_view text, std::size_t at, TextToken* token) {
  const std::string_view rest = text.substr(at);
  // A digit 1 to 9 after "v" selects a variable group, so these nine names are not in the table.
  if (rest.size() >= 3 && rest[0] == 'v' && rest[1] >= '1' && rest[1] <= '9' && rest[2] == '[') {
    *token = TextToken::kSpareVariable;
    return 3;
  }
  // The first row whose name begins `rest` wins. The spare-variable and backslash rows are skipped
  // because the digit form is checked above and "\\\\" is handled by the tokenizer.
  for (const CodeName& entry : kNames) {
    if (entry.token == TextToken::kSpareVariable || entry.token == TextToken::kBackslash) continue;
    if (rest.starts_with(entry.name)) {
      *token = entry.token;
      return entry.name.size();
    }
  }
  return 0;
}

// Length of a UTF-8 sequence from its lead byte; continuation and ASCII bytes give 1, so the scan
// always advances.
std::size_t Utf8Length(std::uint8_t lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

std::int64_t Clamp(std::int64_t n, std::int64_t low, std::int64_t high) {
  return std::max(low, std::min(n, high));
}

// With `trailing`, a marker byte follows the digits inside the record, so for example the colour
// code is marker, length 6, id, three digits, marker: seven bytes in all.
std::string TwoDigitCode(TextCodeId id, std::int64_t value, bool trailing) {
  std::string arguments;
  AppendTwoDigits(arguments, static_cast<int>(value));
  if (trailing) arguments.push_back(kTextCodeMarker);
  return MakeTextCode(id, arguments);
}

std::string ThreeDigitCode(TextCodeId id, std::int64_t value, bool trailing) {
  std::string arguments;
  AppendThreeDigits(arguments, static_cast<int>(value));
  if (trailing) arguments.push_back(kTextCodeMarker);
  return MakeTextCode(id, arguments);
}

std::string Decimal(int value) { return std::to_string(value); }

// The code bytes or inserted text of a code with the number n.
std::string ArgumentReplacement(TextToken token, std::int64_t n, int mapEventId, int commonEventId,
                                int mapId) {
  switch (token) {
    case TextToken::kVariable:
      // The offset sum is formed in 64 bits before WrapToInt32, so a large n cannot overflow an
      // int here.
      return Decimal(ReadVariableId(WrapToInt32(std::int64_t{kIntegerVariableFirst} + n)));
    case TextToken::kString:
      return ReadStringVariableId(WrapToInt32(std::int64_t{kStringVariableFirst} + n));
    case TextToken::kSelf:
      // The map is set before the read, so the self variable read belongs to `mapId`; each event
      // owns 10 slots, as in event 3, n 2 giving kMapSelfFirst + 32.
      if (gServices.setMapOverride != nullptr) gServices.setMapOverride(mapId);
      return Decimal(
          ReadVariableId(WrapToInt32(kMapSelfFirst + std::int64_t{mapEventId} * 10 + n)));
    case TextToken::kCommonSelf: {
      const int id = WrapToInt32(kCommonSelfFirst + std::int64_t{commonEventId} * 100 + n);
      // Each common event owns 100 slots; within them, 5 to 9 are read as strings and every other
      // number is read as an integer.
      if (n >= 5 && n <= 9) return ReadStringVariableId(id);
      return Decimal(ReadVariableId(id));
    }
    case TextToken::kSystem:
      return Decimal(ReadVariableId(WrapToInt32(std::int64_t{kSystemValueFirst} + n)));
    case TextToken::kSystemString:
      return ReadStringVariableId(WrapToInt32(std::int64_t{kSystemStringFirst} + n));
    case TextToken::kPicture:
      return gServices.pictureText != nullptr ? gServices.pictureText(static_cast<int>(n))
                                              : std::string(kNotFound);
    case TextToken::kColour:
      if (n > 9999) {
        ReportError(TranslateTextUtf8(u"エラー：\\cの[]内は9999以下までしか受け付けません"),
                    FormatText(TranslateTextUtf8(u"指定色 > %d"), {static_cast<int>(n)}),
                    ProcessingLocationText());
      }
      // Over 9999 is reported but still compiled, clamped. For example 12000 becomes 9999, stored
      // as 2*4096 + 28*64 + 15, the digit bytes 16, 42 and 29.
      return ThreeDigitCode(kCodeColour, Clamp(n, 0, 9999), true);
    case TextToken::kFontSize:
      return TwoDigitCode(kCodeFontSize, Clamp(n, 2, 999), true);
    case TextToken::kLineHeight: {
      // Two digits hold at most 4095.
      const std::int64_t high = std::min<std::int64_t>(gScreenWidth, 4095);
      // The upper bound is the screen width capped at 4095; the lower bound of 1 wins even when
      // that width is below 1.
      return TwoDigitCode(kCodeLineHeight, std::max<std::int64_t>(1, std::min(n, high)), true);
    }
    case TextToken::kLetterSpacing: {
      if ((n < -100 || n > 100) && gTestPlay != 0) {
        ReportError(TranslateTextUtf8(u"エラー：\\-の数値が-100～100の範囲を超えています"),
                    Decimal(static_cast<int>(n)), ProcessingLocationText());
      }
      // A single raw byte, not biased digits: -100 gives 20, 0 gives 120, and 100 or more gives
      // 220. Out-of-range input is only reported during test play.
      const std::int64_t b = n > 100 ? 220 : Clamp(n, -100, 100) + 120;
      return MakeTextCode(kCodeLetterSpacing, std::string(1, static_cast<char>(b)));
    }
    case TextToken::kTypingSpeed:
      // Zero or a negative speed is stored as 65535; other values are capped at 60000. Both fit
      // three digits, whose limit is 262143.
      return ThreeDigitCode(kCodeTypingSpeed, n <= 0 ? 65535 : std::min<std::int64_t>(n, 60000),
                            true);
    case TextToken::kFontSlot: {
      if (n < 0 || n > 3) {
        ReportError(TranslateTextUtf8(u"エラー：\\fontの[ ]内の値が0～3の範囲を超えています"), "",
                    "");
      }
      // Stored clamped: an unclamped byte could be a zero byte, a line feed,
      // or wrap round to another slot.
      std::string arguments(1, static_cast<char>(Clamp(n, 0, 3) + kTextDigitBias));
      arguments.push_back(kTextCodeMarker);
      return MakeTextCode(kCodeFontSlot, arguments);
    }
    case TextToken::kLineSpacing:
      // Stored shifted by 1000, so -5 is kept as 995 and the range -1000 to 1000 maps onto 0 to
      // 2000.
      return TwoDigitCode(kCodeLineSpacing, Clamp(n + 1000, 0, 2000), false);
    case TextToken::kIcon:
      return ThreeDigitCode(kCodeIcon, Clamp(n, 0, 9999), false);
    case TextToken::kIconNearest:
      return ThreeDigitCode(kCodeIconNearest, Clamp(n, 0, 9999), false);
    case TextToken::kMoveX:
      // The moves and pen positions store n + 5000, so -20 is kept as 4980 and the range -5000 to
      // 5000 maps onto 0 to 10000.
      return TwoDigitCode(kCodeMoveX, Clamp(n + 5000, 0, 10000), true);
    case TextToken::kMoveY:
      return TwoDigitCode(kCodeMoveY, Clamp(n + 5000, 0, 10000), true);
    case TextToken::kPenX:
      return TwoDigitCode(kCodePenX, Clamp(n + 5000, 0, 10000), true);
    case TextToken::kPenY:
      return TwoDigitCode(kCodePenY, Clamp(n + 5000, 0, 10000), true);
    case TextToken::kNextLineX:
      return TwoDigitCode(kCodeNextLineX, Clamp(n + 5000, 0, 10000), true);
    case TextToken::kFontSizeBy:
      return TwoDigitCode(kCodeFontSizeBy, Clamp(n + 5000, 0, 10000), true);
    case TextToken::kEdgeColour:
      // -1 is stored as 0, so every stored colour is one above the given one.
      return ThreeDigitCode(kCodeEdgeColour, Clamp(n, -1, 9999) + 1, false);
    case TextToken::kShadowColour:
      return ThreeDigitCode(kCodeShadowColour, Clamp(n, -1, 9999) + 1, false);
    case TextToken::kEdgeWidth:
      return TwoDigitCode(kCodeEdgeWidth, Clamp(n, 1, 5), true);
    case TextToken::kIconSize:
      return ThreeDigitCode(kCodeIconSize, Clamp(n, 0, 999), false);
    case TextToken::kSpareVariable:
      return {};  // handled by the caller
    default:
      return {};
  }
}

// The code bytes of a code without argument.
std::string PlainReplacement(TextToken token) {
  switch (token) {
    // A carriage return is removed outright.
    case TextToken::kCarriageReturn:
      return {};
    case TextToken::kAlignLeft:
      return MakeTextCode(kCodeAlignLeft);
    case TextToken::kAlignCentre:
      return MakeTextCode(kCodeAlignCentre);
    case TextToken::kAlignRight:
      return MakeTextCode(kCodeAlignRight);
    // An unrecognised backslash is compiled as the literal-backslash code; because its plain
    // length is 1, the character after it stays as text.
    case TextToken::kBackslash:
    case TextToken::kUnknown:
      return MakeTextCode(kCodeBackslash);
    case TextToken::kEdgeOn:
      return MakeTextCode(kCodeEdgeOn);
    case TextToken::kEdgeOff:
      return MakeTextCode(kCodeEdgeOff);
    case TextToken::kRuby:
      return MakeTextCode(kCodeRuby);
    case TextToken::kInstantOff:
      return MakeTextCode(kCodeInstantOff);
    case TextToken::kWait:
      return MakeTextCode(kCodeWait);
    case TextToken::kStop:
      return MakeTextCode(kCodeStop);
    case TextToken::kAutoClose:
      return MakeTextCode(kCodeAutoClose);
    case TextToken::kImage:
      return MakeTextCode(kCodeImage);
    case TextToken::kAntiAliasOn:
      return MakeTextCode(kCodeAntiAliasOn);
    case TextToken::kAntiAliasOff:
      return MakeTextCode(kCodeAntiAliasOff);
    case TextToken::kInstantOn:
      return MakeTextCode(kCodeInstantOn);
    case TextToken::kImageNearest:
      return MakeTextCode(kCodeImageNearest);
    case TextToken::kShadowOn:
      return MakeTextCode(kCodeShadowOn);
    case TextToken::kShadowOff:
      return MakeTextCode(kCodeShadowOff);
    default:
      return {};
  }
}

// The source length a code without argument replaces.
std::size_t PlainLength(TextToken token) {
  switch (token) {
    case TextToken::kCarriageReturn:
    case TextToken::kUnknown:
      return 1;
    case TextToken::kAlignLeft:
    case TextToken::kAlignCentre:
    case TextToken::kAlignRight:
      return 3;
    default:
      // The backslash plus the name: "\\E" takes 2 bytes, "\\r[" takes 3, so ruby and image codes
      // leave their bracketed text in place.
      return 1 + NameOf(token).name.size();
  }
}

bool HasArgument(TextToken token) {
  if (token == TextToken::kSpareVariable) return true;
  // Depends on the enum's order: tokens declared before kVariable never take an argument.
  if (token < TextToken::kVariable) return false;
  const std::string_view name = NameOf(token).name;
  return name.ends_with('[') && token != TextToken::kRuby && token != TextToken::kImage &&
         token != TextToken::kImageNearest;
}

// A database reference at `at` (its backslash); false when it stays as it is.
// Sets `databaseString` when a string cell or a data name was inserted.
bool ReplaceDatabase(std::string& text, std::size_t at, TextToken token, bool* databaseString) {
  // The first "]" after the backslash closes the reference; without one the text stays as it is,
  // after the report.
  const std::size_t close = text.find(']', at);
  if (close == std::string::npos) {
    Report(NameOf(token).missing);
    return false;
  }
  // Colons count only inside the reference's own brackets: a colon further on
  // in the text is not part of it.
  std::size_t first = text.find(':', at);
  if (first > close) first = std::string::npos;
  std::size_t second = first == std::string::npos ? std::string::npos : text.find(':', first + 1);
  if (second > close) second = std::string::npos;
  // The "[" sits four bytes after the backslash, after the three-letter name.
  const std::size_t open = at + 4;
  const auto numberAt = [&](std::size_t from) {
    return std::int64_t{CrtAtoi(std::string_view(text).substr(from, close - from))};
  };
  const std::int64_t t = numberAt(open + 1);
  const Database& database = token == TextToken::kUserDatabase       ? gUserDatabase
                             : token == TextToken::kVariableDatabase ? gVariableDatabase
                                                                     : gSystemDatabase;
  const std::int64_t number = token == TextToken::kUserDatabase       ? 1000
                              : token == TextToken::kVariableDatabase ? 1100
                                                                      : 1300;
  std::string inserted;
  if (second != std::string::npos) {
    const std::int64_t d = numberAt(first + 1);
    const std::int64_t f = numberAt(second + 1);
    // For example udb[2:3:4] reads id (1000 + 2) * 1000000 + 300 + 4, which is 1002000304.
    const int id = WrapToInt32((number + t) * 1000000 + d * 100 + f);
    // Read as any other read of the id, so that the store's growth rule for
    // older games holds here too.
    inserted = ReadStringVariableId(id);
    if (inserted == kErrorText) {
      inserted = Decimal(ReadVariableId(id));
    } else {
      *databaseString = true;
    }
  } else if (first != std::string::npos) {
    // Two numbers insert the data name and one inserts the type name; only the data name sets the
    // flag that asks for a second pass.
    inserted = database.GetDatabaseDataName(static_cast<std::int32_t>(t),
                                            static_cast<std::int32_t>(numberAt(first + 1)), 0);
    *databaseString = true;
  } else {
    inserted = database.GetDatabaseTypeName(static_cast<std::int32_t>(t));
  }
  // The whole reference, backslash through "]", is replaced.
  text.replace(at, close - at + 1, inserted);
  return true;
}

// Steps 3 to 5 once over `text`.
std::string RunPass(std::string text, int mapEventId, int commonEventId, int mapId,
                    std::uint8_t valuesOnly, bool* databaseString) {
  std::vector<TextToken> kinds;
  std::vector<std::size_t> positions;
  // In values-only mode only value references are recorded, so plain codes, alignment marks and
  // carriage returns stay in the text as written.
  TokenizeMessageText(text, kinds, positions, valuesOnly);
  // Codes without an argument read nothing of the text around them, so
  // replacing all of them in one pass from the start gives what replacing
  // each from the last to the first gives, without moving the rest of a long
  // text (a file of many lines, each with its carriage return) once per
  // code. The codes with an argument, which read what follows them, are
  // then replaced from the last to the first, at their new places.
  std::string spliced;
  spliced.reserve(text.size());
  std::size_t copied = 0;
  std::size_t kept = 0;
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    const TextToken token = kinds[k];
    const std::size_t at = positions[k];
    if (IsDatabase(token) || HasArgument(token)) {
      kinds[kept] = token;
      // Where the code starts in `spliced`: what is already spliced plus the unchanged bytes since
      // the last plain code. For example, after "\\E" (2 bytes) became a 3-byte record, a code at
      // 2 moves to 3.
      positions[kept++] = spliced.size() + (at - copied);
      continue;
    }
    spliced.append(text, copied, at - copied);
    spliced += PlainReplacement(token);
    copied = at + PlainLength(token);
  }
  spliced.append(text, copied);
  text = std::move(spliced);
  kinds.resize(kept);
  positions.resize(kept);
  // Last to first, so a replacement, whatever its length, only moves text after the codes still to
  // be handled.
  for (std::size_t k = kinds.size(); k-- > 0;) {
    const TextToken token = kinds[k];
    const std::size_t at = positions[k];
    if (IsDatabase(token)) {
      ReplaceDatabase(text, at, token, databaseString);
      continue;
    }
    TextToken matched = token;
    const std::size_t nameLength = MatchName(text, at + 1, &matched);
    // The name includes its "[", so "\\v[" at 0 has name length 2 and its "[" at 2.
    const std::size_t open = at + nameLength;  // the "["
    const std::size_t close = text.find(']', at);
    std::int64_t n = 0;
    std::size_t end = 0;
    if (close == std::string::npos) {
      Report(NameOf(token).missing);
      // The code takes effect as if "]" followed the backslash's next
      // character; the rest of its name stays as text.
      n = CrtAtoi(std::string_view(text).substr(open + 1));
      end = at + 2;
    } else {
      n = CrtAtoi(std::string_view(text).substr(open + 1, close - open - 1));
      end = close + 1;
    }
    std::string replacement;
    if (token == TextToken::kSpareVariable) {
      // The digit after "v" picks a block of 100000 ids: "\\v2[5]" reads kIntegerVariableFirst +
      // 200005.
      const int group = text[at + 2] - '0';
      replacement = Decimal(
          ReadVariableId(WrapToInt32(std::int64_t{kIntegerVariableFirst} + group * 100000 + n)));
    } else {
      replacement = ArgumentReplacement(token, n, mapEventId, commonEventId, mapId);
    }
    text.replace(at, end - at, replacement);
  }
  return text;
}

}  // namespace

// Only non-null members overwrite, so a partial set keeps the callbacks already installed;
// ClearTextCompilerServices is the only way to remove one.
void SetTextCompilerServices(const TextCompilerServices& services) {
  if (services.readVariable != nullptr) gServices.readVariable = services.readVariable;
  if (services.readStringVariable != nullptr) {
    gServices.readStringVariable = services.readStringVariable;
  }
  if (services.assignVariable != nullptr) gServices.assignVariable = services.assignVariable;
  if (services.setMapOverride != nullptr) gServices.setMapOverride = services.setMapOverride;
  if (services.pictureText != nullptr) gServices.pictureText = services.pictureText;
}

// Resets every callback to null, so reads fall back to 0 and empty text.
void ClearTextCompilerServices() { gServices = {}; }

void TokenizeMessageText(std::string_view text, std::vector<TextToken>& kinds,
                         std::vector<std::size_t>& positions, std::uint8_t valuesOnly) {
  const bool full = valuesOnly == 0;
  const auto found = [&](TextToken token, std::size_t at) {
    kinds.push_back(token);
    positions.push_back(at);
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    // A compiled record is skipped whole (marker, length byte L, then L - 1 more bytes), so
    // already compiled text, as in the second pass, is never read as source. A marker at the very
    // end ends the scan.
    if (byte == 0x01) {
      if (i + 1 >= text.size()) break;
      i += static_cast<std::uint8_t>(text[i + 1]) + std::size_t{1};
      continue;
    }
    // Skips the rest of a multibyte character in one step.
    if (byte >= 0x80) {
      i += Utf8Length(byte);
      continue;
    }
    if (byte == '\r') {
      if (full) found(TextToken::kCarriageReturn, i);
      ++i;
      continue;
    }
    if (byte == '<' && i + 2 < text.size() && text[i + 2] == '>' &&
        (text[i + 1] == 'L' || text[i + 1] == 'C' || text[i + 1] == 'R')) {
      if (full) {
        found(text[i + 1] == 'L'   ? TextToken::kAlignLeft
              : text[i + 1] == 'C' ? TextToken::kAlignCentre
                                   : TextToken::kAlignRight,
              i);
      }
      i += 3;
      continue;
    }
    if (byte != '\\' || i + 1 >= text.size()) {
      ++i;
      continue;
    }
    const char next = text[i + 1];
    // Both backslashes are consumed, so the second cannot start a code.
    if (next == '\\') {
      if (full) found(TextToken::kBackslash, i);
      i += 2;
      continue;
    }
    TextToken token{};
    const std::size_t length = MatchName(text, i + 1, &token);
    if (length > 0) {
      // Only the names are consumed, not their bracketed arguments, which are scanned as plain
      // text.
      if (full ? true : IsValueReference(token)) found(token, i);
      i += 1 + length;
      continue;
    }
    // Only a character outside the name starts yields kUnknown; "\\b" with no matching name, for
    // example, stays as text.
    if (full && kNameStarts.find(next) == std::string_view::npos) found(TextToken::kUnknown, i);
    ++i;
  }
}

std::string CompileMessageText(int mapEventId, int commonEventId, int mapId,
                               std::uint8_t valuesOnly, std::uint8_t wrap,
                               const std::string* prefix, const std::string* suffix,
                               std::uint8_t leadingNumber, std::string text) {
  // The first line "@n" assigns n to the first system value and is removed. For example
  // "@12\nHello" stores 12 and leaves "Hello".
  if (leadingNumber != 0 && text.starts_with('@')) {
    const std::size_t feed = text.find('\n');
    // An "@" text with no line feed is emptied entirely.
    if (feed == std::string::npos) {
      text.clear();
    } else {
      int number = 0;
      // At most nine characters may lie between "@" and the line feed; longer is reported and 0 is
      // assigned.
      if (feed - 1 <= 9) {
        number = CrtAtoi(std::string_view(text).substr(1, feed - 1));
      } else {
        ReportError(TranslateTextUtf8(u"＠後に数字だけでなく、文字が入っている可能性があります"),
                    "", "");
      }
      if (gServices.assignVariable != nullptr) gServices.assignVariable(kSystemValueFirst, number);
      text.erase(0, feed + 1);
    }
  }
  // The prefix and suffix are added before compiling, so codes inside them are compiled too; a
  // null pointer adds nothing.
  if (wrap != 0) {
    std::string wrapped = prefix != nullptr ? *prefix : std::string();
    wrapped += text;
    if (suffix != nullptr) wrapped += *suffix;
    text = std::move(wrapped);
  }
  bool databaseString = false;
  text = RunPass(std::move(text), mapEventId, commonEventId, mapId, valuesOnly, &databaseString);
  // A second pass compiles codes that came in with the inserted database text; its own flag is
  // ignored, so there are never more than two passes.
  if (databaseString) {
    bool again = false;
    text = RunPass(std::move(text), mapEventId, commonEventId, mapId, valuesOnly, &again);
  }
  return text;
}
