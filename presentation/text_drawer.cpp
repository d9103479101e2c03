/*
 * Lays out and draws compiled message text: DrawMessageText runs one Pass that walks shownText
 * from its first byte, drawing characters and applying each code record, whose length byte tells
 * the pass how far to skip. TextDrawer holds the state shared between passes: typing counters
 * (shownCount, codeBytes, waits and stops), the colour table rebuilt from the system database
 * while coloursDirty is set, and per-line widths, tops and heights. Only a measuring pass (draw
 * off) calls RecordLine, while a drawing pass reads lineWidthsPx and maxLineWidthPx for alignment,
 * so centred or right-aligned text needs a MeasureText call after each typing reset and before
 * drawing. Between drawing passes AdvanceTyping grows shownCount, and each pass draws only as far
 * as shownCount plus codeBytes reaches.
 */
#include "presentation/text_drawer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "common/settings_file.h"
#include "data/basic_info.h"
#include "data/database.h"
#include "platform/drawing/draw_state.h"
#include "platform/text/fonts.h"
#include "platform/text/format.h"
#include "platform/text/text_drawing.h"
#include "presentation/font_cache.h"
#include "presentation/game_system_state.h"
#include "presentation/text_codes.h"
#include "presentation/text_drawer_images.h"

namespace {

// Database type of the colour table, whose rows give red, green and blue in fields 0 to 2; the
// next constant is a colour-table entry, then come indexes into gBasicInfo.options.
constexpr int kColourType = 12;
constexpr int kRubyColour = 13;
constexpr int kOptionNarrowing = 10;
constexpr int kOptionMessageSpacing = 11;
constexpr int kOptionChoiceSpacing = 12;
// Upper bound that AdvanceTyping keeps shownCount under.
constexpr double kShownCountLimit = 50000000.0;

int DataVersion() { return gBasicInfo.values[kValueDataVersion]; }
bool OldLayout() { return gAppState.oldTextLayout != 0; }
// Floored at 1 so that the division in ResetTyping is defined.
int FramePeriod() { return std::max(gFramePeriod, 1); }

// Grows `values` to hold `index`.
void Hold(std::vector<int>& values, int index) {
  // A negative index leaves the vector as it is; new entries start at 0.
  if (index >= 0 && static_cast<std::size_t>(index) >= values.size()) {
    values.resize(static_cast<std::size_t>(index) + 1, 0);
  }
}

// Entry `index`, 0 when missing.
int EntryOf(const std::vector<int>& values, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < values.size()
             ? values[static_cast<std::size_t>(index)]
             : 0;
}

// A text code's id and its arguments, read the ways the codes use them.
struct TextCode {
  std::uint8_t id = 0;
  std::size_t argumentCount = 0;
  int first = 0;   // the first argument byte
  int two = 0;     // the first two bytes as a number
  int three = 0;   // the first three bytes as a number
  int offset = 0;  // `two` as a pen offset in pixels at the text scale
};

// The code at `start`; none when its bytes run past the end or it is too
// short to hold its id: compiled text also comes from saves and files.
std::optional<TextCode> ReadTextCode(std::string_view text, std::size_t start) {
  // Layout: marker, length byte L, id, then L - 2 argument bytes, so L + 1 bytes in all; for L = 4
  // the code has 2 arguments and ends at start + 4.
  if (start + 1 >= text.size()) return std::nullopt;
  const std::size_t length = static_cast<std::uint8_t>(text[start + 1]);
  if (length < 2 || start + length + 1 > text.size()) return std::nullopt;
  TextCode code;
  code.id = static_cast<std::uint8_t>(text[start + 2]);
  code.argumentCount = length - 2;
  const auto arg = [&](std::size_t i) -> std::uint8_t {
    return i < code.argumentCount ? static_cast<std::uint8_t>(text[start + 3 + i]) : 0;
  };
  code.first = arg(0);
  code.two = ReadTwoDigits(arg(0), arg(1));
  code.three = ReadThreeDigits(arg(0), arg(1), arg(2));
  // A stored 5012 gives +12 pixels at text scale 100 and +6 at 200; 4990 gives -10 at 100.
  code.offset = (code.two - 5000) * 100 / std::max(gFontHandleCache.textScale, 1);
  return code;
}

// One pass of DrawMessageText: the per-pass state and the steps.
class Pass {
 public:
  Pass(TextDrawer& drawer, double scaleX, double scaleY, bool draw, double angle)
      : d_(drawer), scaleX_(scaleX), scaleY_(scaleY), draw_(draw), angle_(angle) {}

  void Run();

