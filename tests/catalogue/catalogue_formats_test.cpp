// The English text of a row must take the arguments its key takes: the
// caller fills the key's placeholders whichever language is shown.
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/catalogue_texts.h"
#include "catalogue/message_catalogue.h"
#include "platform/text/format.h"
#include "platform/text/utf.h"

namespace {

// What a conversion takes: 'i' a 32-bit integer, 'L' a 64-bit one, 'r' a
// real, 's' a text, '?' a conversion the formatter does not know (it still
// takes an argument), 'o' a '%' left open at the end.
std::string ArgumentKinds(std::u16string_view wide) {
  const std::string text = Utf16ToUtf8(wide);
  std::string kinds;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i++] != '%') continue;
    while (i < text.size() && std::string_view("-+ #0").find(text[i]) != std::string_view::npos)
      ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i < text.size() && text[i] == '.') {
      ++i;
      while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    }
    bool wide64 = false;
    for (std::string_view prefix :
         {"I64", "I32", "I", "ll", "l", "hh", "h", "j", "z", "t", "L", "w"}) {
      if (text.compare(i, prefix.size(), prefix) == 0) {
        wide64 = prefix == "I64" || prefix == "I" || prefix == "ll" || prefix == "j" ||
                 prefix == "z" || prefix == "t";
        i += prefix.size();
        break;
      }
    }
    if (i >= text.size()) {
      kinds += 'o';
      break;
    }
    const char conversion = text[i++];
    if (conversion == '%') continue;
    if (std::string_view("diuxXoc").find(conversion) != std::string_view::npos) {
      kinds += wide64 ? 'L' : 'i';
    } else if (std::string_view("fFeEgG").find(conversion) != std::string_view::npos) {
      kinds += 'r';
    } else if (conversion == 's') {
      kinds += 's';
    } else {
      kinds += '?';
    }
  }
  return kinds;
}

TEST(CatalogueFormats, ArgumentKindsReader) {
  EXPECT_EQ(ArgumentKinds(u"%d %5d %.2i %I64d %s % s 100%% %-3.1f ％d"), "iiiLssr");
  EXPECT_EQ(ArgumentKinds(u"[ %] %d"), "?i");
  EXPECT_EQ(ArgumentKinds(u"open %"), "o");
}

// The English text that does not fit its key's arguments. The checked
// formatter fills it from the key's arguments without reading one that was
// not passed: a missing number prints 0.
struct PinnedRow {
  std::u16string_view key;
  std::vector<FormatArg> keyArguments;
  std::string english;
};

const std::vector<PinnedRow>& PinnedRows() {
  static const std::vector<PinnedRow> rows = {
      {u"【ERROR】 ファイル[ %s ]が正常に読み込めませんでした。",
       {"Data/a.png"},
       "[ERROR!] File [ Data/a.png ](0 MB) is larger than 15 MB!"},
  };
  return rows;
}

// Every English text takes the key's arguments, or the first of them (the
// rest are simply left out); the rows that do neither are exactly the pinned
// ones.
TEST(CatalogueFormats, EnglishTakesTheKeysArguments) {
  std::map<std::u16string_view, bool> pinned;
  for (const PinnedRow& row : PinnedRows()) pinned[row.key] = false;
  for (const CatalogueRow& row : MessageCatalogueRows()) {
    const std::string keyKinds = ArgumentKinds(row.key);
    const std::string englishKinds = ArgumentKinds(row.english);
    EXPECT_EQ(keyKinds.find_first_of("?o"), std::string::npos) << Utf16ToUtf8(row.key);
    const bool fits = keyKinds.compare(0, englishKinds.size(), englishKinds) == 0 &&
                      englishKinds.size() <= keyKinds.size();
    const auto found = pinned.find(row.key);
    if (found == pinned.end()) {
      EXPECT_TRUE(fits) << Utf16ToUtf8(row.key) << ": " << keyKinds << " vs " << englishKinds;
    } else {
      EXPECT_FALSE(fits) << "pinned but fits: " << Utf16ToUtf8(row.key);
      found->second = true;
    }
  }
  for (const auto& [key, seen] : pinned)
    EXPECT_TRUE(seen) << "not in the catalogue: " << Utf16ToUtf8(key);
}

TEST(CatalogueFormats, MismatchedEnglishTextsFormatSafely) {
  const int saved = gLanguage;
  gLanguage = kLanguageEnglish;
  for (const PinnedRow& row : PinnedRows()) {
    EXPECT_EQ(FormatText(TranslateTextUtf8(row.key), row.keyArguments), row.english);
  }
  gLanguage = saved;
}

// English texts that name several values name each for what the caller
// passes in that place, as the Japanese key does.
TEST(CatalogueFormats, EnglishNamesEachValueAsTheKeyDoes) {
  struct Case {
    std::u16string_view key;
    std::vector<FormatArg> arguments;
    std::string english;
  };
  const Case cases[] = {
      {u"【%s】エラー：タイプ %d に存在しないデータ番号 %d を読みに行っています",
       {"User DB", 3, 7},
       "[ User DB ] ERROR: Reading non-existant data inside Type  3, data number  7"},
      {u"【%s】タイプ %d データ番号%d 項目%d(Max%d種)",
       {"User DB", 1, 2, 3, 4},
       "[ User DB ]Type  1 Data Number  2 Item  3(Max 4type)"},
      {u"編集されたゲームデータのバージョンよりGame.exeのバージョンの方が\r\n"
       u"古いため、クラッシュする可能性があります。\r\n"
       u"その場合は新しいGame.exeを使用してください。\r\n\r\n"
       u"ゲームデータのバージョン:%s\r\nGame.exeのバージョン:%s",
       {"3.00", "2.20"},
       "Game.exe version is older than the game data. \r\nYou should use the new "
       "Game.exe.\r\n\r\nGame data version : 3.00\r\nGame.exe version : 2.20"},
  };
  const int saved = gLanguage;
  gLanguage = kLanguageEnglish;
  for (const Case& c : cases) {
    EXPECT_EQ(FormatText(TranslateTextUtf8(c.key), c.arguments), c.english);
  }
  gLanguage = saved;
}

}  // namespace
