/*
 * Tests the tile-set reader by building files with the test writer and passing them through
 * ReadTileSetsBytes or LoadTileSets. The fixture sets English before each test, so message boxes
 * come out in English. After each test it puts the global gTileSetFormat back to 4, because every
 * read leaves the file's level there. Read captures standard error around the call so a test can
 * compare the boxes the reader printed with the two expected texts. The cases cover round trips,
 * upgrades of older levels, resizing of the list, bad version, end and marker bytes, oversized or
 * short fields, truncation and loading from a path.
 */
#include "data/tile_sets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tileset_writer.h"

namespace {

using zark::test::SampleTileSet;
using zark::test::StoredTileSet;
using zark::test::TileSetFileContents;
using zark::test::TileSetFileHeader;
using zark::test::WriteTileSetFile;
using Bytes = std::vector<std::uint8_t>;

// The box a failed parse prints, used wherever the reader gives up on the data.
constexpr const char* kUnreadableBox = "[File read error] Failed to load tile set data.\n";
// The separate box for a record whose marker byte is wrong; unlike the other box, the read still
// succeeds after it.
constexpr const char* kMarkerBox = "[] Failed to load tile set. The file may be corrupted.\n";

class TileSetTest : public testing::Test {
 protected:
  void SetUp() override { gLanguage = kLanguageEnglish; }
  // Reads at levels 1 to 3 leave those values in gTileSetFormat, so resetting here keeps a low
  // level from reaching the next test.
  void TearDown() override { gTileSetFormat = 4; }

  // boxes_ keeps only this call's output, so checking it after a Read tests just that read.
  DataFileReadResult Read(TileSetList& list, const Bytes& bytes) {
    testing::internal::CaptureStderr();
    DataFileReadResult result = ReadTileSetsBytes(list, bytes, "TileSetData.dat");
    boxes_ = testing::internal::GetCapturedStderr();
    return result;
  }

