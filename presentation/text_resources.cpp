// Least text resources until text drawing is built.
#include "presentation/text_resources.h"

void ChooseDefaultFont() {}
void LoadIconList() {}
void ResetFontCache() {}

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