 private:
  // The ink colour of entry `index`: the last entry past the end, white for
  // an empty table, so that the lookup never leaves the table.
  std::uint32_t InkColour(int index) const {
    if (d_.colours.empty()) return MakeColorValue(255, 255, 255);
    index = std::clamp(index, 0, static_cast<int>(d_.colours.size()) - 1);
    return d_.colours[static_cast<std::size_t>(index)];
  }
  int FontHandle(int size) const {
    // Sizes are kept in text units and scaled here: at window scale 2 the multiplier is 4, so size
    // 20 asks for a 40-pixel font.
    return GetFontHandle(d_.fontSlot, size * d_.sizeMultiplier / 2, d_.Thickness(), d_.edgeWidth,
                         antiAlias_);
  }
  int AlignmentOffset() const {
    return static_cast<int>((d_.maxLineWidthPx - EntryOf(d_.lineWidthsPx, d_.lineIndex)) *
                            alignment_ * scaleX_ * 0.5);
  }
  bool Plain() const { return scaleX_ == 1.0 && scaleY_ == 1.0; }
  bool OnScreen(int x, int y, int width, int height) const {
    // Culls with a margin of the scaled item size plus two tiles on the left and top, all in
    // window-scaled pixels.
    const int scale = gWindowScale;
    const int tile = 2 * gTileSize;
    return y > -(static_cast<int>(scaleY_ * height) + tile) * scale &&
           y < (gScreenHeight / std::max(scale, 1)) * scale &&
           x > -(static_cast<int>(scaleX_ * width) + tile) * scale &&
           x < (gScreenWidth / std::max(scale, 1)) * scale;
  }

  void NewLine();
  // A text code: read, skipped over, then applied by its kind.
  void ApplyCode(std::size_t start);
  void SkipCode(std::size_t start, const TextCode& code);
  // Colour, size, font, edge, shadow, letter spacing and anti-aliasing.
  bool ApplyLookCode(const TextCode& code);
  // Instant display, typing speed, waits, stops and the automatic close.
  bool ApplyTypingCode(const TextCode& code);
  // Line height and spacing, alignment and pen moves.
  bool ApplyLayoutCode(const TextCode& code);
  // What is drawn in the line: a backslash, ruby, icons and images, and
  // the icons' size.
  void ApplyInlineCode(const TextCode& code);
  void DrawCharacter(std::string_view character);
  // Draws one glyph run at the offset (x, y) from the base point, with the
  // shadow first; false when the platform refused.
  void DrawGlyphs(std::string_view text, double x, double y, int font, std::uint32_t colour);
  bool Ruby();
  void IconOrImage(TextCodeId id, int number);
  std::string ReadImageName();
  int PenAdvance(int width, int bytes) const {
    // Width less letter spacing and narrowing; narrowing counts at most two bytes, so multiplier
    // 2, narrowing 2 and a 3-byte character take 2 pixels off.
    return width - (d_.sizeMultiplier * spacing_) / 2 -
           (d_.sizeMultiplier * std::min(bytes, 2) * narrowing_) / 4;
  }

