/*
 * Formats printf-style text from a list of typed arguments. FormatText scans the format,
 * ReadConversion turns each '%' specification into a Conversion, and the letter picks the integer,
 * text, character or real writer. Arguments are taken in order, one per conversion other than
 * "%%"; a missing one reads as 0 or empty, and an argument of another kind is converted rather
 * than refused. Integers are written by code here, honouring length prefixes; reals go to snprintf
 * with a rebuilt specification. The UTF-16 form goes through UTF-8.
 */
#include "platform/text/format.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <limits>

#include "platform/text/utf.h"

namespace {

// The width an integer argument is narrowed to before it is written; k32 unless a length prefix
// says otherwise.
enum class IntSize { k8, k16, k32, k64 };

struct Conversion {
  bool left = false;
  bool plus = false;
  bool space = false;
  bool zero = false;
  bool alternate = false;
  int width = 0;
  int precision = -1;  // -1: none given
  IntSize size = IntSize::k32;
  char letter = 0;
};

// Digits of a width or precision, saturating at the field limit so a format
// like "%99999999999d" neither overflows nor asks for gigabytes.
int ReadCount(std::string_view format, std::size_t& i) {
  // E.g. digits past kFormatFieldLimit keep the value at the limit while the loop still consumes
  // every digit.
  int value = 0;
  while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
    value = value * 10 + (format[i] - '0');
    if (value > kFormatFieldLimit) value = kFormatFieldLimit;
    ++i;
  }
  return value;
}

bool StartsWith(std::string_view text, std::size_t i, std::string_view prefix) {
  return text.substr(i, prefix.size()) == prefix;
}

// Reads flags, width, precision and length prefix from `i` (just after the
// '%'); leaves `i` on the conversion letter, or at the end of the format.
Conversion ReadConversion(std::string_view format, std::size_t& i) {
  // Flags may repeat and come in any order.
  Conversion c;
  for (; i < format.size(); ++i) {
    const char f = format[i];
    if (f == '-') {
      c.left = true;
    } else if (f == '+') {
      c.plus = true;
    } else if (f == ' ') {
      c.space = true;
    } else if (f == '0') {
      c.zero = true;
    } else if (f == '#') {
      c.alternate = true;
    } else {
      break;
    }
  }
  c.width = ReadCount(format, i);
  if (i < format.size() && format[i] == '.') {
    ++i;
    c.precision = ReadCount(format, i);
  }
  // Longer prefixes are checked first: "I64" and "I32" before a bare 'I', "ll" before 'l', "hh"
  // before 'h'. "%I64d" thus sets k64 and leaves i on 'd'.
  if (StartsWith(format, i, "I64")) {
    c.size = IntSize::k64;
    i += 3;
  } else if (StartsWith(format, i, "I32")) {
    i += 3;
  } else if (StartsWith(format, i, "ll")) {
    c.size = IntSize::k64;
    i += 2;
  } else if (StartsWith(format, i, "hh")) {
    c.size = IntSize::k8;
    i += 2;
  } else if (StartsWith(format, i, "h")) {
    c.size = IntSize::k16;
    i += 1;
  } else if (i < format.size() &&
             (format[i] == 'I' || format[i] == 'j' || format[i] == 'z' || format[i] == 't')) {
    c.size = IntSize::k64;  // a bare I is pointer-sized: 64 bits on this build
    i += 1;
  } else if (i < format.size() && (format[i] == 'l' || format[i] == 'L' || format[i] == 'w')) {
    i += 1;  // long is 32 bits in the original runtime; L and w change nothing here
  }
  // When the format ends here the letter stays 0 and i equals the size, which FormatText checks.
  if (i < format.size()) c.letter = format[i];
  return c;
}

