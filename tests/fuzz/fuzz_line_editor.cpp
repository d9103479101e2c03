// Random operations on the line editor of typed text: the first byte sets
// the limit in UTF-16 units, then each byte picks an operation, and an
// insertion or a composition takes the next few bytes as they are. The text
// must stay valid UTF-8 within the limit, the caret on a character boundary
// inside it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/input/line_editor.h"
#include "platform/text/utf8_step.h"
#include "tests/fuzz/fuzz_seeds.h"

namespace {

bool ValidUtf8(std::string_view text) {
  while (!text.empty()) {
    const Utf8Step step = DecodeUtf8Step(text);
    if (!step.valid) return false;
    text.remove_prefix(static_cast<std::size_t>(step.length));
  }
  return true;
}

// The UTF-16 units of valid UTF-8.
std::size_t Utf16Units(std::string_view text) {
  std::size_t units = 0;
  while (!text.empty()) {
    const Utf8Step step = DecodeUtf8Step(text);
    units += step.codePoint >= 0x10000 ? 2 : 1;
    text.remove_prefix(static_cast<std::size_t>(step.length));
  }
  return units;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zark::fuzz::WriteSeedsIfAsked(
      {std::string("\x05\x00\x03"
                   "ab\xE6\x97\xA5\x00\x02\xE6\x97\x01\x07",
                   14),
       std::string("\x10\x08\x04\xE3\x81\xAB\x00\x03xyz\x09\x0A", 13),
       std::string("\x04\x03\x05\x04\x05\x06\x00\x01\xFF\x02\x0A\x0B", 12)});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t limit = data[0];
  LineEditor editor(limit, (data[0] & 1) != 0);
  std::size_t at = 1;
  while (at < size) {
    const std::uint8_t op = data[at++];
    const std::size_t take = std::min<std::size_t>(op >> 4, size - at);
    const std::string_view bytes(reinterpret_cast<const char*>(data + at), take);
    switch (op & 0x0F) {
      case 0:
        editor.Insert(bytes);
        at += take;
        break;
      case 1:
        editor.SetComposition(bytes);
        at += take;
        break;
      case 2:
        editor.SetText(bytes);
        at += take;
        break;
      case 3:
        editor.Backspace();
        break;
      case 4:
        editor.Delete();
        break;
      case 5:
        editor.Left();
        break;
      case 6:
        editor.Right();
        break;
      case 7:
        editor.Home();
        break;
      case 8:
        editor.End();
        break;
      case 9:
        editor.Enter();
        break;
      case 10:
        editor.Escape();
        break;
      default:
        break;
    }
    const std::string& text = editor.Text();
    if (!ValidUtf8(text) || Utf16Units(text) > limit || editor.Caret() > text.size()) {
      __builtin_trap();
    }
    if (editor.Caret() < text.size() &&
        (static_cast<unsigned char>(text[editor.Caret()]) & 0xC0) == 0x80) {
      __builtin_trap();
    }
  }
  return 0;
}