  TextDrawer& d_;
  double scaleX_;
  double scaleY_;
  bool draw_;
  double angle_;
  // Set by an unreadable code or an untyped ruby base; Run's loop then stops.
  bool ended_ = false;
  // Per-pass state.
  int antiAlias_ = 0;
  int spacing_ = 0;
  // Empty until a line spacing code; NewLine then uses it in place of the option value.
  std::optional<int> lineSpacing_;
  int alignment_ = 0;
  bool instant_ = false;
  int iconPercent_ = 100;
  int nextLineX_ = 0;
  int shadow_ = 0;
  // Height of the tallest item on the current line, in text units; NewLine moves the pen down by
  // it.
  int runningHeight_ = 0;
  // Counts placed items and some codes; in the older layout NewLine moves down only while it is
  // nonzero.
  int lineContent_ = 0;
  int narrowing_ = 0;
  // Scales the bottom-alignment gap in DrawCharacter; 2 in the older layout, otherwise twice the
  // window scale, halved at text scale 200.
  int lineHeightMultiplier_ = 2;
};

void Pass::Run() {
  TextDrawer& d = d_;
  if (d.sourceText.empty()) return;
  // A new source text, or one never shown, restarts typing and clears the line records.
  if (d.sourceText != d.lastSourceText || d.shownText.empty()) d.ResetTyping();
  const int version = DataVersion();
  // Data before version 230 is never rotated.
  if (version < 230) angle_ = 0.0;
  const int textScale = gFontHandleCache.textScale;
  scaleX_ *= textScale / 100.0;
  scaleY_ *= textScale / 100.0;
  // The colour table is rebuilt only when marked dirty; negative channels become 0.
  if (d.coloursDirty != 0) {
    d.coloursDirty = 0;
    d.colours.clear();
    const int count = gSystemDatabase.GetDatabaseDataCount(kColourType);
    for (int i = 0; i < count; ++i) {
      d.colours.push_back(
          MakeColorValue(std::max(0, gSystemDatabase.ReadDatabaseInt(kColourType, i, 0)),
                         std::max(0, gSystemDatabase.ReadDatabaseInt(kColourType, i, 1)),
                         std::max(0, gSystemDatabase.ReadDatabaseInt(kColourType, i, 2))));
    }
  }
  // Every pass starts from the first byte with the default look, so codes take effect again in
  // text order.
  d.readPos = 0;
  d.colourIndex = 0;
  d.fontSlot = 0;
  d.edgeWidth = 0;
  d.fontSize = ClampFontSize(gGameSystem.BaseFontSize);
  d.edgeColourIndex = -1;
  d.shadowColourIndex = -1;
  antiAlias_ = gFontHandleCache.defaultAntiAliasKind;
  (void)GetFontHandle(0, d.fontSize, d.Thickness(), 0, antiAlias_);
  d.penX = 0;
  d.penY = 0;
  d.lineIndex = 0;
  d.codeBytes = 0;
  // Window scale 2 gives 4, halved to 2 at text scale 200.
  d.sizeMultiplier = 2 * std::max(gWindowScale, 1);
  if (textScale == 200) d.sizeMultiplier /= 2;
  shadow_ = gGameSystem.TextShadow;
  narrowing_ = gBasicInfo.options[kOptionNarrowing];
  lineHeightMultiplier_ = OldLayout() ? 2 : 2 * std::max(gWindowScale, 1);
  if (textScale == 200) lineHeightMultiplier_ /= 2;

  const std::string_view text = d.shownText;
  const int length = static_cast<int>(text.size());
  while (d.readPos < length && !ended_) {
    // While a wait runs, the pass ends at the byte after the wait code.
    if (d.waitTimer >= 1 && d.readPos >= d.waitPos - 1) break;
    const int start = d.readPos;
    const int bytes = std::max(1, GetCharacterByteCount(text.substr(start), 65001));
    const int n = std::min(bytes, length - start);
    d.readPos += n;
    // Characters cost typing units by byte count, at most two each: after "a" plus a 3-byte
    // character, readPos is 4 and codeBytes 1, so shownCount must reach 3.
    d.codeBytes += std::max(n - 2, 0);
    if (draw_) {
      // Instant mode pulls shownCount up to what is read; otherwise the pass ends at the first
      // byte not yet typed.
      if (instant_) {
        d.shownCount = std::max(d.shownCount, static_cast<double>(d.readPos - d.codeBytes));
      } else if (d.codeBytes + static_cast<long long>(d.shownCount) < d.readPos) {
        break;
      }
    }
    // Ends the pass at any byte past a stop.
    if (d.stopped != 0 && d.stopPos < d.readPos) break;
    const char c = text[static_cast<std::size_t>(start)];
    // Code records, line feeds and characters are dispatched; carriage returns are skipped.
    if (c == kTextCodeMarker) {
      ApplyCode(static_cast<std::size_t>(start));
    } else if (c == '\n') {
      NewLine();
    } else if (c != '\r') {
      DrawCharacter(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(n)));
    }
  }
}

void Pass::NewLine() {
  TextDrawer& d = d_;
  const bool newer = !OldLayout();
  // The pen returns to the next-line x offset, not necessarily to 0.
  d.penX = nextLineX_;
  if (newer || lineContent_ != 0) {
    if (d.choiceMode == 0 && runningHeight_ == 0 && newer) runningHeight_ = d.fontSize;
    d.penY += d.sizeMultiplier * runningHeight_ / 2;
    // In choice mode the entry is created so that the spacing check below can read it.
    if (d.choiceMode != 0) Hold(d.lineHeights, d.lineIndex);
    if (EntryOf(d.lineHeights, d.lineIndex) != 0) {
      const int unit = std::min<int>(gBasicInfo.options[kOptionTileUnit], 32);
      const int option =
          gBasicInfo.options[d.choiceMode != 0 ? kOptionChoiceSpacing : kOptionMessageSpacing];
      if (lineSpacing_) {
        // Unit capped at 32: unit 16, multiplier 2, no spacing code and option 8 add ((16 * 8) /
        // 32) * 2 / 2 = 4 below.
        d.penY += ((d.sizeMultiplier * *lineSpacing_ / 2) * unit) / 32;
      } else {
        d.penY += ((unit * option) / 32) * d.sizeMultiplier / 2;
      }
    }
  }
  // The count runs over the whole pass: once the text has content, every
  // line feed of an older game's text moves down, blank lines included.
  d.lineIndex += 1;
  runningHeight_ = d.choiceMode != 0 ? 0 : d.fontSize;
  Hold(d.lineHeights, d.lineIndex);
  // A measuring pass seeds the new line's height from the current font size.
  if (!draw_ && d.choiceMode == 0) {
    d.lineHeights[static_cast<std::size_t>(d.lineIndex)] = d.sizeMultiplier * d.fontSize / 2;
  }
}

