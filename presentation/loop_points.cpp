/*
 * Loop points for music are read in two ways. ScanLoopTags searches the first 1000 raw bytes of
 * sound data for LOOPSTART and LOOPLENGTH tags. ParseLoopFile decodes a side text file by its
 * byte-order mark and takes LOOPSTART followed by LOOPEND or LOOPLENGTH. LoadMusicFileAsSound
 * loads a file as a sound and sets the side file's range only when the sound has no loop tags of
 * its own. Digit runs saturate at a cap instead of overflowing.
 */
#include "presentation/loop_points.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "platform/files/file_layer.h"
#include "platform/sound/sounds.h"
#include "platform/text/code_page.h"
#include "platform/text/utf.h"

namespace {

constexpr std::size_t kScanBytes = 1000;
// The side file is looked at through a buffer of 240 wide characters.
constexpr std::size_t kLoopTextLimit = 239;
// Windows code page 932 (Shift-JIS) is used for text with no byte-order mark.
constexpr int kShiftJis = 932;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The digit run at `at`, capped so that damaged values cannot overflow.
template <typename Char>
std::int64_t DigitsAt(const Char* text, std::size_t size, std::size_t& at, std::int64_t cap) {
  std::int64_t value = 0;
  while (at < size && text[at] >= '0' && text[at] <= '9') {
    // Clamping before each next step keeps the value at most `cap`. With cap 100, the digits 1234
    // give 1, 12, 100 and then 100.
    value = std::min(cap, value * 10 + (text[at] - '0'));
    ++at;
  }
  return value;
}

bool MatchAt(const std::u16string& text, std::size_t at, std::u16string_view word) {
  return text.compare(at, word.size(), word) == 0;
}

// After a word: up to the next "=", then up to the first digit; the digit run.
bool ValueAfter(const std::u16string& text, std::size_t& at, std::int64_t& value) {
  // The search for "=" starts where the caller's word ended. Any non-digits after it, such as
  // spaces or quotes, are skipped.
  at = text.find(u'=', at);
  if (at == std::u16string::npos) return false;
  while (at < text.size() && !IsDigit(text[at])) ++at;
  if (at >= text.size()) return false;
  // The cap is a twentieth of the int64 maximum, so adding LOOPLENGTH to LOOPSTART in
  // ParseLoopFile cannot overflow.
  value = DigitsAt(text.data(), text.size(), at, std::numeric_limits<std::int64_t>::max() / 20);
  return true;
}

std::u16string DecodeLoopText(std::string_view bytes) {
  // ParseLoopFile passes at least three bytes, so bytes 0 and 1 always exist.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (byte(0) == 0xFF && byte(1) == 0xFE) {
    std::u16string text;
    // The mark itself is skipped, and an odd trailing byte is dropped.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      text.push_back(static_cast<char16_t>(byte(i) | (byte(i + 1) << 8)));
    }
    return text;
  }
  if (byte(0) == 0xFE && byte(1) == 0xFF) {
    std::u16string text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      text.push_back(static_cast<char16_t>((byte(i) << 8) | byte(i + 1)));
    }
    return text;
  }
  if (bytes.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
    return Utf8ToUtf16(bytes.substr(3));
  }
  return MultiByteToWide(kShiftJis, bytes);
}

}  // namespace

ScannedLoopTags ScanLoopTags(const std::uint8_t* bytes, std::size_t size) {
  ScannedLoopTags tags;
  if (bytes == nullptr) return tags;
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);
  // A tag must begin within the first 1000 bytes, but its digits may be read past that point, up
  // to `size`.
  const std::size_t limit = std::min(size, kScanBytes);
  constexpr std::int64_t kCap = std::numeric_limits<std::int32_t>::max();
  for (std::size_t i = 0; i < limit; ++i) {
    if (text[i] != 'L') continue;
    const std::string_view rest = text.substr(i + 1);
    if (rest.starts_with("OOPSTART=")) {
      // 9 and 10 are the lengths of "OOPSTART=" and "OOPLENGTH=", so `at` lands right after the
      // "=". A non-digit there gives 0.
      std::size_t at = i + 1 + 9;
      tags.start = static_cast<std::int32_t>(DigitsAt(text.data(), size, at, kCap));
    } else if (rest.starts_with("OOPLENGTH=")) {
      std::size_t at = i + 1 + 10;
      tags.length = static_cast<std::int32_t>(DigitsAt(text.data(), size, at, kCap));
    }
  }
  return tags;
}

std::string MakeLoopFileName(std::string_view soundPath) {
  const std::size_t dot = soundPath.rfind('.');
  // For example, "music/song.ogg" gives "music/song_loop.txt".
  std::string name(dot == std::string_view::npos ? soundPath : soundPath.substr(0, dot));
  return name + "_loop.txt";
}

int ParseLoopFile(std::string_view bytes, std::int64_t& start, std::int64_t& end) {
  // Two bytes or fewer, such as a bare byte-order mark, give -1.
  if (bytes.size() <= 2) return -1;
  std::u16string text = DecodeLoopText(bytes);
  if (text.size() > kLoopTextLimit) text.resize(kLoopTextLimit);
  // Only the first "L" is tried. If it does not begin LOOPSTART, the file fails even when
  // LOOPSTART appears later.
  std::size_t at = text.find(u'L');
  if (at == std::u16string::npos || !MatchAt(text, at, u"LOOPSTART")) return -1;
  at += 9;
  std::int64_t first = 0;
  if (!ValueAfter(text, at, first)) return -1;
  at = text.find(u'L', at);
  if (at == std::u16string::npos) return -1;
  std::int64_t second = 0;
  if (MatchAt(text, at, u"LOOPEND")) {
    if (!ValueAfter(text, at, second)) return -1;
  } else if (MatchAt(text, at, u"LOOPLENGTH")) {
    if (!ValueAfter(text, at, second)) return -1;
    // LOOPLENGTH counts from the start, so LOOPSTART=1000 with LOOPLENGTH=500 gives 1000 to 1500.
    second += first;
  } else {
    return -1;
  }
  // An empty or reversed range gives -1 and leaves both outputs untouched.
  if (first >= second) return -1;
  start = first;
  end = second;
  return 0;
}

int ReadLoopFile(std::string_view loopFilePath, std::int64_t& start, std::int64_t& end) {
  const auto bytes = ReadWholeFileToMemory(loopFilePath);
  if (!bytes) return -1;
  return ParseLoopFile(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), start, end);
}

int LoadMusicFileAsSound(std::string_view path, bool sideFileAllowed) {
  auto bytes = ReadWholeFileToMemory(path);
  if (!bytes || bytes->empty()) return -1;
  const int kind = GetSoundDataKind();
  // The data kind is changed only around this load and then restored, so later loads keep the
  // caller's setting.
  SetSoundDataKind(2);
  const int handle =
      LoadSoundFromFileBytes(std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes)));
  SetSoundDataKind(kind);
  // The side file is read only for a loaded sound that has no loop tags and when the caller allows
  // it. If reading it fails, the sound is still returned, without loop points.
  if (handle == -1 || HasSoundLoopTags(handle) || !sideFileAllowed) return handle;
  std::int64_t start = 0;
  std::int64_t end = 0;
  if (ReadLoopFile(MakeLoopFileName(path), start, end) == 0) {
    (void)SetSoundLoopPositionSamples(start, handle);
    (void)SetSoundLoopEndSamples(end, handle);
  }
  return handle;
}
