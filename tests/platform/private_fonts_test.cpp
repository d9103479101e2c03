#include "platform/text/private_fonts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/text/font_engine.h"
#include "platform/text/font_faces.h"
#include "platform/text/font_registry.h"
#include "platform/text/fonts.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using zark::test::ScopedCurrentDir;
using zark::test::TempDir;

std::string FileOfFont(const std::string& face) {
  const int font = CreateFontToHandle(face, 16, 4, 2, -1, 0, 0);
  const FontInstance* instance = FindFontInstance(font);
  const std::string file = instance != nullptr ? instance->File() : "";
  DeleteFontHandle(font);
  return file;
}

// A copy of an installed file under a name of the game's: its family is
// installed too, so the counts move by one and the private copy must win.
TEST(PrivateFonts, FileIsUsedWhileAddedAndGoneAfterRemoval) {
  const auto installed = ResolveFontFace("DejaVu Sans", -1, 400, false);
  ASSERT_TRUE(installed.has_value());
  TempDir dir;
  fs::copy_file(installed->file, dir.Path() / "GameFont.ttf");
  const fs::path copy = dir.Path() / "GameFont.ttf";
  const int before = CountFontsByName("DejaVu Sans", -1);
  ScopedCurrentDir inGame(dir.Path());

  EXPECT_EQ(AddPrivateFontFile("GameFont.ttf"), 1);
  EXPECT_EQ(CountFontsByName("DejaVu Sans", -1), before + 1);
  EXPECT_TRUE(fs::equivalent(FileOfFont("DejaVu Sans"), copy));

  EXPECT_EQ(RemovePrivateFontFile("GameFont.ttf"), 1);
  EXPECT_EQ(CountFontsByName("DejaVu Sans", -1), before);
  EXPECT_FALSE(fs::equivalent(FileOfFont("DejaVu Sans"), copy));
  EXPECT_EQ(RemovePrivateFontFile("GameFont.ttf"), 0);
}

// The game names its font files as the folder listing gives them: in another
// letter case, or in UTF-16 for a name an unpacker left in the code page.
TEST(PrivateFonts, FilesAreFoundByTheNamesTheListingGives) {
  const auto installed = ResolveFontFace("DejaVu Sans", -1, 400, false);
  ASSERT_TRUE(installed.has_value());
  TempDir dir;
  fs::copy_file(installed->file, dir.Path() / "\x82\xA0.ttf");  // "あ.ttf" in the code page
  fs::copy_file(installed->file, dir.Path() / "Game.TTF");
  ScopedCurrentDir inGame(dir.Path());
  for (const char* name : {"\u3042.ttf", "game.ttf"}) {
    EXPECT_EQ(AddPrivateFontFile(name), 1) << name;
    EXPECT_EQ(RemovePrivateFontFile(name), 1) << name;
  }
}

// A face no font uses stays open for the next font, but not past a change of
// its file: a font made after the game's file was replaced measures as the
// new file does, and as the old one once it is back.
TEST(PrivateFonts, IdleFaceIsOpenedAgainWhenItsFileChanges) {
  const auto sans = ResolveFontFace("DejaVu Sans", -1, 400, false);
  const auto serif = ResolveFontFace("DejaVu Serif", -1, 400, false);
  ASSERT_TRUE(sans.has_value() && serif.has_value());
  const std::string text = "Wide words, measured";
  const auto widthOf = [&](const std::string& face) {
    const int font = CreateFontToHandle(face, 16, 4, 2, -1, 0, 0);
    const int width = GetTextWidthWithFont(text, static_cast<int>(text.size()), font);
    DeleteFontHandle(font);
    return width;
  };
  const int sansWidth = widthOf("DejaVu Sans");
  const int serifWidth = widthOf("DejaVu Serif");
  ASSERT_NE(sansWidth, serifWidth);
  TempDir dir;
  const fs::path copy = dir.Path() / "GameFont.ttf";
  fs::copy_file(sans->file, copy);
  ScopedCurrentDir inGame(dir.Path());
  ASSERT_EQ(AddPrivateFontFile("GameFont.ttf"), 1);

  EXPECT_EQ(widthOf("DejaVu Sans"), sansWidth);
  fs::copy_file(serif->file, copy, fs::copy_options::overwrite_existing);
  EXPECT_EQ(widthOf("DejaVu Sans"), serifWidth);
  fs::copy_file(sans->file, copy, fs::copy_options::overwrite_existing);
  EXPECT_EQ(widthOf("DejaVu Sans"), sansWidth);
  EXPECT_EQ(RemovePrivateFontFile("GameFont.ttf"), 1);
}

TEST(PrivateFonts, CollectionBringsSeveralFacesAndSurvivesAnotherRemoval) {
  const auto collection = ResolveFontFace("Noto Sans CJK JP", -1, 400, false);
  ASSERT_TRUE(collection.has_value());
  const auto single = ResolveFontFace("DejaVu Sans", -1, 400, false);
  ASSERT_TRUE(single.has_value());
  const int before = CountFontsByName("Noto Sans CJK KR", -1);

  EXPECT_GT(AddPrivateFontFile(collection->file), 1);
  EXPECT_EQ(AddPrivateFontFile(single->file), 1);
  EXPECT_EQ(CountFontsByName("Noto Sans CJK KR", -1), before + 1);
  // Removing one file must not drop the other, though fontconfig clears both.
  EXPECT_EQ(RemovePrivateFontFile(single->file), 1);
  EXPECT_EQ(CountFontsByName("Noto Sans CJK KR", -1), before + 1);
  EXPECT_EQ(RemovePrivateFontFile(collection->file), 1);
  EXPECT_EQ(CountFontsByName("Noto Sans CJK KR", -1), before);
}

TEST(PrivateFonts, FileAddedTwiceStaysUntilRemovedTwice) {
  const auto installed = ResolveFontFace("DejaVu Sans", -1, 400, false);
  ASSERT_TRUE(installed.has_value());
  const int before = CountFontsByName("DejaVu Sans", -1);
  EXPECT_EQ(AddPrivateFontFile(installed->file), 1);
  EXPECT_EQ(AddPrivateFontFile(installed->file), 1);
  EXPECT_EQ(RemovePrivateFontFile(installed->file), 1);
  EXPECT_EQ(CountFontsByName("DejaVu Sans", -1), before + 1);
  EXPECT_EQ(RemovePrivateFontFile(installed->file), 1);
  EXPECT_EQ(CountFontsByName("DejaVu Sans", -1), before);
}

TEST(PrivateFonts, MissingOrDamagedFilesAreRefused) {
  TempDir dir;
  dir.Write("Broken.ttf", "not a font at all");
  EXPECT_EQ(AddPrivateFontFile((dir.Path() / "Broken.ttf").string()), 0);
  EXPECT_EQ(AddPrivateFontFile((dir.Path() / "Missing.ttf").string()), 0);
  EXPECT_EQ(AddPrivateFontFile(dir.Path().string()), 0);
  EXPECT_EQ(RemovePrivateFontFile((dir.Path() / "Broken.ttf").string()), 0);
}

}  // namespace