void Pass::ApplyCode(std::size_t start) {
  const std::optional<TextCode> code = ReadTextCode(d_.shownText, start);
  // A cut-off or malformed code ends the whole pass.
  if (!code) {
    ended_ = true;
    return;
  }
  SkipCode(start, *code);
  // Each group returns true once it handles the id, so at most one group applies a code.
  if (ApplyLookCode(*code) || ApplyTypingCode(*code) || ApplyLayoutCode(*code)) return;
  ApplyInlineCode(*code);
}

void Pass::SkipCode(std::size_t start, const TextCode& code) {
  TextDrawer& d = d_;
  // readPos is set from the code's start, replacing the single-byte advance Run made for the
  // marker.
  d.readPos = static_cast<int>(start) + 3;
  d.codeBytes += 3;
  // Icons and images take typing time like characters: their argument bytes
  // are not added to codeBytes.
  const bool counted = code.id != kCodeIcon && code.id != kCodeIconNearest &&
                       code.id != kCodeImage && code.id != kCodeImageNearest;
  d.readPos += static_cast<int>(code.argumentCount);
  if (counted) d.codeBytes += static_cast<int>(code.argumentCount);
}

bool Pass::ApplyLookCode(const TextCode& code) {
  TextDrawer& d = d_;
  switch (code.id) {
    case kCodeColour: {
      const int count = static_cast<int>(d.colours.size());
      // Indexes past the table size become its last entry; InkColour clamps the rest.
      d.colourIndex = code.three > count ? count - 1 : code.three;
      return true;
    }
    case kCodeFontSize:
      d.fontSize = ClampFontSize(code.two);
      runningHeight_ = std::max(runningHeight_, d.fontSize);
      return true;
    case kCodeFontSizeBy:
      // Relative size: 5004 adds 4 and 4998 takes 2 away, then the size is clamped.
      d.fontSize = ClampFontSize(d.fontSize + code.two - 5000);
      runningHeight_ = std::max(runningHeight_, d.fontSize);
      return true;
    case kCodeFontSlot:
      // Font slots are limited to 0 to 3.
      d.fontSlot = std::clamp(code.first - kTextDigitBias, 0, 3);
      return true;
    case kCodeEdgeOn:
      d.edgeWidth = 1;
      return true;
    case kCodeEdgeOff:
      d.edgeWidth = 0;
      return true;
    case kCodeEdgeColour:
      // A stored 0 gives -1, which GetColour turns into the colour made from 0, 0, 0.
      d.edgeColourIndex = code.three - 1;
      return true;
    case kCodeEdgeWidth:
      // Widths 0 to 8 are kept; any other value gives 9.
      d.edgeWidth = code.two >= 0 && code.two <= 8 ? code.two : 9;
      return true;
    case kCodeShadowColour:
      d.shadowColourIndex = code.three - 1;
      return true;
    case kCodeShadowOn:
      // shadow_ is the shadow's offset in pixels on both axes, so turning it on gives at least 1.
      shadow_ = std::max(gGameSystem.TextShadow, 1);
      return true;
    case kCodeShadowOff:
      shadow_ = 0;
      return true;
    case kCodeLetterSpacing:
      // A stored 122 gives spacing 2, taking multiplier * 2 / 2 pixels from each advance.
      spacing_ = code.first - 120;
      return true;
    case kCodeAntiAliasOn:
      antiAlias_ = 1;
      return true;
    case kCodeAntiAliasOff:
      antiAlias_ = 0;
      return true;
    default:
      return false;
  }
}

bool Pass::ApplyTypingCode(const TextCode& code) {
  TextDrawer& d = d_;
  switch (code.id) {
    case kCodeInstantOff:
      instant_ = false;
      return true;
    case kCodeInstantOn:
      instant_ = true;
      return true;
    case kCodeTypingSpeed:
      if (draw_) {
        // 0 and 65535 pick the system default speed; the result is at least 1.
        const int speed =
            code.three == 0 || code.three == 65535 ? gGameSystem.DefaultTypingSpeed : code.three;
        d.typingSpeed = std::max(1, speed);
      }
      // Counted as line content in measuring passes too.
      lineContent_ += 1;
      return true;
    case kCodeWait:
      // The position check keeps a later pass from starting this wait again once it has been
      // passed.
      if (draw_ && d.waitPos < d.readPos) {
        d.waitTimer = 16;
        d.waitPos = d.readPos + 1;
      }
      return true;
    case kCodeStop:
      // Stops apply only outside choice mode and only to a position past the last stop.
      if (draw_ && d.choiceMode == 0 && d.stopPos < d.readPos) {
        d.stopPos = d.readPos;
        d.stopped = 1;
      }
      return true;
    case kCodeAutoClose:
      if (draw_) d.autoClose = 1;
      return true;
    default:
      return false;
  }
}

