// Checked printf-style formatting of UTF-8 texts. Message texts come from the
// catalogue, and a few of its rows do not match the arguments their callers
// pass; formatting them must neither read an argument that is not there nor
// stop the program, so arguments travel as a counted list of typed values
// instead of C varargs.
//
// Conversions: d i u x X o c s f F e E g G and %%, with the flags - + space 0
// #, a width and a precision (digits only; '*' is not supported and makes the
// conversion unknown), and the length prefixes I64, I32, I, ll, l, hh, h, j,
// z, t, L and w. As in the original runtime, d i u x X o convert 32 bits
// unless the prefix asks for 64 (I64, I, ll, j, z, t) or 16 / 8 (h, hh); l
// is 32 bits there. Widths and precisions count bytes and are capped at
// kFormatFieldLimit.
//
// When the arguments do not fit the format:
//   - a missing argument formats as 0 for numbers and %c, as empty for %s;
//   - extra arguments are ignored;
//   - an integer given to %s prints its decimal digits, a real its %g text;
//   - a text given to a number conversion or %c formats as 0 (%c of 0 adds
//     nothing, so no NUL byte enters a text);
//   - a real given to an integer conversion is truncated toward zero
//     (saturating; NaN is 0), an integer given to f e g is converted;
//   - an unknown conversion (for instance "%]" or "%n") is copied as it is
//     written and still takes its argument, so that the later conversions
//     keep their own arguments;
//   - a '%' left open at the end of the format is copied as it is written.
// Nothing is ever written through an argument.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

inline constexpr int kFormatFieldLimit = 4096;

// One argument. Integers of every width are kept as 64-bit two's complement,
// so an unsigned 64-bit value prints correctly through %I64u. A text is only
// viewed: it must outlive the call, as the arguments of a call do.
struct FormatArg {
  enum class Kind { kInteger, kReal, kText };

  template <std::integral T>
  constexpr FormatArg(T value)  // NOLINT(google-explicit-constructor)
      : kind(Kind::kInteger), integer(static_cast<std::int64_t>(value)) {}
  template <std::floating_point T>
  constexpr FormatArg(T value)  // NOLINT(google-explicit-constructor)
      : kind(Kind::kReal), real(static_cast<double>(value)) {}
  constexpr FormatArg(std::string_view value)  // NOLINT(google-explicit-constructor)
      : kind(Kind::kText), text(value) {}
  // A null pointer is an empty text.
  constexpr FormatArg(const char* value)  // NOLINT(google-explicit-constructor)
      : kind(Kind::kText), text(value != nullptr ? std::string_view(value) : std::string_view()) {}
  FormatArg(const std::string& value)  // NOLINT(google-explicit-constructor)
      : kind(Kind::kText), text(value) {}

  Kind kind;
  std::int64_t integer = 0;
  double real = 0.0;
  std::string_view text;
};

// Formats `format` with `args` as described above. Never fails: a malformed
// format gives its malformed parts back as text.
std::string FormatText(std::string_view format, std::initializer_list<FormatArg> args = {});
std::string FormatText(std::string_view format, std::span<const FormatArg> args);

// The same on a wide format (as the catalogue's wide texts are): the format is
// taken to UTF-8, formatted, and the result brought back to UTF-16. Text
// arguments stay UTF-8; widths count UTF-8 bytes.
std::u16string FormatTextWide(std::u16string_view format,
                              std::initializer_list<FormatArg> args = {});
