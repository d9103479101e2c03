#include "platform/text/code_page.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include <iconv.h>

#include "platform/text/utf.h"

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
constexpr const char* kWideName = "UTF-16LE";

bool IsUtf8CodePage(int codePage) { return codePage == kCodePageAnsi || codePage == kCodePageUtf8; }

// iconv descriptors are not safe to share between threads, and the download
// worker converts too, so each thread keeps its own; a refused code page is
// remembered so it is not asked for again.
class ConverterCache {
 public:
  ConverterCache() = default;
  ConverterCache(const ConverterCache&) = delete;
  ConverterCache& operator=(const ConverterCache&) = delete;
  ~ConverterCache() {
    for (auto& entry : converters_) {
      if (entry.second != kNoConverter) iconv_close(entry.second);
    }
  }

  // kNoConverter when iconv does not know the code page.
  iconv_t Get(int codePage, bool toWide) {
    const auto key = std::make_pair(codePage, toWide);
    auto found = converters_.find(key);
    if (found == converters_.end()) {
      const std::string name = "CP" + std::to_string(codePage);
      iconv_t cd =
          toWide ? iconv_open(kWideName, name.c_str()) : iconv_open(name.c_str(), kWideName);
      found = converters_.emplace(key, cd).first;
    }
    if (found->second != kNoConverter) iconv(found->second, nullptr, nullptr, nullptr, nullptr);
    return found->second;
  }

 private:
  std::map<std::pair<int, bool>, iconv_t> converters_;
};

ConverterCache& Converters() {
  thread_local ConverterCache cache;
  return cache;
}

bool IsCp1252Unassigned(std::uint32_t value) {
  return value == 0x81 || value == 0x8D || value == 0x8F || value == 0x90 || value == 0x9D;
}

void AppendWideUnit(std::string& out, char16_t unit) {
  out.push_back(static_cast<char>(unit & 0xFF));
  out.push_back(static_cast<char>(unit >> 8));
}

// Runs iconv over the whole input; at every byte (or character) it cannot
// take, `replace` appends the replacement and returns how many input bytes to
// skip, so one bad spot never ends the conversion.
template <typename Replace>
std::string ConvertAll(iconv_t cd, std::string_view in, Replace replace) {
  std::string out;
  out.reserve(in.size() * 2);
  char buffer[4096];
  char* inPtr = const_cast<char*>(in.data());
  size_t inLeft = in.size();
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    const size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    const int error = errno;
    out.append(buffer, static_cast<size_t>(outPtr - buffer));
    if (result != static_cast<size_t>(-1) || error == E2BIG) continue;
    // EILSEQ, EINVAL (cut off at the end) or anything unexpected: replace
    // and step over, always by at least one byte.
    size_t skip = replace(out, std::string_view(inPtr, inLeft));
    if (skip == 0 || skip > inLeft) skip = skip == 0 ? 1 : inLeft;
    inPtr += skip;
    inLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

std::u16string ConvertToWide(int codePage, std::string_view bytes) {
  iconv_t cd = Converters().Get(codePage, true);
  if (cd == kNoConverter) return Utf8ToUtf16(bytes);

  const std::string wideBytes =
      ConvertAll(cd, bytes, [codePage](std::string& out, std::string_view rest) {
        const auto byte = static_cast<std::uint8_t>(rest[0]);
        AppendWideUnit(out, codePage == 1252 && IsCp1252Unassigned(byte) ? byte : u'\uFFFD');
        return size_t{1};
      });
  std::u16string wide(wideBytes.size() / 2, u'\0');
  for (size_t i = 0; i < wide.size(); ++i) {
    wide[i] = static_cast<char16_t>(static_cast<std::uint8_t>(wideBytes[2 * i]) |
                                    static_cast<std::uint8_t>(wideBytes[2 * i + 1]) << 8);
  }
  return wide;
}

std::string ConvertFromWide(int codePage, std::u16string_view text) {
  iconv_t cd = Converters().Get(codePage, false);
  if (cd == kNoConverter) return Utf16ToUtf8(text);

  std::string wideBytes;
  wideBytes.reserve(text.size() * 2);
  for (char16_t unit : text) AppendWideUnit(wideBytes, unit);
  return ConvertAll(cd, wideBytes, [codePage](std::string& out, std::string_view rest) {
    if (rest.size() < 2) return rest.size();
    const auto unitAt = [&rest](size_t i) {
      return static_cast<char16_t>(static_cast<std::uint8_t>(rest[i]) |
                                   static_cast<std::uint8_t>(rest[i + 1]) << 8);
    };
    const char16_t unit = unitAt(0);
    if (codePage == 1252 && IsCp1252Unassigned(unit)) {
      out.push_back(static_cast<char>(unit));
      return size_t{2};
    }
    out.push_back('?');
    const bool pair = unit >= 0xD800 && unit <= 0xDBFF && rest.size() >= 4 && unitAt(2) >= 0xDC00 &&
                      unitAt(2) <= 0xDFFF;
    return size_t{pair ? 4u : 2u};
  });
}

// Whether every character below 0x80 converts to itself, each way, in the
// code page: asked of the converter once per code page and thread.
bool KeepsAscii(int codePage) {
  thread_local std::map<int, bool> known;
  const auto [entry, added] = known.try_emplace(codePage, true);
  for (int c = 0; added && c < 0x80 && entry->second; ++c) {
    const std::string byte(1, static_cast<char>(c));
    const std::u16string unit(1, static_cast<char16_t>(c));
    entry->second =
        ConvertToWide(codePage, byte) == unit && ConvertFromWide(codePage, unit) == byte;
  }
  return entry->second;
}

template <typename Text>
bool IsAscii(const Text& text) {
  return std::all_of(text.begin(), text.end(),
                     [](auto c) { return (static_cast<std::uint32_t>(c) & 0xFFFFFF80u) == 0; });
}

}  // namespace

bool CodePageKeepsAscii(int codePage) { return IsUtf8CodePage(codePage) || KeepsAscii(codePage); }

std::u16string MultiByteToWide(int codePage, std::string_view bytes) {
  if (bytes.empty()) return {};
  if (IsUtf8CodePage(codePage)) return Utf8ToUtf16(bytes);
  // Texts are converted by the hundred thousand, and nearly all are ASCII.
  if (IsAscii(bytes) && KeepsAscii(codePage)) {
    std::u16string wide(bytes.size(), u'\0');
    std::copy(bytes.begin(), bytes.end(), wide.begin());
    return wide;
  }
  return ConvertToWide(codePage, bytes);
}

std::string WideToMultiByte(int codePage, std::u16string_view text) {
  if (text.empty()) return {};
  if (IsUtf8CodePage(codePage)) return Utf16ToUtf8(text);
  if (IsAscii(text) && KeepsAscii(codePage)) {
    std::string bytes(text.size(), '\0');
    std::transform(text.begin(), text.end(), bytes.begin(),
                   [](char16_t c) { return static_cast<char>(c); });
    return bytes;
  }
  return ConvertFromWide(codePage, text);
}

bool IsDoubleByteLead(int codePage, std::uint8_t byte) {
  switch (codePage) {
    case 932:
      return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950:
      return byte >= 0x81 && byte <= 0xFE;
    default:
      return false;
  }
}