bool Pass::ApplyLayoutCode(const TextCode& code) {
  TextDrawer& d = d_;
  switch (code.id) {
    case kCodeLineHeight:
      runningHeight_ = code.two;
      return true;
    case kCodeLineSpacing:
      // Stored with a bias of 1000, so 1004 gives 4.
      lineSpacing_ = code.two - 1000;
      return true;
    case kCodeAlignLeft:
      alignment_ = 0;
      return true;
    case kCodeAlignCentre:
      alignment_ = 1;
      return true;
    case kCodeAlignRight:
      alignment_ = 2;
      return true;
    case kCodeNextLineX:
      // Used by the next NewLine, not by the current line.
      nextLineX_ = code.offset;
      return true;
    case kCodeMoveX:
      d.penX += code.offset;
      break;
    case kCodeMoveY:
      d.penY += code.offset;
      break;
    case kCodePenX:
      d.penX = code.offset;
      break;
    case kCodePenY:
      d.penY = code.offset;
      // From data version 220 an absolute y move starts the line height again from 0.
      if (DataVersion() >= 220) runningHeight_ = 0;
      break;
    default:
      return false;
  }
  // The pen moved.
  if (OldLayout()) lineContent_ += 1;
  if (!draw_) d.RecordLine(runningHeight_);
  return true;
}

void Pass::ApplyInlineCode(const TextCode& code) {
  switch (code.id) {
    case kCodeBackslash:
      DrawCharacter("\\");
      break;
    case kCodeRuby:
      Ruby();
      break;
    case kCodeIcon:
    case kCodeIconNearest:
      IconOrImage(static_cast<TextCodeId>(code.id), code.three);
      break;
    case kCodeImage:
    case kCodeImageNearest:
      IconOrImage(static_cast<TextCodeId>(code.id), 0);
      break;
    case kCodeIconSize:
      iconPercent_ = code.three;
      break;
    default:
      break;
  }
}

void Pass::DrawGlyphs(std::string_view text, double x, double y, int font, std::uint32_t colour) {
  TextDrawer& d = d_;
  const auto one = [&](double ox, double oy, std::uint32_t ink, std::uint32_t edge) {
    int result = 0;
    // The offset is rotated about the base point, so glyphs keep their places within the rotated
    // text.
    if (angle_ != 0.0) {
      const double c = std::cos(angle_);
      const double s = std::sin(angle_);
      result = DrawRotatedTextWithFont(d.baseX + ox * c - oy * s, d.baseY + ox * s + oy * c,
                                       scaleX_, scaleY_, angle_, text, ink, font, edge);
    } else if (Plain()) {
      result = DrawTextWithFont(static_cast<int>(d.baseX + ox), static_cast<int>(d.baseY + oy),
                                text, ink, font, edge);
    } else {
      result = DrawScaledTextWithFont(d.baseX + ox, d.baseY + oy, scaleX_, scaleY_, text, ink, font,
                                      edge);
    }
    // A failed draw is reported with the source text and the glyphs, and the pass carries on.
    if (result == -1) ReportError("Can't Draw Message.", d.sourceText, std::string(text));
  };
  // The shadow uses its colour for both ink and edge, and is drawn first so the text covers it.
  if (shadow_ != 0) {
    const std::uint32_t shade = d.GetColour(d.shadowColourIndex);
    one(x + shadow_, y + shadow_, shade, shade);
  }
  one(x, y, colour, d.GetColour(d.edgeColourIndex));
}

void Pass::DrawCharacter(std::string_view character) {
  TextDrawer& d = d_;
  runningHeight_ = std::max(runningHeight_, d.fontSize);
  const int font = FontHandle(d.fontSize);
  lineContent_ += 1;
  const int bytes = static_cast<int>(character.size());
  if (draw_) {
    // y moves smaller glyphs down to the line's bottom: height 30, size 20 and multiplier 2 add
    // 10.
    const int ax = AlignmentOffset();
    const double x = Plain() ? ax + d.penX : ax + d.penX * scaleX_;
    // Whole text units: a halved multiplier drops the odd half unit.
    const double y = (d.penY + (runningHeight_ - d.fontSize) * lineHeightMultiplier_ / 2) * scaleY_;
    bool visible = true;
    if (angle_ == 0.0) {
      const int screenY = static_cast<int>(
          d.baseY + static_cast<int>(scaleY_ * (d.penY + runningHeight_ - d.fontSize)));
      const int screenX = static_cast<int>(d.baseX + ax + static_cast<int>(scaleX_ * d.penX));
      visible = OnScreen(screenX, screenY, d.fontSize, d.fontSize);
    }
    // The check runs only for visible characters outside soft mode; on failure it returns before
    // the pen advance, so the character adds no width.
    if (visible && gSoftMode == 0 &&
        (CheckFontUsesTextureCache(font) == 0 || IsValidFontHandle(font) == 0)) {
      ReportError(
          FormatText(TranslateTextUtf8(u"次の文字がキャッシュできませんでした。サイズを"
                                       u"小さくしてください =>　文字「%s」 フォントサイズ %d"),
                     {std::string(character), d.fontSize}),
          "", "");
      return;
    }
    if (visible) DrawGlyphs(character, x, y, font, InkColour(d.colourIndex));
  }
  const int width = GetTextWidthWithFont(character, bytes, font);
  // A space gets 2 extra pixels while the edge is on.
  const int edge = d.edgeWidth != 0 && character == " " ? 2 : 0;
  d.penX += std::max(width, 0) + edge - (d.sizeMultiplier * spacing_) / 2 -
            (d.sizeMultiplier * std::min(bytes, 2) * narrowing_) / 4;
  if (!draw_) d.RecordLine(runningHeight_);
  if (d.choiceMode != 0) {
    // In choice mode the height records are kept at one entry per choice.
    d.lineHeights.resize(static_cast<std::size_t>(std::max(gAppState.choiceCount, 0)));
  }
}

