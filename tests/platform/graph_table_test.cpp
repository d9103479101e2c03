// Graph handles: lifetimes, sub-graphs sharing pixels, copies from the draw
// target and soft images.
#include "platform/drawing/draw_graph.h"
#include "platform/images/graph_pixels.h"
#include "platform/images/graphs.h"
#include "platform/images/image_codecs.h"
#include "platform/system/handles.h"
#include "tests/platform/draw_test_support.h"
#include "tests/support/temp_dir.h"

namespace zark::test {
namespace {

using GraphTable = DrawTest;

// PNG bytes of a w x h image, written by our own writer and read back as bytes.
std::string PngBytes(int width, int height, const Pixels& pixels) {
  // Writes the pixels to a PNG in a temporary folder and reads the file back, so the in-memory
  // decoders get real encoded bytes; the span is built over a copy because the argument is const.
  TempDir dir;
  Pixels copy = pixels;
  const PixelSpan span{copy.data(), width, height, width};
  const std::string path = dir.Text() + "image.png";
  EXPECT_TRUE(WritePngFile(path, span, 6));
  return dir.Read("image.png");
}

TEST_F(GraphTable, HandlesCountReleaseAndStayInvalidAfterRelease) {
  // Three handles live after the sub-graph is made: two graphs and the cell.
  const int a = CreateEmptyGraph(4, 4);
  const int b = CreateDrawableGraph(2, 2, 1);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_EQ(KindOfHandle(a), HandleKind::kGraph);
  const int cell = CreateSubGraph(0, 0, 2, 2, a);
  EXPECT_EQ(CountGraphHandles(), 3);

  // Releasing the parent lowers the count to 2 while its cell lives on.
  EXPECT_EQ(ReleaseLibraryHandle(a, 0), 0);
  EXPECT_EQ(ReleaseLibraryHandle(a, 0), -1);  // already released
  EXPECT_EQ(ReleaseLibraryHandle(-1, 0), -1);
  EXPECT_EQ(ReleaseLibraryHandle(0x12345678, 0), -1);
  EXPECT_EQ(CountGraphHandles(), 2);

  // The released slot is given out again, but the old handle stays dead.
  const int c = CreateEmptyGraph(1, 1);
  EXPECT_NE(c, a);
  // The sizes start at -1 so the failed query can be seen writing 0.
  int w = -1, h = -1;
  EXPECT_EQ(QueryGraphSize(a, &w, &h), -1);
  EXPECT_EQ(w, 0);
  // The cell still reports its 2 × 2 size after its parent is gone.
  EXPECT_EQ(QueryGraphSize(cell, &w, &h), 0);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(CloseLibraryHandle(c), 0);  // the generic close serves graphs too

  // DeleteAllGraphs drops every remaining graph, including b.
  EXPECT_EQ(DeleteAllGraphs(0), 0);
  EXPECT_EQ(CountGraphHandles(), 0);
  EXPECT_EQ(QueryGraphSize(b, &w, &h), -1);
}

TEST_F(GraphTable, BadSizesFail) {
  EXPECT_EQ(CreateEmptyGraph(0, 4), -1);
  EXPECT_EQ(CreateDrawableGraph(4, -1, 0), -1);
  EXPECT_EQ(CreateDrawableGraph(40000, 4, 0), -1);
  EXPECT_EQ(CreateSubGraph(0, 0, 1, 1, -1), -1);
  const int g = CreateEmptyGraph(4, 4);
  EXPECT_EQ(CreateSubGraph(4, 0, 2, 2, g), -1);  // wholly outside
  EXPECT_EQ(CreateSubGraph(0, 0, 0, 2, g), -1);
  int w, h;
  // Clipping trace with (x, y, width, height): x from 3 to 8 is cut to 3 to 4, width 1; y from -1
  // to 2 is cut to 0 to 2, height 2.
  const int clipped = CreateSubGraph(3, -1, 5, 3, g);
  ASSERT_GT(clipped, 0);
  QueryGraphSize(clipped, &w, &h);
  EXPECT_EQ(w, 1);
  EXPECT_EQ(h, 2);
}

TEST_F(GraphTable, NewGraphsStartBlackOrTransparent) {
  // Empty graphs and drawable graphs with 0 start opaque black; with 1 they start transparent.
  EXPECT_EQ(ReadPixels(CreateEmptyGraph(2, 1)), (Pixels{0xFF000000u, 0xFF000000u}));
  EXPECT_EQ(ReadPixels(CreateDrawableGraph(2, 1, 0)), (Pixels{0xFF000000u, 0xFF000000u}));
  EXPECT_EQ(ReadPixels(CreateDrawableGraph(2, 1, 1)), (Pixels{0u, 0u}));
}

// Cells view their parent's pixels rather than holding a copy, so re-decoding into the parent's
// handle shows through every cell, even a cell of a cell, and the cells keep drawing after the
// parent is released.
TEST_F(GraphTable, SubGraphsShowTheRedecodedParentAndOutliveIt) {
  const Pixels first{0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u};
  const Pixels second{0xFF0000A1u, 0xFF0000A2u, 0xFF0000A3u, 0xFF0000A4u};
  const std::string firstPng = PngBytes(4, 1, first);
  const std::string secondPng = PngBytes(4, 1, second);
  const int parent =
      CreateGraphFromImageInMemory(firstPng.data(), firstPng.size(), nullptr, 0, 1, 0);
  ASSERT_GT(parent, 0);
  const int left = CreateSubGraph(0, 0, 2, 1, parent);
  const int right = CreateSubGraph(2, 0, 2, 1, parent);
  const int inner = CreateSubGraph(1, 0, 1, 1, right);  // a cell of a cell
  EXPECT_EQ(ReadPixels(right), (Pixels{0xFF000003u, 0xFF000004u}));
  EXPECT_EQ(ReadPixels(inner), (Pixels{0xFF000004u}));

  ASSERT_EQ(RecreateGraphFromImageInMemory(secondPng.data(), secondPng.size(), parent), 0);
  EXPECT_EQ(ReadPixels(left), (Pixels{0xFF0000A1u, 0xFF0000A2u}));
  EXPECT_EQ(ReadPixels(inner), (Pixels{0xFF0000A4u}));

  // Garbage leaves the pixels alone; a sub-graph cannot be re-decoded.
  EXPECT_EQ(RecreateGraphFromImageInMemory("junk", 4, parent), -1);
  EXPECT_EQ(RecreateGraphFromImageInMemory(firstPng.data(), firstPng.size(), left), -1);
  EXPECT_EQ(ReadPixels(left), (Pixels{0xFF0000A1u, 0xFF0000A2u}));

  // Released parent first, as the graphic cache does: the cells still draw.
  EXPECT_EQ(ReleaseLibraryHandle(parent, 0), 0);
  // Drawing the right cell at the origin puts its second pixel at (1,0).
  EXPECT_EQ(DrawGraphAt(0, 0, right, 0), 0);
  EXPECT_EQ(BackPixel(1, 0), 0xFF0000A4u);
  EXPECT_EQ(ReleaseLibraryHandle(left, 0), 0);
  EXPECT_EQ(ReleaseLibraryHandle(right, 0), 0);
  // The innermost cell still reads its pixel with the parent and both sibling cells released.
  EXPECT_EQ(ReadPixels(inner), (Pixels{0xFF0000A4u}));
}

TEST_F(GraphTable, ARedecodedSmallerParentEmptiesTheCellsBeyondIt) {
  const std::string wide = PngBytes(4, 1, Pixels(4, 0xFF112233u));
  const std::string narrow = PngBytes(2, 1, Pixels(2, 0xFF445566u));
  const int parent = CreateGraphFromImageInMemory(wide.data(), wide.size());
  const int right = CreateSubGraph(2, 0, 2, 1, parent);
  // Re-decoding a 2-pixel image shrinks the parent, so the cell at x 2 now lies wholly outside it.
  ASSERT_EQ(RecreateGraphFromImageInMemory(narrow.data(), narrow.size(), parent), 0);
  int w, h;
  QueryGraphSize(parent, &w, &h);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(DrawGraphAt(0, 0, right, 0), -1);  // nothing left to draw
  EXPECT_EQ(ReadPixels(right), Pixels{});
}

TEST_F(GraphTable, ReloadGraphFromFileDecodesIntoTheSameHandle) {
  TempDir dir;
  dir.Write("a.png", PngBytes(1, 1, {0xFF010203u}));
  dir.Write("b.png", PngBytes(1, 1, {0xFF040506u}));
  const int g = LoadGraphFromFile(dir.Text() + "a.png", 0);
  const int cell = CreateSubGraph(0, 0, 1, 1, g);
  // The reload keeps the handle, so its cell follows the new pixels.
  ASSERT_EQ(ReloadGraphFromFile(dir.Text() + "b.png", g, 0), 0);
  EXPECT_EQ(ReadPixels(cell), (Pixels{0xFF040506u}));
  // A missing file returns -1 and leaves the last decoded pixels in place.
  EXPECT_EQ(ReloadGraphFromFile(dir.Text() + "missing.png", g, 0), -1);
  EXPECT_EQ(ReadPixels(g), (Pixels{0xFF040506u}));
}

TEST_F(GraphTable, DeleteAllGraphsKeepsTheBackScreenAndItsTarget) {
  const int g = CreateDrawableGraph(2, 2, 0);
  ASSERT_EQ(SetDrawTarget(g), 0);
  EXPECT_EQ(GetDrawTarget(), g);
  DeleteAllGraphs(0);
  // Deleting every graph moves the draw target back to the back screen, which survives it and
  // cannot be released.
  EXPECT_EQ(GetDrawTarget(), kBackScreen);
  FillBackScreen(0xFF123456u);
  EXPECT_EQ(BackPixel(7, 7), 0xFF123456u);
  // The deleted graph's handle cannot become the target again.
  EXPECT_EQ(SetDrawTarget(g), -1);
  EXPECT_EQ(ReleaseLibraryHandle(kBackScreen, 0), -1);
}

TEST_F(GraphTable, DrawingIntoAReleasedTargetGoesToTheBackScreen) {
  const int target = CreateDrawableGraph(2, 2, 0);
  const int source = MakeGraph(1, 1, {0xFFABCDEFu});
  SetDrawTarget(target);
  ReleaseLibraryHandle(target, 0);
  // A released target does not fail the draw; the pixels land on the back screen instead.
  EXPECT_EQ(DrawGraphAt(0, 0, source, 0), 0);
  EXPECT_EQ(BackPixel(0, 0), 0xFFABCDEFu);
}

TEST_F(GraphTable, CopyDrawTargetToGraphNeedsTheGraphsSize) {
  FillBackScreen(0x00102030u);  // the copy is opaque whatever the alpha
  const int right = CreateDrawableGraph(8, 8, 0);
  const int wrong = CreateEmptyGraph(4, 8);
  // A 4 × 8 graph cannot take an 8 × 8 copy, and it stays black.
  EXPECT_EQ(CopyDrawTargetToGraph(0, 0, 8, 8, wrong, 1), -1);
  EXPECT_EQ(ReadPixels(wrong), Pixels(32, 0xFF000000u));
  EXPECT_EQ(CopyDrawTargetToGraph(1, 0, 9, 8, right), -1);  // runs off the target
  EXPECT_EQ(CopyDrawTargetToGraph(0, 0, 8, 8, right), 0);
  EXPECT_EQ(ReadPixels(right), Pixels(64, 0xFF102030u));
  EXPECT_EQ(CopyDrawTargetToGraph(0, 0, 8, 8, -1), -1);

  // From a graph target into a cell of another graph.
  const int source = MakeGraph(2, 1, {0x80000001u, 0x80000002u});
  // The sheet starts transparent; the copy fills only the cell's half, opaque, with the source's
  // colour bytes kept.
  const int sheet = CreateDrawableGraph(4, 1, 1);
  const int cell = CreateSubGraph(2, 0, 2, 1, sheet);
  SetDrawTarget(source);
  EXPECT_EQ(CopyDrawTargetToGraph(0, 0, 2, 1, cell), 0);
  EXPECT_EQ(ReadPixels(sheet), (Pixels{0u, 0u, 0xFF000001u, 0xFF000002u}));
}

TEST_F(GraphTable, SoftImagesCaptureTheTargetAndBuildGraphs) {
  FillBackScreen(0xFF000000u);
  PixelSpan screen;
  ASSERT_TRUE(GetGraphPixels(kBackScreen, &screen));
  // Row 1 gets pixels whose low byte is their x, so captured positions can be read back from the
  // values.
  for (int x = 0; x < 8; ++x) screen.Row(1)[x] = 0xFF000000u | static_cast<std::uint32_t>(x);
  const int soft = AllocateSoftImage(3, 2);
  ASSERT_GT(soft, 0);
  EXPECT_EQ(KindOfHandle(soft), HandleKind::kSoftImage);
  // The rectangle runs from corner (2,1) to (5,3), 3 × 2 like the soft image; its first row reads
  // x 2 to 4 of row 1, its second row reads the black row 2.
  EXPECT_EQ(CaptureDrawTargetToSoftImage(2, 1, 5, 3, soft), 0);
  const int graph = BuildGraphFromSoftImage(soft);
  EXPECT_EQ(ReadPixels(graph),
            (Pixels{0xFF000002u, 0xFF000003u, 0xFF000004u, 0xFF000000u, 0xFF000000u, 0xFF000000u}));
  // A rectangle starting left of the target keeps (x1, y1) on the image's corner.
  EXPECT_EQ(CaptureDrawTargetToSoftImage(-1, 1, 2, 2, soft), 0);
  // With the corner at x -1, image column 1 lands on screen x 0, low byte 0, and column 2 on x 1.
  EXPECT_EQ(ReadPixels(BuildGraphFromSoftImage(soft))[1], 0xFF000000u);
  EXPECT_EQ(ReadPixels(BuildGraphFromSoftImage(soft))[2], 0xFF000001u);

  // A rectangle wholly outside the target fails.
  EXPECT_EQ(CaptureDrawTargetToSoftImage(8, 8, 9, 9, soft), -1);
  EXPECT_EQ(ReleaseSoftImage(soft), 0);
  EXPECT_EQ(ReleaseSoftImage(soft), -1);
  EXPECT_EQ(BuildGraphFromSoftImage(soft), -1);
  const int other = AllocateSoftImage(1, 1);
  // Deleting every soft image invalidates other too, so capturing into it fails.
  DeleteAllSoftImages();
  EXPECT_EQ(CaptureDrawTargetToSoftImage(0, 0, 1, 1, other), -1);
  EXPECT_EQ(AllocateSoftImage(0, 1), -1);
}

TEST_F(GraphTable, RestoreHandlerIsKeptAndNeverCalled) {
  // The counter is static so the lambda can reach it without a capture.
  static int calls = 0;
  SetGraphicsRestoreHandler([] { ++calls; });
  DeleteAllGraphs(0);
  EXPECT_NE(CurrentGraphicsRestoreHandler(), nullptr);
  EXPECT_EQ(calls, 0);
  // Clearing the handler keeps it from outliving this test.
  SetGraphicsRestoreHandler(nullptr);
}

}  // namespace
}  // namespace zark::test
