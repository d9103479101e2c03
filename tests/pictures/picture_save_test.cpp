// The picture list's save part: byte-identical round trips of every kind of
// picture, every older form from the tests' own part writer, the live and
// cached reads, damaged parts and the limits of the count and the text.
#include "pictures/picture_save.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "presentation/text_codes.h"
#include "tests/pictures/picture_fixture.h"
#include "tests/support/picture_save_part_writer.h"
#include "tests/support/save_passes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using zark::test::PictureNumbers;
using zark::test::PictureSaveItems;
using zark::test::SavedItem;
using zark::test::WriteInBothSavePasses;
using zark::test::WritePictureSavePart;

constexpr std::int16_t kCurrentVersion = 140;

// A file picture with every saved field off its default, from the tests'
// own writer's field list; `k` shifts the values so that two such pictures
// differ everywhere.
Picture OffDefaults(int number, int k) {
  Picture p;
  zark::test::FillPictureSaveFields(p, k);
  p.number = number;
  // Kept by a read: not erased, not a capture; a file picture of a few
  // cells (one of 10000 or more is refused when loaded).
  p.erased = 0;
  p.captureKind = 0;
  p.isText = 0;
  p.isShape = 0;
  p.divisionsX = 2 + k;
  p.divisionsY = 3 + k;
  return p;
}

Picture FilePicture(int number, int k) { return OffDefaults(number, k); }
Picture StringPicture(int number, int k) {
  Picture p = OffDefaults(number, k);
  p.isText = 1;
  p.sourceName.clear();
  p.textDrawer.sourceText = "Hello \x01\x04\x05\x07 world " + std::to_string(k);
  return p;
}
Picture ShapePicture(int number, int k) {
  Picture p = OffDefaults(number, k);
  p.isShape = 1;
  p.sourceName = "<TRI-UP>FRAME";
  return p;
}
Picture FilteredPicture(int number, int k) {
  Picture p = OffDefaults(number, k);
  p.filters = {{3, 1, 2, 3, 4}, {1, -5, 0, 7, 60}, {2}};
  return p;
}
Picture CutOutPicture(int number, int k) {
  Picture p = OffDefaults(number, k);
  p.cutOut = 1;
  p.cutX = 10;
  p.cutWidth = 20;
  p.cutY = 3;
  p.cutHeight = 8;
  return p;
}
Picture MoviePicture(int number, int k) {
  Picture p = OffDefaults(number, k);
  p.sourceName = "movie/intro_loop.ogv";
  p.isMovie = 1;
  p.moviePosition = 1234;
  p.moviePlaying = 1;
  p.movieLoops = 1;
  p.movieVolume = 70;
  p.movieSpeed = 150;
  return p;
}

PictureList ListOf(std::vector<Picture> pictures) {
  PictureList list;
  list.pictures = std::move(pictures);
  list.RebuildKeys();
  return list;
}

Bytes Written(const PictureList& list) {
  SaveBuffer buffer;
  const auto passes = WriteInBothSavePasses(buffer, [&] { SavePictureList(list, buffer); });
  EXPECT_EQ(passes.measured, static_cast<std::int32_t>(passes.bytes.size()));
  return passes.bytes;
}

struct ReadResult {
  bool ok = false;
  bool overrun = false;
  PictureList list;
};

ReadResult Read(const Bytes& bytes, std::int16_t version,
                PictureReadForm form = PictureReadForm::kCached, PictureList* into = nullptr) {
  SaveBuffer buffer;
  buffer.BeginRead(bytes, true, version);
  ReadResult result;
  PictureList& list = into != nullptr ? *into : result.list;
  result.ok = LoadPictureList(list, buffer, form);
  result.overrun = buffer.Overrun();
  if (result.ok) {
    EXPECT_EQ(buffer.Remaining(), 0);
  }
  return result;
}

TEST(PictureSaveTest, EveryKindOfPictureRoundTripsByteForByte) {
  const PictureList list =
      ListOf({FilePicture(-100000, 1), StringPicture(-5, 2), ShapePicture(0, 3),
              FilteredPicture(7, 4), CutOutPicture(99999, 5), MoviePicture(100000, 6)});
  const Bytes first = Written(list);
  // The production writer agrees with the tests' own, field list by field list.
  EXPECT_EQ(first, WritePictureSavePart(list.pictures, kCurrentVersion));
  const ReadResult read = Read(first, kCurrentVersion);
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(PictureNumbers(read.list), (std::vector<int>{-100000, -5, 0, 7, 99999, 100000}));
  EXPECT_EQ(Written(read.list), first);
  // The cached form loads nothing: no image, still hidden.
  for (const Picture& p : read.list.pictures) {
    EXPECT_EQ(p.image, 0);
    EXPECT_EQ(p.hidden, 1);
  }
  EXPECT_EQ(gPictureFileCache.Size(), 0u);
  EXPECT_EQ(read.list.pictures[1].textDrawer.sourceText, list.pictures[1].textDrawer.sourceText);
  EXPECT_EQ(read.list.pictures[3].filters, list.pictures[3].filters);
  EXPECT_EQ(read.list.count, 6);
}