// Reals truncate toward zero and clamp to the int64 range, e.g. -2.7 gives -2; NaN, text and a
// missing argument give 0.
std::int64_t IntegerOf(const FormatArg* arg) {
  if (arg == nullptr) return 0;
  switch (arg->kind) {
    case FormatArg::Kind::kInteger:
      return arg->integer;
    case FormatArg::Kind::kReal: {
      const double v = arg->real;
      if (std::isnan(v)) return 0;
      if (v >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
      if (v < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
      return static_cast<std::int64_t>(v);
    }
    case FormatArg::Kind::kText:
      return 0;
  }
  return 0;
}

double RealOf(const FormatArg* arg) {
  if (arg == nullptr) return 0.0;
  switch (arg->kind) {
    case FormatArg::Kind::kInteger:
      return static_cast<double>(arg->integer);
    case FormatArg::Kind::kReal:
      return arg->real;
    case FormatArg::Kind::kText:
      return 0.0;
  }
  return 0.0;
}

// Pads with spaces on the side the '-' flag sets; the '0' flag has no effect on %s and %c.
void AppendPadded(std::string& out, const Conversion& c, std::string_view body) {
  const std::size_t pad =
      static_cast<std::size_t>(c.width) > body.size() ? c.width - body.size() : 0;
  if (!c.left) out.append(pad, ' ');
  out.append(body);
  if (c.left) out.append(pad, ' ');
}

// The C library's text of a real for one of f F e E g G, built from a
// conversion we assembled ourselves, so the format handed on is always valid.
std::string RealText(const Conversion& c, char letter, double value) {
  // Rebuilt only from parsed fields, so length prefixes never reach snprintf and width and
  // precision are already capped by ReadCount.
  std::string spec = "%";
  if (c.left) spec += '-';
  if (c.plus) spec += '+';
  if (c.space) spec += ' ';
  if (c.zero) spec += '0';
  if (c.alternate) spec += '#';
  if (c.width > 0) spec += std::to_string(c.width);
  if (c.precision >= 0) spec += '.' + std::to_string(c.precision);
  spec += letter;
  // The first call measures; the second writes length characters plus the terminator, which fits
  // in the string's own terminating slot.
  const int length = std::snprintf(nullptr, 0, spec.c_str(), value);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, spec.c_str(), value);
  return text;
}

void AppendInteger(std::string& out, const Conversion& c, std::int64_t value) {
  const bool isSigned = c.letter == 'd' || c.letter == 'i';
  std::uint64_t magnitude = 0;
  std::string_view sign;
  if (isSigned) {
    // Narrowing to the prefix's size and widening back prints what a value of that size would:
    // %hhd of 200 shows -56, %d of 4294967295 shows -1.
    std::int64_t v = value;
    // NOLINTNEXTLINE(bugprone-signed-char-misuse): %hhd wants the sign
    if (c.size == IntSize::k8) v = static_cast<std::int8_t>(value);
    if (c.size == IntSize::k16) v = static_cast<std::int16_t>(value);
    if (c.size == IntSize::k32) v = static_cast<std::int32_t>(value);
    // Negating in unsigned arithmetic gives the int64 minimum its magnitude 9223372036854775808
    // without signed overflow.
    magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    sign = v < 0 ? "-" : c.plus ? "+" : c.space ? " " : "";
  } else {
    // Unsigned letters reinterpret the bits at the prefix's size, e.g. %u of -1 shows 4294967295
    // and %hhu of -1 shows 255.
    magnitude = static_cast<std::uint64_t>(value);
    if (c.size == IntSize::k8) magnitude = static_cast<std::uint8_t>(magnitude);
    if (c.size == IntSize::k16) magnitude = static_cast<std::uint16_t>(magnitude);
    if (c.size == IntSize::k32) magnitude = static_cast<std::uint32_t>(magnitude);
  }
  const unsigned base = c.letter == 'o' ? 8 : (c.letter == 'x' || c.letter == 'X') ? 16 : 10;
  const char* digitSet = c.letter == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";

  std::string digits;
  // Inserts each digit at the front, most significant last; a zero magnitude yields no digits
  // here.
  for (std::uint64_t m = magnitude; m != 0; m /= base)
    digits.insert(digits.begin(), digitSet[m % base]);
  // With no precision a zero still shows one digit; "%.0d" of 0 shows none.
  if (magnitude == 0 && c.precision != 0) digits = "0";
  if (c.precision > 0 && digits.size() < static_cast<std::size_t>(c.precision)) {
    digits.insert(0, c.precision - digits.size(), '0');
  }
  std::string_view prefix;
  // "0x" appears only for a nonzero value; octal gets a leading 0 only when its digits do not
  // already start with one, so "%#.3o" of 8 stays "010".
  if (c.alternate && magnitude != 0 && c.letter == 'x') prefix = "0x";
  if (c.alternate && magnitude != 0 && c.letter == 'X') prefix = "0X";
  if (c.alternate && c.letter == 'o' && (digits.empty() || digits[0] != '0')) digits.insert(0, "0");

  const std::size_t length = sign.size() + prefix.size() + digits.size();
  const std::size_t pad = static_cast<std::size_t>(c.width) > length ? c.width - length : 0;
  if (c.left) {
    out.append(sign).append(prefix).append(digits).append(pad, ' ');
  } else if (c.zero && c.precision < 0) {
    out.append(sign).append(prefix).append(pad, '0').append(digits);
  } else {
    out.append(pad, ' ').append(sign).append(prefix).append(digits);
  }
}

void AppendText(std::string& out, const Conversion& c, const FormatArg* arg) {
  std::string owned;
  std::string_view text;
  if (arg != nullptr) {
    switch (arg->kind) {
      case FormatArg::Kind::kInteger:
        owned = std::to_string(arg->integer);
        text = owned;
        break;
      case FormatArg::Kind::kReal:
        // An integer given for %s prints in decimal and a real as %g; the precision then cuts the
        // text to that many bytes.
        owned = RealText(Conversion{}, 'g', arg->real);
        text = owned;
        break;
      case FormatArg::Kind::kText:
        text = arg->text;
        break;
    }
  }
  if (c.precision >= 0) text = text.substr(0, static_cast<std::size_t>(c.precision));
  AppendPadded(out, c, text);
}

void AppendCharacter(std::string& out, const Conversion& c, const FormatArg* arg) {
  // Only the low byte is written; a zero byte writes nothing but the padding.
  const char byte = static_cast<char>(IntegerOf(arg) & 0xFF);
  AppendPadded(out, c, byte != 0 ? std::string_view(&byte, 1) : std::string_view());
}

}  // namespace

