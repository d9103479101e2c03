// Face resolution against the faces installed on the build machine
// (fonts-ipafont-gothic, fonts-noto-cjk and DejaVu; Liberation when present).
#include "platform/text/font_faces.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/fonts.h"

namespace {

using ::testing::Contains;

// Each name, whether Latin, full-width or in CJK script, in any case, must resolve to one family
// of its list. Where a list holds two families, either is accepted. Counting fonts by the same
// name must also find at least one.
TEST(FontFaces, WindowsNamesResolveToInstalledStandIns) {
  const std::vector<std::string> gothic = {"IPAGothic"};
  const std::vector<std::string> pgothic = {"IPAPGothic"};
  // Fixed-pitch, as the Windows face is.
  const std::vector<std::string> mincho = {"IPAMincho", "IPAGothic"};
  const std::vector<std::string> modern = {"Noto Sans CJK JP"};
  const std::vector<std::string> korean = {"Noto Sans CJK KR"};
  const std::vector<std::string> traditional = {"Noto Sans CJK TC"};
  const std::vector<std::string> traditionalSerif = {"Noto Serif CJK TC"};
  const std::vector<std::string> simplified = {"Noto Sans CJK SC"};
  const std::vector<std::string> simplifiedSerif = {"Noto Serif CJK SC"};
  const std::vector<std::string> sans = {"Liberation Sans", "DejaVu Sans"};
  const std::vector<std::string> serif = {"Liberation Serif", "DejaVu Serif"};
  const std::vector<std::string> mono = {"Liberation Mono", "DejaVu Sans Mono"};
  const struct {
    const char* name;
    const std::vector<std::string>& families;
  } cases[] = {
      {"MS Gothic", gothic},
      {"ＭＳ ゴシック", gothic},
      {"ms gothic", gothic},
      {"MS PGothic", pgothic},
      {"ＭＳ Ｐゴシック", pgothic},
      {"MS Mincho", mincho},
      {"ＭＳ 明朝", mincho},
      {"Meiryo", modern},
      {"メイリオ", modern},
      {"Meiryo UI", modern},
      {"Yu Gothic", modern},
      {"Yu Gothic UI", modern},
      {"游ゴシック", modern},
      {"Malgun Gothic", korean},
      {"Gulim", korean},
      {"Microsoft JhengHei", traditional},
      {"微軟正黑體", traditional},
      {"PMingLiu", traditionalSerif},
      {"新細明體", traditionalSerif},
      {"Microsoft YaHei", simplified},
      {"SimHei", simplified},
      {"黑体", simplified},
      {"KaiTi", simplifiedSerif},
      {"SimSun", simplifiedSerif},
      {"宋体", simplifiedSerif},
      {"SimSun-ExtB", simplifiedSerif},
      {"中易宋体", simplifiedSerif},
      {"Arial", sans},
      {"Segoe UI", sans},
      {"Tahoma", sans},
      {"System", sans},
      {"Times New Roman", serif},
      {"MS Serif", serif},
      {"Courier New", mono},
      // Windows faces that Linux machines lack stand in by their kind.
      {"Calibri", sans},
      {"Trebuchet MS", sans},
      {"Georgia", serif},
      {"Cambria", serif},
      {"Lucida Console", mono},
      // Installed families by any of their names, in any case and spacing.
      {"IPAゴシック", gothic},
      {"noto sans cjk kr", korean},
  };
  for (const auto& c : cases) {
    // The third argument is the weight and the fourth asks for italic, as the weight test below
    // shows.
    const auto choice = ResolveFontFace(c.name, -1, 400, false);
    ASSERT_TRUE(choice.has_value()) << c.name;
    EXPECT_THAT(c.families, Contains(choice->family)) << c.name;
    EXPECT_GT(CountFontsByName(c.name, -1), 0) << c.name;
  }
}

// An unknown name still resolves, to a family that counts fonts under character set 1. Counting by
// the unknown name or an empty name finds none.
TEST(FontFaces, UnknownNameFallsBackToAJapaneseFace) {
  const auto choice = ResolveFontFace("No Such Face Anywhere", -1, 400, false);
  ASSERT_TRUE(choice.has_value());
  EXPECT_GT(CountFontsByName(choice->family, 1), 0) << choice->family;
  EXPECT_EQ(CountFontsByName("No Such Face Anywhere", -1), 0);
  EXPECT_EQ(CountFontsByName("", -1), 0);
}

// The count filters by character set as well as by name: DejaVu Sans counts under 7 but not under
// 1.
TEST(FontFaces, CountHonoursTheCharacterSetLanguage) {
  EXPECT_GT(CountFontsByName("IPAGothic", 1), 0);
  EXPECT_GT(CountFontsByName("DejaVu Sans", 7), 0);
  EXPECT_EQ(CountFontsByName("DejaVu Sans", 1), 0);  // no Japanese in it
  EXPECT_GT(CountFontsByName("Malgun Gothic", 2), 0);
}

// Where the family has a bold file, weight 700 picks it and needs no synthetic bold. The face MS
// Gothic resolves to has no bold file, so 700 asks for synthetic bold, while 500 does not. Asking
// for italic sets synthesizeItalic.
TEST(FontFaces, WeightPicksTheBoldFileOrAsksForSyntheticBold) {
  const auto bold = ResolveFontFace("Noto Sans CJK JP", -1, 700, false);
  ASSERT_TRUE(bold.has_value());
  EXPECT_NE(bold->file.find("Bold"), std::string::npos) << bold->file;
  EXPECT_FALSE(bold->synthesizeBold);

  const auto ipa = ResolveFontFace("MS Gothic", -1, 700, false);
  ASSERT_TRUE(ipa.has_value());
  EXPECT_TRUE(ipa->synthesizeBold);
  EXPECT_FALSE(ResolveFontFace("MS Gothic", -1, 500, false)->synthesizeBold);
  EXPECT_TRUE(ResolveFontFace("MS Gothic", -1, 400, true)->synthesizeItalic);
}

}  // namespace