// The records are stored into room that is not zeroed first: in a buffer
// full of an earlier save's bytes, the part is byte for byte what the tests'
// own writer makes of the same pictures, after a skipped head as before
// nothing, and the spare room after it is zero.
TEST(PictureSaveTest, AReusedBufferHoldsExactlyThePartForEveryStateOfThePictures) {
  struct Case {
    std::string what;
    std::vector<Picture> pictures;
  };
  Picture erased = FilePicture(4, 3);
  erased.erased = 1;
  Picture emptyEntries = FilteredPicture(9, 4);
  emptyEntries.filters = {{}, {1}, {}};
  Picture noSource = FilePicture(10, 5);
  noSource.sourceName.clear();
  std::vector<Case> cases = {
      {"no picture", {}},
      {"every kind, every field off its default",
       {FilePicture(-3, 1), StringPicture(0, 2), ShapePicture(1, 3), FilteredPicture(2, 4),
        CutOutPicture(3, 5), MoviePicture(4, 6)}},
      {"numbers with gaps, an erased record, empty filter entries, no source",
       {FilePicture(-100000, 1), erased, FilePicture(7, 2), emptyEntries, noSource,
        FilePicture(100000, 6)}},
  };
  // Texts and names on each side of the copies' widths, up to the longest
  // an int16 length holds.
  for (const std::size_t length :
       {0, 1, 3, 4, 7, 8, 15, 16, 17, 31, 32, 33, 63, 64, 65, 300, 32766}) {
    Picture text = StringPicture(1, 1);
    text.textDrawer.sourceText.assign(length, 't');
    Picture file = FilePicture(2, 2);
    file.sourceName.assign(length, 'n');
    cases.push_back({"texts of " + std::to_string(length) + " bytes", {text, file, text}});
  }
  for (const Case& c : cases) {
    const PictureList list = ListOf(c.pictures);
    const Bytes plain = WritePictureSavePart(c.pictures, kCurrentVersion);
    for (const std::int32_t head : {0, 5}) {
      SCOPED_TRACE(::testing::Message() << c.what << ", after a head of " << head);
      SaveBuffer buffer;
      buffer.BeginWrite(70000);
      buffer.WriteInt32s(std::vector<std::int32_t>(70000 / 4 + kSaveBufferSpare, -0x55555556));
      const zark::test::SavePasses passes = WriteInBothSavePasses(buffer, [&] {
        buffer.Skip(head);
        SavePictureList(list, buffer);
      });
      Bytes expected(static_cast<std::size_t>(head), 0);
      expected.insert(expected.end(), plain.begin(), plain.end());
      EXPECT_EQ(passes.bytes, expected);
      ASSERT_EQ(buffer.Data().size(), expected.size() + kSaveBufferSpare);
      EXPECT_EQ(Bytes(buffer.Data().begin() + static_cast<std::ptrdiff_t>(expected.size()),
                      buffer.Data().end()),
                Bytes(kSaveBufferSpare, 0));
    }
  }
}

TEST(PictureSaveTest, ErasedCaptureAndSourcelessPicturesAreDropped) {
  Picture erased = FilePicture(2, 1);
  erased.erased = 1;
  erased.delayedCommands = {{30, 0, 1, 2}};
  Picture capture = FilePicture(3, 2);
  capture.sourceName = "<SCREENSHOT>";
  capture.captureKind = 2;
  Picture sourceless = FilePicture(4, 3);
  sourceless.sourceName.clear();
  Picture emptyText = StringPicture(5, 4);
  emptyText.textDrawer.sourceText.clear();
  const PictureList list = ListOf({FilePicture(1, 0), erased, capture, sourceless, emptyText});
  const ReadResult read = Read(Written(list), kCurrentVersion);
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(PictureNumbers(read.list), (std::vector<int>{1, 5}));
  EXPECT_EQ(Written(read.list), Written(ListOf({FilePicture(1, 0), emptyText})));
}

