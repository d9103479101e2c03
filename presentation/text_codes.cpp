#include "presentation/text_codes.h"

#include <algorithm>
#include <array>

namespace {

// The old id of a code and the length byte and id that replace it, in the
// order the upgrade searches them. Old id 0x1F became the literal backslash.
struct UpgradeRow {
  std::uint8_t oldId;
  std::uint8_t length;
  std::uint8_t id;
};

constexpr std::array<UpgradeRow, 28> kUpgradeRows{{
    {0x01, 2, 0x01}, {0x02, 6, 0x02}, {0x11, 4, 0x11}, {0x03, 5, 0x03}, {0x04, 5, 0x04},
    {0x05, 2, 0x05}, {0x06, 2, 0x06}, {0x07, 3, 0x07}, {0x09, 2, 0x09}, {0x20, 2, 0x20},
    {0x0B, 2, 0x0B}, {0x0C, 6, 0x0C}, {0x0E, 2, 0x0E}, {0x0F, 2, 0x0F}, {0x10, 2, 0x10},
    {0x12, 4, 0x12}, {0x13, 2, 0x13}, {0x14, 2, 0x14}, {0x15, 2, 0x15}, {0x16, 5, 0x16},
    {0x17, 2, 0x17}, {0x18, 5, 0x18}, {0x19, 5, 0x19}, {0x1A, 2, 0x1A}, {0x1B, 2, 0x1B},
    {0x1D, 5, 0x1D}, {0x1E, 5, 0x1E}, {0x1F, 2, 0x01},
}};

// The source names of the codes without arguments; empty for none.
std::string_view SourceName(std::uint8_t id) {
  switch (id) {
    case kCodeBackslash:
      return "\\";
    case kCodeEdgeOn:
      return "\\E";
    case kCodeEdgeOff:
      return "\\N";
    case kCodeRuby:
      return "\\r[";
    case kCodeInstantOff:
      return "\\<";
    case kCodeWait:
      return "\\.";
    case kCodeStop:
      return "\\!";
    case kCodeAutoClose:
      return "\\^";
    case kCodeAlignLeft:
      return "<L>";
    case kCodeAlignCentre:
      return "<C>";
    // Written back as its own source, so the text compiles to the same code.
    case kCodeAlignRight:
      return "<R>";
    case kCodeImage:
      return "\\img[";
    case kCodeAntiAliasOn:
      return "\\A+";
    case kCodeAntiAliasOff:
      return "\\A-";
    case kCodeInstantOn:
      return "\\>";
    case kCodeImageNearest:
      return "\\imgS[";
    case kCodeShadowOn:
      return "\\sh+";
    case kCodeShadowOff:
      return "\\sh-";
    default:
      return {};
  }
}

// One pass that gives what replacing the first occurrence of the byte pair
// (marker, `length`) again and again gives: the pair may straddle the end of
// what was already written (a marker left in the output followed by the
// length byte in the input), so that case is looked at before each byte.
// `whole` is the code's byte count including the pair; `replace` gives the
// text written for a code whose id byte (or 0 when cut off) it is given.
template <typename Replace>
std::string ReplacePairs(std::string_view text, char length, std::size_t whole, Replace replace) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const bool straddles = !out.empty() && out.back() == kTextCodeMarker && text[i] == length;
    const bool starts =
        !straddles && text[i] == kTextCodeMarker && i + 1 < text.size() && text[i + 1] == length;
    if (!straddles && !starts) {
      out.push_back(text[i++]);
      continue;
    }
    // Position of the length byte in the input.
    std::size_t at = i;
    if (straddles) {
      out.pop_back();
    } else {
      at = i + 1;
    }
    const std::size_t rest = whole - 1;  // bytes from the length byte on
    const std::size_t idAt = at + 1;
    const auto id = idAt < text.size() ? static_cast<std::uint8_t>(text[idAt]) : std::uint8_t{0};
    out += replace(id);
    i = std::min(text.size(), at + rest);
  }
  return out;
}

}  // namespace

void AppendTwoDigits(std::string& out, int value) {
  out.push_back(static_cast<char>(value / 64 + kTextDigitBias));
  out.push_back(static_cast<char>(value % 64 + kTextDigitBias));
}

void AppendThreeDigits(std::string& out, int value) {
  out.push_back(static_cast<char>(value / 4096 + kTextDigitBias));
  out.push_back(static_cast<char>((value % 4096) / 64 + kTextDigitBias));
  out.push_back(static_cast<char>(value % 64 + kTextDigitBias));
}

int ReadTwoDigits(std::uint8_t b0, std::uint8_t b1) { return b0 * 64 + b1 - 910; }

int ReadThreeDigits(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) {
  return b0 * 4096 + b1 * 64 + b2 - 58254;
}

std::string MakeTextCode(TextCodeId id, std::string_view arguments) {
  std::string out;
  out.reserve(3 + arguments.size());
  out.push_back(kTextCodeMarker);
  out.push_back(static_cast<char>(2 + arguments.size()));
  out.push_back(static_cast<char>(id));
  out += arguments;
  return out;
}

std::string UpgradeTextCodes(std::string_view text) {
  if (text.find(kTextCodeMarker) == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != kTextCodeMarker || i + 1 >= text.size()) {
      out.push_back(text[i++]);
      continue;
    }
    const auto oldId = static_cast<std::uint8_t>(text[i + 1]);
    const UpgradeRow* row = nullptr;
    for (const UpgradeRow& candidate : kUpgradeRows) {
      if (candidate.oldId == oldId) {
        row = &candidate;
        break;
      }
    }
    if (row == nullptr) {
      out.push_back(text[i++]);
      continue;
    }
    out.push_back(kTextCodeMarker);
    out.push_back(static_cast<char>(row->length));
    out.push_back(static_cast<char>(row->id));
    // The arguments are the same bytes as before; the scan moves past them.
    const std::size_t arguments = row->length - 2u;
    const std::size_t from = i + 2;
    const std::size_t to = std::min(text.size(), from + arguments);
    out.append(text.substr(from, to - from));
    i = to;
  }
  return out;
}

std::string TextCodesToSource(std::string_view text) {
  const std::string named =
      ReplacePairs(text, '\x02', 3, [](std::uint8_t id) { return std::string(SourceName(id)); });
  return ReplacePairs(named, '\x05', 6, [](std::uint8_t) { return std::string(); });
}

std::string TextCodesToSourceOneLine(std::string_view text) {
  const std::string source = TextCodesToSource(text);
  std::string out;
  out.reserve(source.size());
  for (const char c : source) {
    if (c == '\n') {
      out += "\\n";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string UnescapeBackslashCodes(std::string_view text) {
  constexpr std::string_view kCode("\x01\x02\x01", 3);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text.substr(i, kCode.size()) == kCode) {
      out.push_back('\\');
      i += kCode.size();
    } else {
      out.push_back(text[i++]);
    }
  }
  return out;
}