std::string FormatText(std::string_view format, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(format.size());
  std::size_t next = 0;  // index of the next argument to take
  std::size_t i = 0;
  while (i < format.size()) {
    const std::size_t percent = format.find('%', i);
    if (percent == std::string_view::npos) {
      out.append(format.substr(i));
      break;
    }
    out.append(format.substr(i, percent - i));
    i = percent + 1;
    const Conversion c = ReadConversion(format, i);
    // A specification left unfinished at the end is copied as written, so "50%" ends in "50%".
    if (i >= format.size()) {
      out.append(format.substr(percent));  // left open at the end
      break;
    }
    ++i;  // past the letter
    if (c.letter == '%') {
      out.push_back('%');
      continue;
    }
    // Every conversion but "%%" takes an argument, including an unknown letter, so later arguments
    // stay aligned with their conversions.
    const FormatArg* arg = next < args.size() ? &args[next] : nullptr;
    ++next;
    switch (c.letter) {
      case 'd':
      case 'i':
      case 'u':
      case 'x':
      case 'X':
      case 'o':
        AppendInteger(out, c, IntegerOf(arg));
        break;
      case 's':
        AppendText(out, c, arg);
        break;
      case 'c':
        AppendCharacter(out, c, arg);
        break;
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
        out.append(RealText(c, c.letter, RealOf(arg)));
        break;
      default:
        // An unknown conversion is copied as written, e.g. "%5q" stays "%5q".
        out.append(format.substr(percent, i - percent));
        break;
    }
  }
  return out;
}

std::string FormatText(std::string_view format, std::initializer_list<FormatArg> args) {
  return FormatText(format, std::span<const FormatArg>(args.begin(), args.size()));
}

// Text arguments are taken as UTF-8 here as well; only the format and the result are UTF-16.
std::u16string FormatTextWide(std::u16string_view format, std::initializer_list<FormatArg> args) {
  return Utf8ToUtf16(FormatText(Utf16ToUtf8(format), args));
}