TEST(PictureSaveTest, AnEmptyListIsTwoZeroBytesAndRealsAreTruncated) {
  EXPECT_EQ(Written(PictureList{}), (Bytes{0, 0}));
  EXPECT_TRUE(Read(Bytes{0, 0}, kCurrentVersion).ok);
  Picture p = FilePicture(1, 0);
  p.x = 10.7;
  p.y = -2.75;
  p.zoomX = 99.9;
  p.cornerX[2] = -3.5;
  const ReadResult read = Read(Written(ListOf({p})), kCurrentVersion);
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(read.list.pictures[0].x, 10.0);
  EXPECT_EQ(read.list.pictures[0].y, -2.0);
  EXPECT_EQ(read.list.pictures[0].zoomX, 99.0);
  EXPECT_EQ(read.list.pictures[0].cornerX[2], -3.0);
}

// The picture record's own truncation of its reals gives what the buffer's
// real item gives, at and beyond the ends of the int32 range.
TEST(PictureSaveTest, RealsBeyondTheIntRangeAreSavedAsTheBufferSavesThem) {
  const double kInfinity = std::numeric_limits<double>::infinity();
  const double reals[] = {std::nan(""), kInfinity,     -kInfinity,    2147483647.0,  2147483647.9,
                          2147483648.0, -2147483648.0, -2147483648.9, -2147483649.0, 3e9,
                          -1e300,       2147483646.5,  -0.9,          0.0,           -0.0};
  for (const double real : reals) {
    SaveBuffer plain;
    plain.BeginWrite(4);
    plain.WriteReal(real);
    std::int32_t expected = 0;
    plain.BeginRead(plain.Data().first(4), true, kCurrentVersion);
    ASSERT_TRUE(plain.ReadInt32(expected));

    Picture p = FilePicture(1, 0);
    p.x = p.y = p.zoomX = p.zoomY = real;
    p.cornerX = {real, real, real, real};
    p.cornerY = {real, real, real, real};
    const ReadResult read = Read(Written(ListOf({p})), kCurrentVersion);
    ASSERT_TRUE(read.ok) << real;
    const Picture& r = read.list.pictures[0];
    for (const double got :
         {r.x, r.y, r.zoomX, r.zoomY, r.cornerX[0], r.cornerX[3], r.cornerY[0], r.cornerY[3]}) {
      EXPECT_EQ(got, static_cast<double>(expected)) << real;
    }
  }
}

// The fields of one block, as numbers, with the version that brought it.
struct Block {
  std::int16_t since;
  std::function<std::vector<double>(const Picture&)> fields;
};

std::vector<Block> Blocks() {
  return {
      {105,
       [](const Picture& p) -> std::vector<double> {
         return {double(p.toneColour),   double(p.toneLeft),     double(p.offsetX),
                 double(p.offsetLength), double(p.scaleCentreY), double(p.scalePercentFrom)};
       }},
      {107, [](const Picture& p) -> std::vector<double> { return {double(p.followsScroll)}; }},
      {114,
       [](const Picture& p) -> std::vector<double> {
         return {double(p.tileFrameEdges), double(p.cornerMode), p.cornerX[3], p.cornerY[1]};
       }},
      {115,
       [](const Picture& p) -> std::vector<double> {
         return {double(p.blinkColour), double(p.blinkMode), double(p.shownMapEventId),
                 double(p.movedLine)};
       }},
      {116,
       [](const Picture& p) -> std::vector<double> {
         return {double(p.wobbleX), double(p.wobbleStop)};
       }},
      {117,
       [](const Picture& p) -> std::vector<double> {
         return {double(p.animFirst), double(p.animPattern)};
       }},
      {118,
       [](const Picture& p) -> std::vector<double> {
         return {double(p.shapeKind), double(p.shapeParameter), double(p.shapeFilled)};
       }},
      {129,
       [](const Picture& p) -> std::vector<double> {
         return {double(p.pivotX), double(p.stretchLeft), double(p.nearestNeighbour),
                 double(p.opacityOffsetLeft)};
       }},
      {135,
       [](const Picture& p) -> std::vector<double> {
         return {double(p.moviePosition), double(p.movieSpeed), double(p.movieRestore)};
       }},
      {137,
       [](const Picture& p) -> std::vector<double> {
         return {double(p.filters.size()), double(p.maskMode),  double(p.cutOut),
                 double(p.cutHeight),      double(p.cellWidth), double(p.anchorFrom)};
       }},
  };
}

