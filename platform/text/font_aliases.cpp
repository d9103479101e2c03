/*
 * Maps a Windows face name to an ordered list of Linux families by normalising it and comparing it
 * with each table entry normalised the same way. Many entries share one target list, so a face's
 * Latin name and its native-script name resolve to the same list. Lookup is a linear scan in table
 * order; the first entry whose normalised name matches wins, and no match gives an empty span.
 */
#include "platform/text/font_aliases.h"

#include "platform/text/utf.h"

#include <array>

#include "platform/text/utf8_step.h"

namespace {

// Target lists, best first. IPA fonts come first where their metrics match the
// Windows face (monospaced or proportional); a face of the same pitch comes
// before one of the same style, as text laid out in columns relies on the
// pitch. Noto CJK covers the rest of each script; DejaVu and Liberation stand
// in for the Western faces.
constexpr const char* kGothic[] = {"IPAGothic", "Noto Sans Mono CJK JP", "Noto Sans CJK JP"};
// Proportional faces come first; the monospaced IPAGothic comes last, after Noto, as pitch
// outranks style here.
constexpr const char* kPGothic[] = {"IPAPGothic", "Noto Sans CJK JP", "IPAGothic"};
// Same pitch before same style: the monospaced IPAGothic and Noto Mono follow IPAMincho, ahead of
// any proportional serif.
constexpr const char* kMincho[] = {"IPAMincho", "IPAGothic", "Noto Sans Mono CJK JP"};
// The proportional counterpart of kMincho: proportional faces only, the serif ones before
// IPAPGothic.
constexpr const char* kPMincho[] = {"IPAPMincho", "Noto Serif CJK JP", "IPAPGothic"};
constexpr const char* kModernJapanese[] = {"Noto Sans CJK JP", "IPAPGothic", "IPAGothic"};
constexpr const char* kModernJapaneseSerif[] = {"Noto Serif CJK JP", "IPAPMincho", "IPAMincho"};
constexpr const char* kKorean[] = {"Noto Sans CJK KR", "NanumGothic", "UnDotum"};
constexpr const char* kKoreanSerif[] = {"Noto Serif CJK KR", "NanumMyeongjo", "UnBatang"};
constexpr const char* kTraditional[] = {"Noto Sans CJK TC", "AR PL UMing TW"};
constexpr const char* kTraditionalSerif[] = {"Noto Serif CJK TC", "AR PL UMing TW",
                                             "Noto Sans CJK TC"};
constexpr const char* kSimplified[] = {"Noto Sans CJK SC", "WenQuanYi Zen Hei"};
constexpr const char* kSimplifiedSerif[] = {"Noto Serif CJK SC", "AR PL UMing CN",
                                            "Noto Sans CJK SC"};
constexpr const char* kSans[] = {"Liberation Sans", "Arimo", "DejaVu Sans"};
constexpr const char* kUiSans[] = {"DejaVu Sans", "Liberation Sans", "Noto Sans"};
constexpr const char* kSerif[] = {"Liberation Serif", "Tinos", "DejaVu Serif"};
constexpr const char* kMono[] = {"Liberation Mono", "Cousine", "DejaVu Sans Mono"};

// One table row: a spelling of a Windows name and the shared target list it maps to.
struct Alias {
  const char* name;
  std::span<const char* const> targets;
};

// Names as games and the font preference lists spell them; full-width forms
// are the Japanese display names Windows reports.
constexpr Alias kAliases[] = {
    {"MS Gothic", kGothic},
    {"ＭＳ ゴシック", kGothic},
    {"MS PGothic", kPGothic},
    {"ＭＳ Ｐゴシック", kPGothic},
    {"MS UI Gothic", kPGothic},
    {"MS Mincho", kMincho},
    {"ＭＳ 明朝", kMincho},
    {"MS PMincho", kPMincho},
    {"ＭＳ Ｐ明朝", kPMincho},
    {"Meiryo", kModernJapanese},
    {"メイリオ", kModernJapanese},
    {"Meiryo UI", kModernJapanese},
    {"Yu Gothic", kModernJapanese},
    {"Yu Gothic UI", kModernJapanese},
    {"Yu Gothic Medium", kModernJapanese},
    {"游ゴシック", kModernJapanese},
    {"Yu Mincho", kModernJapaneseSerif},
    {"游明朝", kModernJapaneseSerif},
    {"Malgun Gothic", kKorean},
    {"맑은 고딕", kKorean},
    {"Gulim", kKorean},
    {"굴림", kKorean},
    {"Dotum", kKorean},
    {"돋움", kKorean},
    {"Batang", kKoreanSerif},
    {"바탕", kKoreanSerif},
    {"Microsoft JhengHei", kTraditional},
    {"微軟正黑體", kTraditional},
    {"PMingLiU", kTraditionalSerif},
    {"新細明體", kTraditionalSerif},
    {"MingLiU", kTraditionalSerif},
    {"細明體", kTraditionalSerif},
    {"Microsoft YaHei", kSimplified},
    {"微软雅黑", kSimplified},
    {"SimHei", kSimplified},
    {"黑体", kSimplified},
    {"KaiTi", kSimplifiedSerif},
    {"楷体", kSimplifiedSerif},
    {"SimSun", kSimplifiedSerif},
    {"宋体", kSimplifiedSerif},
    {"NSimSun", kSimplifiedSerif},
    {"新宋体", kSimplifiedSerif},
    {"SimSun-ExtB", kSimplifiedSerif},
    {"中易宋体", kSimplifiedSerif},
    {"Arial", kSans},
    {"Helvetica", kSans},
    {"Segoe UI", kUiSans},
    {"Tahoma", kUiSans},
    {"Verdana", kUiSans},
    {"Microsoft Sans Serif", kUiSans},
    {"MS Sans Serif", kUiSans},
    {"MS Shell Dlg", kUiSans},
    {"System", kUiSans},
    // Western faces that Windows ships and Linux machines lack.
    {"Calibri", kUiSans},
    {"Candara", kUiSans},
    {"Corbel", kUiSans},
    {"Trebuchet MS", kUiSans},
    {"Century Gothic", kUiSans},
    {"Franklin Gothic Medium", kUiSans},
    {"Lucida Sans Unicode", kUiSans},
    {"Comic Sans MS", kUiSans},
    {"Impact", kUiSans},
    {"Times New Roman", kSerif},
    {"MS Serif", kSerif},
    {"Cambria", kSerif},
    {"Constantia", kSerif},
    {"Georgia", kSerif},
    {"Palatino Linotype", kSerif},
    {"Book Antiqua", kSerif},
    {"Garamond", kSerif},
    {"Courier New", kMono},
    {"Courier", kMono},
    {"Consolas", kMono},
    {"Lucida Console", kMono},
};

}  // namespace