bool Pass::Ruby() {
  TextDrawer& d = d_;
  const std::string_view text = d.shownText;
  const int length = static_cast<int>(text.size());
  // From data version 230 each base character is gated by typing and the ruby bytes count as code
  // bytes.
  const bool newer = DataVersion() >= 230;
  runningHeight_ = std::max(runningHeight_, d.fontSize);
  if (!draw_) d.RecordLine(runningHeight_);
  if (newer) d.codeBytes += 3;
  const int baseSize = d.fontSize;
  const int font = FontHandle(baseSize);
  const int x0 = d.penX;
  int baseBytes = 0;
  bool typed = true;
  const int ax = draw_ ? AlignmentOffset() : 0;
  // Base characters run up to the ",", drawn in the current font and advanced as ordinary
  // characters.
  while (d.readPos < length && text[static_cast<std::size_t>(d.readPos)] != ',') {
    const int start = d.readPos;
    const int n =
        std::min(std::max(1, GetCharacterByteCount(text.substr(start), 65001)), length - start);
    if (newer && draw_ && d.codeBytes + static_cast<long long>(d.shownCount) < start + n) {
      typed = false;
      break;
    }
    d.readPos += n;
    baseBytes += n;
    const std::string_view character =
        text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(n));
    if (draw_) {
      const double x = Plain() ? ax + d.penX : ax + d.penX * scaleX_;
      const double y = (d.penY + runningHeight_ - d.fontSize) * scaleY_;
      DrawGlyphs(character, x, y, font, InkColour(d.colourIndex));
    }
    const int advance = PenAdvance(GetTextWidthWithFont(character, n, font), n);
    if (advance > 0) d.penX += advance;
  }
  if (!typed) {
    // The rest is not typed yet: the pass ends here, without the ruby.
    ended_ = true;
    return false;
  }
  // Older data draws the whole base at once and lifts shownCount past it.
  if (!newer) {
    d.codeBytes -= baseBytes;
    if (draw_ && d.shownCount < d.readPos - baseBytes) d.shownCount = d.readPos - baseBytes;
  }
  const int x1 = d.penX;
  // Without a "," the ruby reading is empty and nothing more is drawn.
  if (d.readPos >= length) return false;
  d.readPos += 1;  // the ","
  const int rubyStart = d.readPos;
  while (d.readPos < length && text[static_cast<std::size_t>(d.readPos)] != ']') d.readPos += 1;
  const std::string_view ruby = text.substr(static_cast<std::size_t>(rubyStart),
                                            static_cast<std::size_t>(d.readPos - rubyStart));
  if (d.readPos < length) d.readPos += 1;  // the "]"
  if (newer) d.codeBytes += static_cast<int>(ruby.size()) + 1;
  if (draw_ && !ruby.empty()) {
    const int rubyFont = FontHandle(d.rubySize);
    std::vector<std::string_view> characters;
    for (std::size_t i = 0; i < ruby.size();) {
      const auto n =
          static_cast<std::size_t>(std::max(1, GetCharacterByteCount(ruby.substr(i), 65001)));
      characters.push_back(ruby.substr(i, std::min(n, ruby.size() - i)));
      i += n;
    }
    const int rubyWidth =
        std::max(0, GetTextWidthWithFont(ruby, static_cast<int>(ruby.size()), rubyFont));
    const int span = x1 - x0;
    const int m = static_cast<int>(characters.size());
    // The ruby line sits above the base: its own pixel height plus the base size above the base
    // line.
    const double y =
        (d.penY + runningHeight_ - d.rubySize * d.sizeMultiplier / 2 - baseSize) * scaleY_;
    const std::uint32_t colour = InkColour(kRubyColour);
    int centredX = (x1 + x0) / 2 - rubyWidth / 2;
    for (int i = 0; i < m; ++i) {
      const std::string_view character = characters[static_cast<std::size_t>(i)];
      const int width = std::max(
          0, GetTextWidthWithFont(character, static_cast<int>(character.size()), rubyFont));
      int x = 0;
      // A wide base spreads the reading in equal cells: span 60, 3 characters 10 wide give x0 + 5,
      // x0 + 25 and x0 + 45; otherwise the reading is packed, centred on the base.
      if (span >= rubyWidth) {
        x = x0 + static_cast<int>(static_cast<double>(i) / m * span) + (span / m - width) / 2;
      } else {
        x = centredX;
        centredX += width;
      }
      DrawGlyphs(character, ax + x * (Plain() ? 1.0 : scaleX_), y, rubyFont, colour);
    }
  }
  d.fontSize = baseSize;
  lineContent_ += 1;
  if (!draw_) d.RecordLine(runningHeight_);
  return true;
}