TEST(PictureSaveTest, OlderFilesKeepTheFieldsTheyLackAtEveryThreshold) {
  Picture full = CutOutPicture(8, 1);
  full.filters = {{4, 1, 2, 3, 4}};
  Picture expectedFull = full;
  expectedFull.movieRestore = 1;
  expectedFull.anchorFrom = expectedFull.anchor;
  expectedFull.cellWidth = 0;  // min(cut width, no image yet)
  const Picture fresh;
  const std::vector<SavedItem> fullItems = PictureSaveItems(full);
  const std::vector<SavedItem> freshItems = PictureSaveItems(fresh);
  ASSERT_EQ(fullItems.size(), freshItems.size());
  // Every version that brought items, the one before it, and the current.
  std::set<std::int16_t> versions = {kCurrentVersion};
  for (const SavedItem& item : fullItems) {
    if (item.since > 0) {
      versions.insert(static_cast<std::int16_t>(item.since - 1));
      versions.insert(item.since);
    }
  }
  for (const std::int16_t version : versions) {
    SCOPED_TRACE(version);
    const ReadResult read = Read(WritePictureSavePart({full}, version), version);
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.list.pictures.size(), 1u);
    // Item by item in the current form: what the file holds, else the
    // default.
    Bytes expected = {1, 0};
    for (std::size_t i = 0; i < fullItems.size(); ++i) {
      const Bytes& bytes = fullItems[i].In(version) ? fullItems[i].bytes : freshItems[i].bytes;
      expected.insert(expected.end(), bytes.begin(), bytes.end());
    }
    EXPECT_EQ(Written(read.list), expected);
    const Picture& p = read.list.pictures[0];
    EXPECT_EQ(p.sourceName, full.sourceName);
    EXPECT_EQ(p.x, full.x);
    EXPECT_EQ(p.colourBFrom, full.colourBFrom);
    EXPECT_EQ(p.anchor, full.anchor);
    for (const Block& block : Blocks()) {
      SCOPED_TRACE(block.since);
      const Picture& expected = version >= block.since ? expectedFull : fresh;
      EXPECT_EQ(block.fields(p), block.fields(expected));
    }
  }
}

TEST(PictureSaveTest, OldStringPicturesHaveTheirCodesUpgradedBelow125) {
  Picture p = StringPicture(1, 0);
  const std::string old = std::string("a\x01\x08\x01\x05", 5) + "b";
  p.textDrawer.sourceText = old;
  ASSERT_NE(UpgradeTextCodes(old), old);
  EXPECT_EQ(Read(WritePictureSavePart({p}, 124), 124).list.pictures[0].textDrawer.sourceText,
            UpgradeTextCodes(old));
  EXPECT_EQ(Read(WritePictureSavePart({p}, 125), 125).list.pictures[0].textDrawer.sourceText, old);
  // A file picture's name is never taken for codes.
  Picture file = FilePicture(1, 0);
  file.sourceName = old;
  EXPECT_EQ(Read(WritePictureSavePart({file}, 124), 124).list.pictures[0].sourceName, old);
}

TEST(PictureSaveTest, TheListReadKeepsItsOrderAndTheFirstRecordOfANumber) {
  Picture firstFive = FilePicture(5, 1);
  Picture secondFive = FilePicture(5, 2);
  const Bytes bytes = WritePictureSavePart(
      {firstFive, FilePicture(3, 3), secondFive, FilePicture(-1, 4)}, kCurrentVersion);
  const ReadResult read = Read(bytes, kCurrentVersion);
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(PictureNumbers(read.list), (std::vector<int>{-1, 3, 5}));
  EXPECT_EQ(read.list.pictures[2].x, firstFive.x);
  EXPECT_EQ(read.list.count, 3);
}

TEST(PictureSaveTest, ACutPartKeepsWhatWasReadAndSetsTheOverrunFlag) {
  const PictureList list = ListOf({StringPicture(1, 0), FilteredPicture(2, 1)});
  const Bytes whole = Written(list);
  const std::size_t firstRecordEnd = Written(ListOf({StringPicture(1, 0)})).size();
  for (std::size_t size = 0; size < whole.size(); ++size) {
    SCOPED_TRACE(size);
    const ReadResult read = Read(Bytes(whole.begin(), whole.begin() + size), kCurrentVersion);
    EXPECT_FALSE(read.ok);
    EXPECT_TRUE(read.overrun);
    EXPECT_LE(read.list.pictures.size(), 2u);
    EXPECT_EQ(read.list.count, static_cast<int>(read.list.pictures.size()));
    if (size >= firstRecordEnd) {
      ASSERT_FALSE(read.list.pictures.empty());
      EXPECT_EQ(read.list.pictures[0].textDrawer.sourceText,
                list.pictures[0].textDrawer.sourceText);
    }
  }
}

