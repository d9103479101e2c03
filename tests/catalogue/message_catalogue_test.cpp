/*
 * Tests the message catalogue's lookups: each row's Japanese key translates to itself in Japanese
 * and to its English text in English, through both the UTF-8 and the wide lookup. The fixture
 * saves gLanguage before each test and restores it afterwards, so every test may switch it freely.
 * A missing key, or language 2 or -1, gives "<ERROR STRING>". A language switch shows in the very
 * next lookup, and a second thread looking up while the language flips gets one whole text or the
 * other.
 */
#include "catalogue/message_catalogue.h"

#include <map>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/catalogue_texts.h"
#include "platform/text/utf.h"

namespace {

class MessageCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = gLanguage; }
  void TearDown() override { gLanguage = saved_; }

  // SetUp overwrites this before any test reads it.
  int saved_ = 1;
};

// Every test puts the language back, so this sees the value at start.
TEST_F(MessageCatalogueTest, StartsInEnglish) { EXPECT_EQ(saved_, kLanguageEnglish); }

TEST_F(MessageCatalogueTest, EveryRowHasBothTextsAndLooksUp) {
  const auto rows = MessageCatalogueRows();
  // A lower bound on the row count keeps an empty or cut-short table from passing the loop below
  // without checking anything.
  ASSERT_GE(rows.size(), 358u);
  for (const CatalogueRow& row : rows) {
    EXPECT_FALSE(row.key.empty());
    EXPECT_FALSE(row.english.empty()) << Utf16ToUtf8(row.key);
    // Each row is checked under both languages in turn, so a lookup that kept the previous
    // language's result would fail here.
    gLanguage = kLanguageJapanese;
    EXPECT_EQ(TranslateTextUtf8(row.key), Utf16ToUtf8(row.key));
    EXPECT_EQ(TranslateTextWide(row.key), row.key);
    gLanguage = kLanguageEnglish;
    EXPECT_EQ(TranslateTextUtf8(row.key), Utf16ToUtf8(row.english));
    EXPECT_EQ(TranslateTextWide(row.key), row.english);
  }
}

// A key written twice keeps the later text; the rows never disagree.
TEST_F(MessageCatalogueTest, RepeatedKeysRepeatTheirText) {
  std::map<std::u16string_view, std::u16string_view> seen;
  for (const CatalogueRow& row : MessageCatalogueRows()) {
    // emplace keeps the first text seen for a key; each later repeat is compared with it, so
    // repeats that disagree fail.
    const auto [it, inserted] = seen.emplace(row.key, row.english);
    if (!inserted) {
      EXPECT_EQ(it->second, row.english) << Utf16ToUtf8(row.key);
    }
  }
}

TEST_F(MessageCatalogueTest, KnownTexts) {
  struct Case {
    std::u16string_view key;
    std::string english;
  } cases[] = {
      {u"エラー", "Error"},
      {u"ゲームフォルダ外部にはファイル出力できません。",
       "cannot output file to external game folder."},
      {u"□ ", "|"},
      {u"■ ", "/"},
      {u"Meiryo", "MS Gothic"},
      {u"Ev%d CommonEv%d %d行", "Ev%d CommonEv%d index%d"},
      {u"エラー：\\v[の「]」が見つかりません", "ERROR: Cannot find \\v[ of ]"},
      {u"コモンイベントファイル \"%s\"が破損しています。", "Exception : \"%s\" is broken."},
      {u"　=>　タイルID %d 　座標(レイヤー%d X:%d Y:%d)",
       "  =>  TitleID %d   Coordinate(Layer %d X:%d Y:%d)"},
  };
  for (const Case& c : cases) {
    gLanguage = kLanguageEnglish;
    EXPECT_EQ(TranslateTextUtf8(c.key), c.english);
    gLanguage = kLanguageJapanese;
    EXPECT_EQ(TranslateTextUtf8(c.key), Utf16ToUtf8(c.key));
  }
}

TEST_F(MessageCatalogueTest, MissingKeyAndUnknownLanguage) {
  gLanguage = kLanguageEnglish;
  EXPECT_EQ(TranslateTextUtf8(u"no such key"), "<ERROR STRING>");
  EXPECT_EQ(TranslateTextWide(u"no such key"), u"<ERROR STRING>");
  // Keys are not trimmed, so a trailing space makes an unknown key.
  EXPECT_EQ(TranslateTextUtf8(u"エラー "), "<ERROR STRING>");  // keys compare exactly
  EXPECT_EQ(TranslateTextUtf8(u"エラー"), "Error");
  // Languages other than the two known ones find no text, even for a key that is present.
  for (int language : {2, -1}) {
    gLanguage = language;
    EXPECT_EQ(TranslateTextUtf8(u"エラー"), "<ERROR STRING>");
    EXPECT_EQ(TranslateTextWide(u"エラー"), u"<ERROR STRING>");
  }
}

TEST_F(MessageCatalogueTest, SwitchingLanguageTakesEffectAtOnce) {
  for (int language : {1, 0, 1, 0}) {
    gLanguage = language;
    EXPECT_EQ(TranslateTextWide(u"読み込み失敗"),
              language == 1 ? u"Read Failure" : u"読み込み失敗");
    EXPECT_EQ(TranslateTextUtf8(u"読み込み失敗"), language == 1 ? "Read Failure" : "読み込み失敗");
  }
}

// Results are owned, so many lookups later the first still reads the same.
TEST_F(MessageCatalogueTest, ResultsStayValid) {
  gLanguage = kLanguageEnglish;
  std::vector<std::string> results;
  for (const CatalogueRow& row : MessageCatalogueRows())
    results.push_back(TranslateTextUtf8(row.key));
  size_t i = 0;
  for (const CatalogueRow& row : MessageCatalogueRows())
    EXPECT_EQ(results[i++], Utf16ToUtf8(row.english));
}

// The download worker looks texts up while the main thread may switch the
// language: every result is one of the two texts, never a torn one.
TEST_F(MessageCatalogueTest, LookupsFromTwoThreads) {
  std::atomic<bool> stop{false};
  std::thread worker([&stop] {
    while (!stop) {
      const std::string text = TranslateTextUtf8(u"確認");
      EXPECT_TRUE(text == "確認" || text == "Confirmation") << text;
    }
  });
  // The language flips 2000 times between 0 and 1 while the worker looks up; the worker is joined
  // before the test ends, so TearDown's restore cannot race with it.
  for (int i = 0; i < 2000; ++i) {
    gLanguage = i % 2;
    const std::u16string text = TranslateTextWide(u"確認");
    EXPECT_TRUE(text == u"確認" || text == u"Confirmation");
  }
  stop = true;
  worker.join();
}

}  // namespace