std::string NormalizeFaceName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  while (!name.empty()) {
    const Utf8Step step = DecodeUtf8Step(name);
    name.remove_prefix(static_cast<size_t>(step.length));
    char32_t c = step.codePoint;
    if (c == U' ' || c == U'\u3000') continue;
    // Full-width U+FF01..U+FF5E shift down to ASCII 0x21..0x7E before lower-casing: 'Ｐ' (U+FF30)
    // becomes 'P', then 'p', so "ＭＳ Ｐゴシック" becomes "msp" followed by the katakana unchanged.
    if (c >= U'\uFF01' && c <= U'\uFF5E') c = c - 0xFF01 + 0x21;
    // Only ASCII A..Z are folded; letters of other scripts pass through as they are.
    if (c >= U'A' && c <= U'Z') c = c - U'A' + U'a';
    AppendUtf8CodePoint(out, c);
  }
  return out;
}

std::span<const char* const> FontAliasTargets(std::string_view windowsName) {
  const std::string key = NormalizeFaceName(windowsName);
  // An empty or all-space name matches nothing, instead of whatever entry might normalise to
  // empty.
  if (key.empty()) return {};
  // Each entry is normalised again on every call, so the table may spell names the way Windows
  // does; where two rows normalise alike, the earlier row wins.
  for (const Alias& alias : kAliases) {
    if (NormalizeFaceName(alias.name) == key) return alias.targets;
  }
  return {};
}