TEST(PictureSaveTest, ImpossibleCountsFailWithoutReading) {
  // A negative count is refused with the flag clear (the save is judged by
  // what follows it); one beyond the data fails like an overrun.
  for (const std::int16_t count : {-1, -32768, 2}) {
    SCOPED_TRACE(count);
    const ReadResult read =
        Read(WritePictureSavePart({FilePicture(1, 0)}, kCurrentVersion, count), kCurrentVersion);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.overrun, count > 0);
    if (count < 0) {
      EXPECT_TRUE(read.list.pictures.empty());
    }
  }
  // A filter count or an entry length beyond the data.
  Picture p = FilePicture(1, 0);
  p.filters = {{1, 2}};
  Bytes bytes = WritePictureSavePart({p}, kCurrentVersion);
  const std::size_t entryLength = bytes.size() - 7 * 4 - 2 * 4 - 4;
  bytes[entryLength] = 0x7F;
  EXPECT_TRUE(Read(bytes, kCurrentVersion).overrun);
}

TEST(PictureSaveTest, TheCountIsCappedAtTheFirstPicturesByNumber) {
  std::vector<Picture> pictures(static_cast<std::size_t>(kMostSavedPictures) + 3);
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    pictures[i].number = static_cast<int>(i) - 10;
    pictures[i].sourceName = "a";
  }
  const Bytes bytes = Written(ListOf(pictures));
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0x7F);
  const ReadResult read = Read(bytes, kCurrentVersion);
  ASSERT_TRUE(read.ok);
  ASSERT_EQ(read.list.pictures.size(), static_cast<std::size_t>(kMostSavedPictures));
  EXPECT_EQ(read.list.pictures.front().number, -10);
  EXPECT_EQ(read.list.pictures.back().number, kMostSavedPictures - 11);
}

TEST(PictureSaveTest, TheTextIsCutToWhatItsLengthCanHold) {
  Picture p = StringPicture(1, 0);
  p.textDrawer.sourceText = std::string(40000, 'x');
  const ReadResult read = Read(Written(ListOf({p})), kCurrentVersion);
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(read.list.pictures[0].textDrawer.sourceText, std::string(32766, 'x'));
}

// The live form, with a headless screen and images below the data folder.
using PictureSaveLiveTest = zark::test::PictureTest;

