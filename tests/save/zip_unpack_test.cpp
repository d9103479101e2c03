/*
 * Exercises ExtractZipToFolder by writing fixture archives into a temporary directory and
 * unpacking them into its "game" folder. Each result reports whether the archive opened, the first
 * refused entry with its reason, and the files written. The tests cover folders made with and
 * without folder entries, names in a code page and in UTF-8, and refused entries that leave the
 * folder while later entries still unpack. They also cover damaged and truncated data that leaves
 * no partial file behind, and size and entry limits that end the walk.
 */
#include "save/zip_unpack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/zip_writer.h"

namespace {

namespace fs = std::filesystem;
using zark::test::PathsBelow;
using zark::test::ZipFixtureEntry;

// Locale name passed with every archive, used for entry names that are not flagged as UTF-8.
constexpr std::string_view kJapanese = "jpn_jpn.932";

class ZipUnpackTest : public testing::Test {
 protected:
  void SetUp() override { fs::create_directories(Game()); }

  fs::path Game() const { return dir_.Path() / "game"; }
  // The folder as a text with a trailing slash, the form ExtractZipToFolder is given here.
  std::string GameText() const { return dir_.Text() + "game/"; }

  // Writes the entries as in.zip beside the game folder, so a test can see whether anything lands
  // next to it instead of inside.
  ZipUnpackResult Unpack(const std::vector<ZipFixtureEntry>& entries,
                         const ZipLimits& limits = {}) {
    const std::string zip = dir_.Text() + "in.zip";
    EXPECT_TRUE(zark::test::WriteZipFile(zip, entries));
    return ExtractZipToFolder(zip, GameText(), kJapanese, limits);
  }

  // Nothing but the archive and the game folder's own tree exists.
  void ExpectNothingOutside() const {
    for (const std::string& path : PathsBelow(dir_.Path())) {
      // "elsewhere" is allowed because the unsafe-entry test makes it as a symlink target; the
      // check inside that test requires it to stay empty.
      EXPECT_TRUE(path == "in.zip" || path == "game" || path.rfind("game/", 0) == 0 ||
                  path.rfind("elsewhere", 0) == 0)
          << path;
    }
  }

