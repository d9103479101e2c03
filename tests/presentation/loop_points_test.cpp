/*
 * Exercises the loop-point helpers three ways: a raw byte scan for LOOPSTART and LOOPLENGTH tags,
 * the parser for "_loop.txt" side-file text in several encodings, and the loader that pairs a
 * music file with its side file. Each table row states one input's whole expected outcome. The
 * loader test writes real files into a temporary directory and releases every sound handle it
 * gets.
 */
#include "presentation/loop_points.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/images/graphs.h"
#include "platform/sound/sounds.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_writer.h"

namespace {

using zark::test::TempDir;

// A later tag overrides an earlier one (5 then 9 gives 9), a tag inside a longer word still
// matches, and lower case or a missing '=' is ignored. An absent or empty value reads 0, and an
// oversized one saturates at 2147483647. A tag starting at byte 990 is found, one starting at byte
// 1000 is not.
TEST(LoopPoints, ByteScanFindsTheTagsInTheFirstThousandBytes) {
  struct Case {
    std::string bytes;
    std::int32_t start;
    std::int32_t length;
  };
  const std::string pad(990, 'x');
  const Case cases[] = {
      {"", 0, 0},
      {"LOOPSTART=44100", 44100, 0},
      {"..LOOPSTART=100.LOOPLENGTH=250", 100, 250},
      {"LOOPLENGTH=7", 0, 7},
      {"LOOPSTART=0", 0, 0},
      {"LOOPSTART=", 0, 0},
      {"LOOPSTART=5 LOOPSTART=9", 9, 0},
      {"LLOOPSTART=12", 12, 0},
      {"loopstart=5 LOOPSTART 6", 0, 0},
      {"LOOPSTART=99999999999999999", 2147483647, 0},
      {pad + "LOOPSTART=123", 123, 0},
      {std::string(1000, 'x') + "LOOPSTART=123", 0, 0},
  };
  for (const Case& c : cases) {
    const ScannedLoopTags tags =
        ScanLoopTags(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size());
    EXPECT_EQ(tags.start, c.start) << c.bytes.substr(0, 40);
    EXPECT_EQ(tags.length, c.length) << c.bytes.substr(0, 40);
  }
}

TEST(LoopPoints, SideFileNames) {
  // Only the last extension is replaced, so a dot in the stem stays and a name without an
  // extension simply gets the suffix.
  EXPECT_EQ(MakeLoopFileName("Data/BGM/theme.ogg"), "Data/BGM/theme_loop.txt");
  EXPECT_EQ(MakeLoopFileName("Data/BGM/a.b.ogg"), "Data/BGM/a.b_loop.txt");
  EXPECT_EQ(MakeLoopFileName("theme"), "theme_loop.txt");
}

// Builds UTF-16 input: the byte-order mark for the chosen order, then each code unit split into
// two bytes in that order.
std::string Utf16(const std::u16string& text, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t c : text) {
    const char high = static_cast<char>(c >> 8);
    const char low = static_cast<char>(c & 0xFF);
    out += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return out;
}

// Result 0 means a valid pair and -1 a rejection, with both outputs left at their starting 0.
// LOOPLENGTH becomes an end (1000 + 500 = 1500), the end must exceed the start, and LOOPSTART must
// come first.
TEST(LoopPoints, SideFileTextsInEveryEncoding) {
  struct Case {
    const char* name;
    std::string bytes;
    int result;
    std::int64_t start;
    std::int64_t end;
  };
  const std::u16string pair = u"LOOPSTART=1000\r\nLOOPEND=5000";
  const Case cases[] = {
      {"UTF-16LE", Utf16(pair, false), 0, 1000, 5000},
      {"UTF-16BE", Utf16(pair, true), 0, 1000, 5000},
      {"UTF-8 with mark",
       "\xEF\xBB\xBF# \xE3\x83\xAB\xE3\x83\xBC\xE3\x83\x97\r\nLOOPSTART=1000\r\nLOOPEND=5000", 0,
       1000, 5000},
      {"Shift-JIS", "\x83\x8B\x81\x5B\x83\x76\r\nLOOPSTART=1000\r\nLOOPEND=5000", 0, 1000, 5000},
      {"spaces and a length", "LOOPSTART = 1000\r\nLOOPLENGTH = 500", 0, 1000, 1500},
      {"end below start", "LOOPSTART=1000\nLOOPEND=500", -1, 0, 0},
      {"equal", "LOOPSTART=1000\nLOOPEND=1000", -1, 0, 0},
      {"other word first", "LOOPEND=5000 LOOPSTART=1", -1, 0, 0},
      {"unknown second word", "LOOPSTART=1 LOOPSIZE=9", -1, 0, 0},
      {"no second word", "LOOPSTART=1", -1, 0, 0},
      {"no equals", "LOOPSTART 1 LOOPEND 9", -1, 0, 0},
      {"no digits", "LOOPSTART=x LOOPEND=", -1, 0, 0},
      {"too short", "L=", -1, 0, 0},
      {"lower case", "loopstart=1 loopend=9", -1, 0, 0},
      {"beyond 239 characters", std::string(230, ' ') + "LOOPSTART=1 LOOPEND=9", -1, 0, 0},
      {"huge values", "LOOPSTART=1 LOOPEND=999999999999999999999999999", 0, 1, 461168601842738790},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::int64_t start = 0;
    std::int64_t end = 0;
    EXPECT_EQ(ParseLoopFile(c.bytes, start, end), c.result);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
  }
}

TEST(LoopPoints, FilePathLoaderTakesTheSideFile) {
  TempDir dir;
  const std::string wav = zark::test::EncodeRampWav(48000, 20000);
  dir.Write("a.wav", wav);
  dir.Write("a_loop.txt", "LOOPSTART=1000\r\nLOOPLENGTH=4000");
  dir.Write("b.wav", wav);
  std::int64_t start = 0;
  std::int64_t end = 0;
  EXPECT_EQ(ReadLoopFile(dir.Text() + "a_loop.txt", start, end), 0);
  // A side file that does not exist gives -1, the same code as rejected text.
  EXPECT_EQ(ReadLoopFile(dir.Text() + "missing_loop.txt", start, end), -1);

  const int a = LoadMusicFileAsSound(dir.Text() + "a.wav");
  ASSERT_GT(a, 0);
  // a.wav takes its side file: start 1000 plus length 4000 gives end 5000.
  ASSERT_TRUE(GetSoundLoopSamples(a, start, end));
  EXPECT_EQ(start, 1000);
  EXPECT_EQ(end, 5000);
  const int b = LoadMusicFileAsSound(dir.Text() + "b.wav");
  ASSERT_GT(b, 0);
  // b.wav has no side file, so its loop spans the whole written ramp, 0 to 20000.
  ASSERT_TRUE(GetSoundLoopSamples(b, start, end));
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 20000);
  EXPECT_EQ(LoadMusicFileAsSound(dir.Text() + "none.wav"), -1);
  // A side file whose name the caller's gate refused is not read.
  const int refused = LoadMusicFileAsSound(dir.Text() + "a.wav", false);
  ASSERT_GT(refused, 0);
  ASSERT_TRUE(GetSoundLoopSamples(refused, start, end));
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 20000);
  (void)ReleaseLibraryHandle(a);
  (void)ReleaseLibraryHandle(b);
  (void)ReleaseLibraryHandle(refused);
}

}  // namespace