TEST_F(PictureSaveLiveTest, TheLiveFormLoadsImagesMeasuresTextsAndAppliesFilters) {
  Image("a.png", 8, 4, 0xFF0000);
  Image("frame.png", 9, 9, 0x00FF00);
  gGameSystem.DefaultTypingSpeed = 3;

  Picture file = FilePicture(1, 0);
  file.sourceName = "a.png";
  file.divisionsX = 2;
  file.divisionsY = 1;
  file.filters = {{3, 1, 0, 0, 0}, {1, 2, 0, 0, 0}};
  file.shapeKind = -1;  // a file picture; shapes take no filters
  Picture frame = ShapePicture(2, 1);
  frame.sourceName = "frame.png";
  frame.divisionsX = 50;
  frame.divisionsY = 40;
  Picture shape = ShapePicture(3, 2);
  Picture words = StringPicture(4, 3);
  Picture missing = FilePicture(5, 4);
  missing.sourceName = "missing.png";
  Picture cut = CutOutPicture(6, 5);
  cut.sourceName = "a.png";
  cut.divisionsX = cut.divisionsY = 1;
  cut.cutWidth = 3;
  Picture huge = FilePicture(7, 6);
  huge.sourceName = "a.png";
  huge.divisionsX = 100;
  huge.divisionsY = 100;
  const Bytes bytes = Written(ListOf({file, frame, shape, words, missing, cut, huge}));

  // Cached: the snapshot's list only; no image, no file, no filter, no report.
  const ReadResult cached = Read(bytes, kCurrentVersion);
  ASSERT_TRUE(cached.ok);
  EXPECT_EQ(cached.list.pictures.size(), 7u);
  EXPECT_EQ(gPictureFileCache.Size(), 0u);
  EXPECT_EQ(cached.list.pictures[0].filteredImage, -1);
  EXPECT_TRUE(zark::test::gPictureReports.empty());
  EXPECT_EQ(cached.list.pictures[3].cellWidth, 0);

  const ReadResult live = Read(bytes, kCurrentVersion, PictureReadForm::kLive, &gPictureList);
  ASSERT_TRUE(live.ok);
  EXPECT_EQ(PictureNumbers(gPictureList), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  const Picture* p = Find(1);
  EXPECT_EQ(p->hidden, 0);
  EXPECT_NE(p->image, 0);
  EXPECT_EQ(p->cells.size(), 2u);
  EXPECT_EQ(p->cellWidth, 4);
  EXPECT_EQ(p->cellWidthFrom, 4);
  EXPECT_EQ(p->filters, file.filters);
  // The filters were applied to the picture's own filtered copy.
  EXPECT_NE(p->filteredImage, -1);
  EXPECT_EQ(p->movieRestore, 1);
  EXPECT_EQ(Find(2)->hidden, 0);
  EXPECT_EQ(Find(2)->cells.size(), 9u);
  EXPECT_EQ(Find(2)->divisionsX, 50);
  EXPECT_EQ(Find(3)->hidden, 0);
  EXPECT_EQ(Find(3)->image, 0);
  EXPECT_EQ(Find(4)->hidden, 0);
  // The string picture was measured.
  EXPECT_GT(Find(4)->cellWidth, 0);
  EXPECT_GT(Find(4)->cellHeightFrom, 0);
  EXPECT_EQ(Find(4)->textDrawer.typingSpeed, 3);
  EXPECT_EQ(Find(5)->hidden, 1);
  EXPECT_EQ(Find(6)->cellWidth, 3);
  EXPECT_EQ(Find(6)->cellWidthFrom, 3);
  EXPECT_EQ(Find(6)->cellHeight, 4);
  // The missing file and the 10000 cells were reported; the latter is gone.
  ASSERT_EQ(zark::test::gPictureReports.size(), 2u);
  EXPECT_NE(zark::test::gPictureReports[0].find("missing.png"), std::string::npos);
  EXPECT_NE(zark::test::gPictureReports[1].find("100"), std::string::npos)
      << zark::test::gPictureReports[1];
  // Both reads write back the same part but for the picture refused live.
  EXPECT_EQ(Written(gPictureList), Written(ListOf({file, frame, shape, words, missing, cut})));
}

TEST_F(PictureSaveLiveTest, ALiveCaptureIsErasedAndItsFileGivenUp) {
  Image("a.png", 8, 4, 0xFF0000);
  Picture capture = FilePicture(3, 0);
  capture.sourceName = "a.png";
  capture.captureKind = 2;
  const ReadResult live =
      Read(Written(ListOf({capture})), kCurrentVersion, PictureReadForm::kLive, &gPictureList);
  ASSERT_TRUE(live.ok);
  EXPECT_TRUE(gPictureList.pictures.empty());
  ReleaseUnusedPictureFiles();
  EXPECT_EQ(gPictureFileCache.Size(), 0u);
}

TEST_F(PictureSaveLiveTest, AStringShownOverALoadedImageGivesTheImageUp) {
  Image("a.png", 40, 30, 0xFF0000);
  Picture file;
  file.number = 1;
  file.sourceName = "a.png";
  file.hidden = 0;
  file.opacity = 255;
  ASSERT_TRUE(
      Read(Written(ListOf({file})), kCurrentVersion, PictureReadForm::kLive, &gPictureList).ok);
  ASSERT_EQ(gPictureFileCache.Size(), 1u);

  // The size of a string picture places its text about its top-left point.
  ShowTextPictures(1, 1, "ab", 0, 0, 1, 255, 0, 0, 100, 100, 0, 0, zark::test::kKeepColour, 0, 0);
  const Picture* words = Find(1);
  ASSERT_NE(words, nullptr);
  const int width = words->cellWidth;
  const int height = words->cellHeight;
  ASSERT_NE(width, 40);
  EXPECT_TRUE(words->sourceName.empty());
  ReleaseUnusedPictureFiles();
  EXPECT_EQ(gPictureFileCache.Size(), 0u);

  // A screen-mode change reloads the images of the pictures: not the
  // string's, which keeps the size of its text.
  ReloadPictureImages(1);
  EXPECT_EQ(Find(1)->cellWidth, width);
  EXPECT_EQ(Find(1)->cellHeight, height);
  EXPECT_EQ(gPictureFileCache.Size(), 0u);
}

}  // namespace
