/*
 * Converts texts between UTF-8, UTF-16 and the code page named by a locale text, always passing
 * through UTF-16 and the platform's code-page routines. Each locale-taking conversion reads the
 * code page from its locale text when called, so a change of gCharacterSet reaches the next
 * GameLocale use. CodedTextToUtf8 keeps control-code runs byte for byte. InstallCommonServices
 * lets the save buffer decode stored texts through CodedTextToUtf8.
 */
#include "common/text_encoding.h"

#include <algorithm>
#include <cstdint>

#include "platform/text/code_page.h"
#include "platform/text/crt_text.h"
#include "save_buffer/save_buffer.h"

// Index 1 selects "jpn_jpn.932", so conversions before the game's information is read use that
// locale.
int gCharacterSet = 1;

namespace {

// Inputs behave as zero-terminated texts.
std::string_view UpToZero(std::string_view text) { return text.substr(0, text.find('\0')); }
std::u16string_view UpToZero(std::u16string_view text) { return text.substr(0, text.find(u'\0')); }

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
}

}  // namespace

std::string_view CharacterSetLocale(int characterSet) {
  if (characterSet < 0 || characterSet >= static_cast<int>(gCharacterSetLocales.size())) return {};
  return gCharacterSetLocales[characterSet];
}

std::string_view GameLocale() { return CharacterSetLocale(gCharacterSet); }

int CodePageOfLocale(std::string_view locale) {
  // "KOR_KOR.949" gives 949. The empty text, or one like "C" without a dot, gives 0.
  const size_t dot = locale.find('.');
  return CrtAtoi(dot == std::string_view::npos ? locale : locale.substr(dot + 1));
}

std::u16string Utf8ToWide(std::string_view text) {
  return MultiByteToWide(kCodePageUtf8, UpToZero(text));
}

std::string WideToUtf8(std::u16string_view text) {
  return WideToMultiByte(kCodePageUtf8, UpToZero(text));
}

std::string WideToCodePage(std::u16string_view text, std::string_view locale) {
  text = UpToZero(text);
  if (text.size() >= 2 && (text[0] == u'\uFEFF' || text[0] == u'\uFFFE')) text.remove_prefix(1);
  return WideToMultiByte(CodePageOfLocale(locale), text);
}

std::u16string CodePageToWide(std::string_view text, std::string_view locale) {
  return MultiByteToWide(CodePageOfLocale(locale), UpToZero(text));
}

std::string CodePageToUtf8(std::string_view text, std::string_view locale) {
  text = UpToZero(text);
  if (text.empty()) return {};
  // Pure-ASCII text skips the round trip through UTF-16 when CodePageKeepsAscii accepts the code
  // page.
  if (IsAscii(text) && CodePageKeepsAscii(CodePageOfLocale(locale))) return std::string(text);
  return WideToUtf8(CodePageToWide(text, locale));
}

std::string Utf8ToCodePage(std::string_view text, std::string_view locale) {
  return WideToMultiByte(CodePageOfLocale(locale), Utf8ToWide(text));
}

std::string CodedTextToUtf8(std::string_view coded, std::string_view locale) {
  coded = UpToZero(coded);
  if (coded.find('\1') == std::string_view::npos) return CodePageToUtf8(coded, locale);

  constexpr unsigned kLongestRun = 16;
  std::string out;
  size_t pendingStart = 0;
  size_t i = 0;
  while (i < coded.size()) {
    if (coded[i] != '\1') {
      ++i;
      continue;
    }
    out += CodePageToUtf8(coded.substr(pendingStart, i - pendingStart), locale);
    // The terminating zero stands behind the last byte of a zero-terminated
    // text, so a run at the very end reads a length of 0.
    const unsigned length = i + 1 < coded.size() ? static_cast<std::uint8_t>(coded[i + 1]) : 0;
    // A length of 16 or more means this is no run. Everything, earlier runs included, is redone as
    // one plain conversion, and what out holds is dropped.
    if (length >= kLongestRun) return CodePageToUtf8(coded, locale);
    // The run is the byte 1 plus L bytes from the length byte. For L = 3 at i = 5, runEnd is 9 and
    // bytes 5 to 8 are copied.
    const size_t runEnd = std::min(coded.size(), i + length + 1);
    out.append(coded.substr(i, runEnd - i));
    i = runEnd;
    pendingStart = i;
  }
  out += CodePageToUtf8(coded.substr(pendingStart), locale);
  return out;
}

bool IsValidUtf8(const char* text) {
  if (text == nullptr) return false;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
  // Lead bytes 0x80-0xBF and 0xF8-0xFF fail at once. Every other lead byte needs its continuation
  // bytes.
  while (*bytes != 0) {
    const std::uint8_t lead = *bytes++;
    int following = 0;
    if (lead < 0x80) {
      following = 0;
    } else if ((lead & 0xE0) == 0xC0) {
      following = 1;
    } else if ((lead & 0xF0) == 0xE0) {
      following = 2;
    } else if ((lead & 0xF8) == 0xF0) {
      following = 3;
    } else {
      return false;
    }
    for (; following > 0; --following) {
      // A zero byte fails the 10 test, so the walk never passes the end.
      if ((*bytes & 0xC0) != 0x80) return false;
      ++bytes;
    }
  }
  return true;
}

namespace {

// The decoder reads GameLocale at each call, so save texts follow the current gCharacterSet.
std::string DecodeSaveText(std::string_view stored) {
  return CodedTextToUtf8(stored, GameLocale());
}

}  // namespace

void InstallCommonServices() { SetSaveTextDecoder(&DecodeSaveText); }