std::string Pass::ReadImageName() {
  TextDrawer& d = d_;
  const std::string_view text = d.shownText;
  const std::size_t start = static_cast<std::size_t>(d.readPos);
  // The name runs to the next "]" or the text's end; readPos moves past the "]", clamped to the
  // size.
  std::size_t end = text.find(']', start);
  if (end == std::string_view::npos) end = text.size();
  d.readPos = static_cast<int>(std::min(end + 1, text.size()));
  return TextCodesToSource(text.substr(start, end - start));
}

void Pass::IconOrImage(TextCodeId id, int number) {
  TextDrawer& d = d_;
  Hold(d.lineWidthsPx, d.lineIndex);
  TextImage image;
  if (id == kCodeIcon || id == kCodeIconNearest) {
    const FontHandleCache& cache = gFontHandleCache;
    const auto n = static_cast<std::size_t>(number);
    // An icon number outside the slot range or the cached tables, or with no loaded handle, is
    // skipped with no pen advance.
    if (number < 0 || number >= kIconSlotCount || n >= cache.iconHandles.size() ||
        cache.iconHandles[n] < 1 || n >= cache.iconWidths.size()) {
      return;
    }
    image.graph = cache.iconHandles[n];
    image.width = cache.iconWidths[n];
    image.height = cache.iconHeights[n];
  } else {
    // The name is consumed before loading, so a failed load still skips past it.
    image = LoadTextImage(ReadImageName());
    if (image.graph < 1) return;
  }
  // Icon size scales both sides: 32 by 32 at 50 percent gives 16 by 16.
  const int w = image.width * iconPercent_ / 100;
  const int h = image.height * iconPercent_ / 100;
  runningHeight_ = std::max(runningHeight_, h);
  const bool nearest = id == kCodeIconNearest || id == kCodeImageNearest;
  if (draw_) {
    if (nearest) (void)SetTextureSampling(0);
    const int ax = AlignmentOffset();
    const int m = lineHeightMultiplier_;
    double x = d.baseX + ax + d.penX * scaleX_;
    double y = d.baseY + (d.penY + runningHeight_ - h) * scaleY_;
    // The target rectangle is the pixel size, scaled by the multiplier and the pass scale.
    double x2 = x + d.sizeMultiplier * w / 2 * scaleX_;
    double y2 = y + h * d.sizeMultiplier / 2 * scaleY_;
    // At text scale 200 the bottom uses the line multiplier and the width divides by the window
    // scale.
    if (gFontHandleCache.textScale == 200) {
      y = d.baseY + (d.penY + runningHeight_ * m / 2 - h) * scaleY_;
      y2 = d.baseY + (d.penY + runningHeight_ * m / 2) * scaleY_;
      x2 = x + w * m / std::max(gWindowScale, 1) * scaleX_;
    }
    bool visible = true;
    if (angle_ == 0.0) {
      const int screenX = static_cast<int>(d.baseX + static_cast<int>(scaleX_ * d.penX));
      const int screenY =
          static_cast<int>(d.baseY + static_cast<int>(scaleY_ * (d.penY + runningHeight_ - h)));
      visible = OnScreen(screenX, screenY, w, h);
    }
    if (visible) DrawTextImage(image, x, y, x2, y2, d.baseX, d.baseY, angle_);
    // Sampling goes back to nearest when the drawer asks for it, otherwise to gSmoothDrawing.
    if (nearest) (void)SetTextureSampling(d.nearestSampling == 1 ? 0 : gSmoothDrawing);
  }
  int advanceWidth = w;
  // Window scale 2 at text scale 200: multiplier 2, width 16 becomes 16, so the pen moves 16 less
  // the spacing.
  if (gFontHandleCache.textScale == 200)
    advanceWidth = advanceWidth * 2 / std::max(gWindowScale, 1);
  d.penX += (d.sizeMultiplier * advanceWidth) / 2 - (d.sizeMultiplier * spacing_) / 2;
  lineContent_ += 1;
  if (!draw_) d.RecordLine(runningHeight_);
  ReleaseTextImage(image);
}

}  // namespace