  std::string boxes_;
};

// GetTileSetCount reports 1 even for an empty list, and a default set has tags 0 to 31 in order
// with 32 zero attributes.
TEST_F(TileSetTest, ADefaultTileSetHasItsAutotileEntries) {
  EXPECT_EQ(GetTileSetCount(TileSetList()), 1);
  const TileSet tileSet;
  ASSERT_EQ(tileSet.tags.size(), 32u);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(tileSet.tags[i], i);
  EXPECT_EQ(tileSet.attributes, std::vector<std::int32_t>(32, 0));
  for (const std::string& name : tileSet.imageFiles) EXPECT_EQ(name, "");
}

// Three forms times two encodings gives six reads. Each must return the sets unchanged, non-ASCII
// names included, print nothing and leave the level at 4.
TEST_F(TileSetTest, RoundTripsLevelFourInEveryFormAndEncoding) {
  TileSetFileContents contents;
  contents.tileSets = {{SampleTileSet(1, 100)}, {SampleTileSet(2, 0)}, {SampleTileSet(3, 7)}};
  contents.tileSets[0].tileSet.name = "草原のタイル";
  contents.tileSets[1].tileSet.imageFiles[31] = "最後.png";
  for (const DataFileForm form :
       {DataFileForm::kPlain, DataFileForm::kProtected, DataFileForm::kScrambled}) {
    for (const bool utf8 : {true, false}) {
      TileSetList list;
      const DataFileReadResult result =
          Read(list, WriteTileSetFile(contents, TileSetFileHeader(form, utf8)));
      ASSERT_TRUE(result.ok) << result.failure;
      EXPECT_EQ(boxes_, "");
      EXPECT_EQ(gTileSetFormat, 4);
      ASSERT_EQ(GetTileSetCount(list), 3);
      for (int i = 0; i < 3; ++i) EXPECT_EQ(list.sets[i], contents.tileSets[i].tileSet) << i;
    }
  }
}

// Older levels store fewer names and autotile entries; they are upgraded to
// 32 autotile entries ahead of the base-image chips.
TEST_F(TileSetTest, UpgradesOlderLevels) {
  // Thirty-two image names but only 18 tags and attributes; each level stores only as much of this
  // as it allows.
  TileSet stored;
  stored.name = "old";
  for (int i = 0; i < 32; ++i) stored.imageFiles[i] = "file" + std::to_string(i);
  stored.tags = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  stored.attributes = {0x10, 0x01, 0x100, 0x02, 0x110, 0, 0, 0, 0x10,
                       0x01, 3,    4,     5,    6,     7, 8, 9, 0x10};
  for (int level = 1; level <= 4; ++level) {
    TileSetFileContents contents;
    contents.level = level;
    contents.tileSets = {{stored}};
    TileSetList list;
    const DataFileReadResult result = Read(list, WriteTileSetFile(contents));
    ASSERT_TRUE(result.ok) << result.failure;
    EXPECT_EQ(gTileSetFormat, level);
    ASSERT_EQ(list.sets.size(), 1u);
    const TileSet& read = list.sets[0];
    // Level 4 keeps 32 image names, level 3 keeps 16 and levels 1 and 2 keep 8; the rest read back
    // empty.
    const int names = level == 4 ? 32 : level == 3 ? 16 : 8;
    for (int i = 0; i < 32; ++i) {
      EXPECT_EQ(read.imageFiles[i], i < names ? stored.imageFiles[i] : "") << level << " " << i;
    }

    std::vector<std::uint8_t> tags = stored.tags;
    std::vector<std::int32_t> attributes = stored.attributes;
    // Level 1 stores single bytes: 0x100 and 0x110 keep their low byte.
    if (level == 1) {
      for (std::int32_t& attribute : attributes) attribute &= 0xFF;
    }
    // The expected arrays repeat the upgrade step by step. Below level 3, an attribute with 0x10
    // or 0x100 set gains 0x200, and 8 zeros go in at index 8. Below level 4, 16 more zeros go in
    // at index 16. At level 1 the 18 entries thus become 18 + 8 + 16 = 42.
    if (level < 3) {
      for (std::int32_t& attribute : attributes) {
        if ((attribute & 0x110) != 0) attribute |= 0x200;
      }
      tags.insert(tags.begin() + 8, 8, 0);
      attributes.insert(attributes.begin() + 8, 8, 0);
    }
    if (level < 4) {
      tags.insert(tags.begin() + 16, 16, 0);
      attributes.insert(attributes.begin() + 16, 16, 0);
    }
    EXPECT_EQ(read.tags, tags) << level;
    EXPECT_EQ(read.attributes, attributes) << level;
  }
}

// Nine level-1 entries become 33. The eight zeros inserted at index 8 move the ninth entry to 16,
// and the sixteen at index 16 move it to 32. So 0xFF, which has bit 0x10, reads as 0x2FF, and 0x10
// reads as 0x210.
TEST_F(TileSetTest, LevelOneAttributesAndTheirUpgrade) {
  TileSet stored;
  stored.tags.assign(9, 0);
  stored.attributes = {0x10, 0x01, 0, 0, 0, 0, 0, 0, 0xFF};
  TileSetFileContents contents;
  contents.level = 1;
  contents.tileSets = {{stored}};
  TileSetList list;
  ASSERT_TRUE(Read(list, WriteTileSetFile(contents)).ok);
  const std::vector<std::int32_t>& read = list.sets[0].attributes;
  ASSERT_EQ(read.size(), 33u);
  EXPECT_EQ(read[0], 0x210);
  EXPECT_EQ(read[1], 0x01);
  for (int i = 8; i < 32; ++i) EXPECT_EQ(read[i], 0) << i;
  EXPECT_EQ(read[32], 0x2FF);  // a byte, unsigned; bit 0x10 gains 0x200
}

// The list takes the stored count: existing entries overwritten, missing
// ones added, surplus ones removed.
TEST_F(TileSetTest, TheListTakesTheStoredCount) {
  // Five stored sets against two in the file, so the read must overwrite two entries and drop
  // three.
  TileSetList list{std::vector<TileSet>(5, SampleTileSet(9, 1))};
  TileSetFileContents contents;
  contents.tileSets = {{SampleTileSet(1, 2)}, {SampleTileSet(2, 2)}};
  ASSERT_TRUE(Read(list, WriteTileSetFile(contents)).ok);
  ASSERT_EQ(list.sets.size(), 2u);
  EXPECT_EQ(list.sets[1], SampleTileSet(2, 2));

  contents.tileSets.clear();
  ASSERT_TRUE(Read(list, WriteTileSetFile(contents)).ok);
  EXPECT_TRUE(list.sets.empty());
}

TEST_F(TileSetTest, VersionEndAndMarkerBytes) {
  TileSetFileContents contents;
  contents.tileSets = {{SampleTileSet(1, 4)}, {SampleTileSet(2, 4)}};

  // An unknown version: false, no message, the list untouched.
  TileSetList list{std::vector<TileSet>(3)};
  zark::test::DataFileHeaderOptions plain = TileSetFileHeader(DataFileForm::kPlain);
  Bytes bytes = WriteTileSetFile(contents, plain);
  bytes[10] = 0xD3;
  EXPECT_FALSE(Read(list, bytes).ok);
  EXPECT_EQ(boxes_, "");
  EXPECT_EQ(list.sets.size(), 3u);

  // A wrong end byte: the box, and the records read so far stay.
  contents.endByte = 0xD0;
  // Written with the default header; 0xD0 differs from 0xCF, the end byte the next read uses and
  // accepts.
  EXPECT_FALSE(Read(list, WriteTileSetFile(contents)).ok);
  EXPECT_EQ(boxes_, kUnreadableBox);
  ASSERT_EQ(list.sets.size(), 2u);
  EXPECT_EQ(list.sets[1], SampleTileSet(2, 4));

  // A wrong marker: a box of its own, and the record is still read.
  contents.endByte = 0xCF;
  // Only the first record's marker is changed, and the record is still read into place.
  contents.tileSets[0].marker = 0x00;
  EXPECT_TRUE(Read(list, WriteTileSetFile(contents)).ok);
  EXPECT_EQ(boxes_, kMarkerBox);
  EXPECT_EQ(list.sets[0], SampleTileSet(1, 4));
}

TEST_F(TileSetTest, MalformedFilesFailWithTheBox) {
  // Builds a plain one-set file at `level` after `change` has edited the set.
  const auto write = [](int level, auto change) {
    TileSetFileContents contents;
    contents.level = level;
    contents.tileSets = {{SampleTileSet(1, 4)}};
    change(contents.tileSets[0].tileSet);
    return WriteTileSetFile(contents, TileSetFileHeader(DataFileForm::kPlain));
  };
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"a name of 1024 bytes", write(4, [](TileSet& t) { t.name = std::string(1024, 'n'); })},
      {"an image name of 1024 bytes",
       write(4, [](TileSet& t) { t.imageFiles[20] = std::string(1024, 'i'); })},
      {"level 1 with 7 tags", write(1, [](TileSet& t) { t.tags.resize(7); })},
      {"level 2 with 7 attributes", write(2, [](TileSet& t) { t.attributes.resize(7); })},
      {"level 3 with 15 tags", write(3, [](TileSet& t) { t.tags.resize(15); })},
  };
  // Each case breaks a limit: a 1024-byte name, or fewer tags or attributes than the level needs,
  // which is 8 at levels 1 and 2 and 16 at level 3.
  for (const Case& c : cases) {
    TileSetList list;
    EXPECT_FALSE(Read(list, c.bytes).ok) << c.name;
    EXPECT_EQ(boxes_, kUnreadableBox) << c.name;
  }
  // A name of 1023 bytes and the shortest arrays an upgrade takes are read.
  TileSetList list;
  EXPECT_TRUE(Read(list, write(4, [](TileSet& t) { t.name = std::string(1023, 'n'); })).ok);
  EXPECT_TRUE(Read(list, write(1,
                               [](TileSet& t) {
                                 t.tags.resize(8);
                                 t.attributes.resize(8);
                               }))
                  .ok);
  // Eight level-1 tags grow to 32 through the two inserts: 8 + 8 + 16.
  EXPECT_EQ(list.sets[0].tags.size(), 32u);

  // A tileset count or array count the data cannot hold, and every truncation.
  for (const std::size_t at : {std::size_t{11}}) {
    for (const std::int32_t count : {-1, 0x7FFFFFFF}) {
      zark::test::ByteWriter patched(write(4, [](TileSet&) {}));
      patched.PatchInt32(at, count);
      TileSetList untouched;
      EXPECT_FALSE(Read(untouched, patched.Data()).ok);
      EXPECT_EQ(untouched, TileSetList());
    }
  }
  // Every proper prefix of a level-2 file, down to zero bytes, must fail.
  const Bytes whole = write(2, [](TileSet&) {});
  for (std::size_t size = 0; size < whole.size(); ++size) {
    TileSetList partial;
    EXPECT_FALSE(Read(partial, Bytes(whole.begin(), whole.begin() + size)).ok) << size;
  }
}

TEST_F(TileSetTest, LoadsFromTheGameDataPath) {
  zark::test::TempDir dir;
  TileSetFileContents contents;
  contents.tileSets = {{SampleTileSet(4, 3)}};
  dir.Write("Data/BasicData/TileSetData.dat", zark::test::AsText(WriteTileSetFile(contents)));
  TileSetList list;
  EXPECT_TRUE(LoadTileSets(list, dir.Text() + "Data/BasicData/TileSetData.dat"));
  EXPECT_EQ(list.sets, std::vector<TileSet>{SampleTileSet(4, 3)});
  testing::internal::CaptureStderr();
  // A missing file fails quietly and keeps the set loaded just before.
  EXPECT_FALSE(LoadTileSets(list, dir.Text() + "Missing/BasicData/TileSetData.dat"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(list.sets.size(), 1u);
}

}  // namespace