  zark::test::TempDir dir_;
};

TEST_F(ZipUnpackTest, FoldersAndFilesAreMadeWithOrWithoutFolderEntries) {
  // "./" (some archivers write it) is the folder itself.
  const ZipUnpackResult result = Unpack({{"./", ""},
                                         {"a/", ""},
                                         {"a/b.txt", "bee"},
                                         {"x/y/z.txt", "zed", false, false, false, 0},
                                         {"w\\v.txt", "backslash"},
                                         {"./dot/d.txt", "dot"}});
  EXPECT_TRUE(result.Complete()) << result.badEntry << ": " << result.reason;
  // Four files: b.txt, z.txt, v.txt and d.txt. The "./" and "a/" entries only make folders, and x
  // and x/y appear without entries of their own.
  EXPECT_EQ(result.writtenFiles.size(), 4U);
  EXPECT_EQ(PathsBelow(Game()), (std::set<std::string>{"a", "a/b.txt", "x", "x/y", "x/y/z.txt", "w",
                                                       "w/v.txt", "dot", "dot/d.txt"}));
  EXPECT_EQ(dir_.Read("game/x/y/z.txt"), "zed");
  // A backslash counts as a separator, so "w\v.txt" becomes the file v.txt inside folder w.
  EXPECT_EQ(dir_.Read("game/w/v.txt"), "backslash");
}

TEST_F(ZipUnpackTest, CodePageAndUtf8NamesKeepTheirCharactersWhole) {
  // "表", "ソ", "能" and "予" end in the byte of "\" in Shift-JIS: a name
  // ending in one is a file, one ending in a separator after it a folder.
  const ZipUnpackResult result = Unpack({{"\x95\x5C/\x83\x5C.txt", "sjis"},
                                         {"日本/語.txt", "utf8", true},
                                         {"\x94\x5C", "noh"},
                                         {"\x97\x5C\x5C", ""}});
  EXPECT_TRUE(result.Complete()) << result.badEntry << ": " << result.reason;
  EXPECT_EQ(dir_.Read("game/表/ソ.txt"), "sjis");
  EXPECT_EQ(dir_.Read("game/日本/語.txt"), "utf8");
  EXPECT_EQ(dir_.Read("game/能"), "noh");
  EXPECT_TRUE(fs::is_directory(Game() / "予"));
}

TEST_F(ZipUnpackTest, UnsafeEntriesAreRefusedAndTheWalkGoesOn) {
  fs::create_directories(dir_.Path() / "elsewhere");
  // "out" inside the game folder links to a folder outside it, so "out/evil.txt" would escape
  // through the link if it were followed.
  fs::create_directory_symlink(dir_.Path() / "elsewhere", Game() / "out");
  struct Case {
    ZipFixtureEntry entry;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {{"../evil.txt", "x"}, "leads out of the folder"},
      {{"a/../../evil.txt", "x"}, "leads out of the folder"},
      {{"..\\evil.txt", "x"}, "leads out of the folder"},
      {{"/tmp/evil.txt", "x"}, "absolute name"},
      {{"\\evil.txt", "x"}, "absolute name"},
      {{"C:evil.txt", "x"}, "drive or stream name"},
      {{"link", "/etc/passwd", false, true}, "symbolic link"},
      {{"out/evil.txt", "x"}, "leads out of the folder"},
      {{"bad\xFF\xFE.txt", "x", true}, "name does not convert"},
      {{"bad\x85\x40.txt", "x"}, "name does not convert"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry.name);
    // Each bad entry comes before a good one: the archive still opens and the walk goes on to
    // write good.txt.
    const ZipUnpackResult result = Unpack({c.entry, {"good.txt", "kept"}});
    EXPECT_TRUE(result.opened);
    EXPECT_FALSE(result.badEntry.empty());
    EXPECT_EQ(result.reason, c.reason);
    EXPECT_EQ(result.writtenFiles.size(), 1U);
    EXPECT_EQ(dir_.Read("game/good.txt"), "kept");
    EXPECT_TRUE(fs::is_empty(dir_.Path() / "elsewhere"));
    ExpectNothingOutside();
    // Removing good.txt after each case means the final check sees only the symlink left in the
    // folder.
    fs::remove(Game() / "good.txt");
  }
  EXPECT_EQ(PathsBelow(Game()), (std::set<std::string>{"out"}));
}

TEST_F(ZipUnpackTest, ADamagedEntryKeepsTheOldFileAndLeavesNoTemporary) {
  dir_.Write("game/keep.txt", "old");
  dir_.Write("game/replace.txt", "old");
  ZipFixtureEntry damaged{"keep.txt", "new bytes"};
  // Gives the entry a checksum that does not match its data, so it is found to be damaged.
  damaged.wrongCrc = true;
  const ZipUnpackResult result = Unpack({damaged, {"replace.txt", "new"}});
  EXPECT_EQ(result.badEntry, "keep.txt");
  EXPECT_EQ(result.reason, "damaged data");
  EXPECT_EQ(dir_.Read("game/keep.txt"), "old");
  EXPECT_EQ(dir_.Read("game/replace.txt"), "new");
  // The failed entry's temporary file must be gone: only the two original names remain.
  EXPECT_EQ(PathsBelow(Game()), (std::set<std::string>{"keep.txt", "replace.txt"}));
}

TEST_F(ZipUnpackTest, ATruncatedArchiveNeverCountsAsUnpacked) {
  // 5000 bytes make most cuts land inside entry data, and a step of 7 spreads the cuts over every
  // part of the archive.
  const std::string a(5000, 'a');
  const std::string zip = zark::test::BuildZip({{"a.txt", a}, {"b.txt", "b"}});
  ASSERT_FALSE(zip.empty());
  for (std::size_t cut = 1; cut < zip.size(); cut += 7) {
    SCOPED_TRACE(cut);
    dir_.Write("cut.zip", zip.substr(0, cut));
    const ZipUnpackResult result =
        ExtractZipToFolder(dir_.Text() + "cut.zip", GameText(), kJapanese);
    // Only an archive whose entries all survived (the cut fell in the end
    // record's last bytes) counts as unpacked; whatever was written is whole.
    if (result.Complete()) {
      EXPECT_EQ(PathsBelow(Game()), (std::set<std::string>{"a.txt", "b.txt"}));
    }
    // A cut before the final 22 bytes falls ahead of the end record, which has that fixed size
    // when the archive has no comment, so the unpack can never be complete.
    if (cut < zip.size() - 22) {
      EXPECT_FALSE(result.Complete());
    }
    for (const std::string& path : PathsBelow(Game())) {
      EXPECT_TRUE((path == "a.txt" && dir_.Read("game/a.txt") == a) ||
                  (path == "b.txt" && dir_.Read("game/b.txt") == "b"))
          << path;
    }
    // Resets the game folder so that each cut starts from empty.
    fs::remove_all(Game());
    fs::create_directories(Game());
  }
  const ZipUnpackResult missing =
      ExtractZipToFolder(dir_.Text() + "none.zip", GameText(), kJapanese);
  EXPECT_FALSE(missing.opened);
}

TEST_F(ZipUnpackTest, LimitsEndTheWalk) {
  const std::string bomb = dir_.Text() + "bomb.zip";
  // 4 GiB of zeros, compressed, must be refused under the default limits before any byte is
  // written.
  ASSERT_TRUE(zark::test::WriteZeroBombZip(bomb, "zeros.bin", std::uint64_t{4} << 30));
  const ZipUnpackResult huge = ExtractZipToFolder(bomb, GameText(), kJapanese);
  EXPECT_EQ(huge.badEntry, "zeros.bin");
  EXPECT_EQ(huge.reason, "too large");
  EXPECT_TRUE(fs::is_empty(Game()));

  ZipLimits small;
  small.maxTotalBytes = 10;
  const ZipUnpackResult bytes =
      Unpack({{"a.txt", "12345"}, {"b.txt", "123456"}, {"c.txt", "1"}}, small);
  EXPECT_EQ(bytes.badEntry, "b.txt");
  EXPECT_EQ(bytes.writtenFiles.size(), 1U);
  EXPECT_FALSE(fs::exists(Game() / "c.txt"));

  ZipLimits few;
  few.maxEntries = 2;
  // Folder entries count toward the limit: "d/" and "d/e.txt" use both places, so f.txt is
  // refused.
  const ZipUnpackResult entries = Unpack({{"d/", ""}, {"d/e.txt", "e"}, {"f.txt", "f"}}, few);
  EXPECT_EQ(entries.badEntry, "f.txt");
  EXPECT_EQ(entries.reason, "too many entries");
  EXPECT_EQ(dir_.Read("game/d/e.txt"), "e");
  EXPECT_FALSE(fs::exists(Game() / "f.txt"));
}

}  // namespace