TextDrawer::TextDrawer() : rubySize(gGameSystem.RubyFontSize) {
  (void)SetDefaultFontType(34);
  (void)SetDefaultFontThickness(5);
}

void TextDrawer::ResetTyping() {
  // Clears what any earlier pass recorded, so lines are measured again for the new text.
  lastSourceText = sourceText;
  lineWidths.clear();
  lineTops.clear();
  lineHeights.clear();
  lineWidthsPx.clear();
  maxLineWidth = 0;
  maxLineWidthPx = 0;
  // Instant text starts far past the end; otherwise typing starts from 0.
  if (instantAtReset != 0) {
    shownCount = 1000000.0;
  } else {
    shownCount = 0;
    previousShownCount = 0;
  }
  shownText = sourceText;
  waitPos = 0;
  waitTimer = 0;
  stopPos = 0;
  codeBytes = 0;
  stopped = 0;
  autoClose = 0;
  // When the three-byte sequence is found at byte `at`, the speed is capped so that one
  // AdvanceTyping step is at most at + 1: at 9, period 16, cap 18.75, step 10.
  const std::size_t at = shownText.find(std::string_view("\x01\x06\x0C", 3));
  if (at != std::string::npos) {
    typingSpeed =
        std::max(1.0, std::min(typingSpeed, (static_cast<double>(at) + 1) * 30 / FramePeriod()));
  }
  rubySize = gGameSystem.RubyFontSize;
}

bool TextDrawer::IsAllShown() const {
  // All shown once the whole shown count plus the code bytes covers every byte.
  return static_cast<long long>(shownCount) + codeBytes >= static_cast<long long>(shownText.size());
}

bool TextDrawer::IsTypingDone() const {
  // True one typing step early: the text will be complete after the next AdvanceTyping.
  return static_cast<double>(static_cast<long long>(shownCount)) + codeBytes -
             FramePeriod() * typingSpeed / 30 + 1 >=
         static_cast<double>(shownText.size());
}

void TextDrawer::AdvanceTyping() {
  previousShownCount = shownCount;
  // A stop or a running wait freezes shownCount; the wait timer counts down by the frame period.
  if (stopped == 0 && waitTimer <= 0) {
    shownCount = std::min(shownCount + FramePeriod() * typingSpeed / 30, kShownCountLimit);
  }
  if (waitTimer >= 1) waitTimer -= FramePeriod();
}

void TextDrawer::RecordLine(int height) {
  Hold(lineWidths, lineIndex);
  Hold(lineTops, lineIndex);
  Hold(lineHeights, lineIndex);
  Hold(lineWidthsPx, lineIndex);
  if (lineIndex < 0) return;
  const auto i = static_cast<std::size_t>(lineIndex);
  const int multiplier = std::max(sizeMultiplier, 1);
  // Widths are kept in text units and pixels and only grow: multiplier 4 and penX 200 give width
  // 100.
  const int width = penX * 2 / multiplier;
  if (lineWidths[i] < width) {
    lineWidths[i] = width;
    lineWidthsPx[i] = penX;
    maxLineWidth = std::max(maxLineWidth, width);
    maxLineWidthPx = std::max(maxLineWidthPx, penX);
  }
  // Tops are in text units; the height is stored as given.
  lineTops[i] = penY * 2 / multiplier;
  lineHeights[i] = height;
}

std::uint32_t TextDrawer::GetColour(int index) const {
  // Indexes outside the table, including -1, give the colour made from 0, 0, 0.
  if (index >= 0 && static_cast<std::size_t>(index) < colours.size()) {
    return colours[static_cast<std::size_t>(index)];
  }
  return MakeColorValue(0, 0, 0);
}

int TextDrawer::Thickness() const { return gGameSystem.FontThickness; }

void DrawMessageText(TextDrawer& drawer, double scaleX, double scaleY, std::uint8_t draw,
                     double angle) {
  // Each call is one complete pass from the first byte.
  Pass(drawer, scaleX, scaleY, draw != 0, angle).Run();
}

void MeasureText(TextDrawer& drawer, int* width, int* height) {
  // A measuring pass at scale 1: the typing gate is skipped, so text not yet typed is measured,
  // but stops and waits already set still end the pass early.
  DrawMessageText(drawer, 1.0, 1.0, 0, 0.0);
  int w = 0;
  int h = 0;
  if (!drawer.sourceText.empty()) {
    for (const int lineWidth : drawer.lineWidths) w = std::max(w, lineWidth);
    for (std::size_t i = 0; i < drawer.lineTops.size() && i < drawer.lineHeights.size(); ++i) {
      h = std::max(h, drawer.lineTops[i] + drawer.lineHeights[i]);
    }
  }
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = h;
}
