// Draws held in a batch and made band by band against the same draws made at
// once: random sequences of every kind of draw and of what must make the held
// draws first (reading the back screen, changing or releasing a graph a held
// draw reads, masked drawing, drawing into a graph), run both ways from the
// same start, must leave the same pixels and read the same values.
#include <functional>
#include <random>

#include "platform/drawing/draw_graph.h"
#include "platform/drawing/shapes.h"
#include "platform/drawing/wrapped_graph.h"
#include "tests/platform/draw_test_support.h"

namespace zark::test {
namespace {

// Wider and taller than a band, so draws cross band edges.
constexpr int kWidth = 300;
constexpr int kHeight = 200;
constexpr int kSourceSize = 40;

using DrawBatch = DrawTest;

Pixels SourcePixels(std::mt19937& random) {
  Pixels p(kSourceSize * kSourceSize);
  for (std::size_t i = 0; i < p.size(); ++i) {
    const std::uint32_t kind = random() % 4;
    const std::uint32_t alpha = kind == 0 ? 0 : (kind == 1 ? random() & 0xFF : 255);
    p[i] = alpha << 24 | (random() & 0x00FFFFFFu);
  }
  return p;
}

// What one run leaves: the back screen, every graph, and what it read on
// the way.
struct RunResult {
  Pixels screen;
  std::vector<Pixels> graphs;
  std::vector<std::uint32_t> reads;
};

RunResult RunSequence(unsigned seed, bool batched) {
  std::mt19937 random(seed);
  SetUpBackScreen(kWidth, kHeight);
  FillBackScreen(0xFF203040u);
  std::vector<int> graphs;
  for (int i = 0; i < 3; ++i)
    graphs.push_back(MakeGraph(kSourceSize, kSourceSize, SourcePixels(random)));
  RunResult result;
  auto coordinate = [&](int range) { return static_cast<int>(random() % (range + 80)) - 40; };
  auto graph = [&] { return graphs[random() % graphs.size()]; };
  auto angle = [&] { return static_cast<double>(random() % 628) / 100.0; };

  const std::vector<std::function<void()>> steps = {
      [&] { DrawGraphAt(coordinate(kWidth), coordinate(kHeight), graph(), random() % 2); },
      [&] {
        // A row of graphs, side by side or with a gap or a step down, an
        // invalid handle among them now and then.
        std::vector<GraphPlace> row;
        int x = coordinate(kWidth);
        const int y = coordinate(kHeight);
        for (int n = 1 + static_cast<int>(random() % 6); n > 0; --n, x += kSourceSize) {
          const int kind = static_cast<int>(random() % 8);
          row.push_back(GraphPlace{kind == 0 ? x + 3 : x, kind == 1 ? y + 5 : y,
                                   kind == 2 ? 12345 : graph()});
        }
        DrawGraphsAt(row.data(), static_cast<int>(row.size()), random() % 2);
      },
      [&] {
        DrawGraphPart(coordinate(kWidth), coordinate(kHeight), random() % 20, random() % 20,
                      1 + random() % 30, 1 + random() % 30, graph(), 1);
      },
      [&] {
        const int x = coordinate(kWidth), y = coordinate(kHeight);
        DrawGraphStretched(x, y, x + 1 + random() % 150, y + 1 + random() % 150, graph(), 1);
      },
      [&] {
        DrawGraphRotatedF(coordinate(kWidth), coordinate(kHeight), 0.3 + (random() % 30) / 10.0,
                          angle(), graph(), 1, random() % 2);
      },
      [&] {
        DrawGraphOnQuad(coordinate(kWidth), coordinate(kHeight), coordinate(kWidth),
                        coordinate(kHeight), coordinate(kWidth), coordinate(kHeight),
                        coordinate(kWidth), coordinate(kHeight), graph(), 1);
      },
      [&] {
        DrawGraphTiled(coordinate(kWidth), coordinate(kHeight), coordinate(kWidth),
                       coordinate(kHeight), random() % 40, random() % 40, graph(),
                       random() % 2 == 0 ? 0.0 : angle(), 1);
      },
      [&] {
        const int x = coordinate(kWidth), y = coordinate(kHeight);
        DrawRectangleShape(x, y, x + random() % 200, y + random() % 150, random() & 0xFFFFFFu,
                           random() % 4 != 0);
      },
      [&] {
        DrawEllipse(coordinate(kWidth), coordinate(kHeight), 1 + random() % 60, 1 + random() % 60,
                    random() & 0xFFFFFFu, 1);
      },
      [&] { EraseDrawTarget(); },
      [&] {
        const int modes[] = {0, 1, 2, 3, 4, 10, 11};
        SetBlendModeForDrawing(modes[random() % 7], random() % 4 == 0 ? 255 : random() & 0xFF);
      },
      [&] {
        if (random() % 3 == 0) {
          SetDrawBrightnessRgb(255, 255, 255);
        } else {
          SetDrawBrightnessRgb(random() & 0xFF, random() & 0xFF, random() & 0xFF);
        }
      },
      [&] { SetTextureSampling(random() % 2); },
      [&] {
        // Drawing into a graph a held draw reads.
        const int target = graph();
        SetDrawTarget(target);
        DrawRectangleShape(random() % 20, random() % 20, 20 + random() % 20, 20 + random() % 20,
                           random() & 0xFFFFFFu, 1);
        SetDrawTarget(kBackScreen);
      },
      [&] {
        // Changing a graph's pixels in place.
        PixelSpan span;
        if (GetGraphPixels(graph(), &span)) span.Row(random() % kSourceSize)[0] = random();
      },
      [&] {
        // Releasing a graph a held draw reads, and making a new one.
        const std::size_t i = random() % graphs.size();
        ReleaseLibraryHandle(graphs[i]);
        graphs[i] = MakeGraph(kSourceSize, kSourceSize, SourcePixels(random));
      },
      [&] { result.reads.push_back(BackPixel(random() % kWidth, random() % kHeight)); },
      [&] {
        // Copying a part of the back screen into a graph.
        const int x = random() % (kWidth - kSourceSize), y = random() % (kHeight - kSourceSize);
        CopyDrawTargetToGraph(x, y, x + kSourceSize, y + kSourceSize, graph());
      },
      [&] {
        if (random() % 2 == 0) {
          SetUpMaskScreen();
          DrawRectangleShape(0, 0, 1, 1, 0, 1);
          PaintMaskScreen(0);
          EnableMaskScreen(1);
        } else {
          EnableMaskScreen(0);
        }
      },
  };
  SetMaskScreenSize(kWidth, kHeight);
  if (batched) BeginDrawBatch();
  for (int i = 0; i < 120; ++i) {
    steps[random() % steps.size()]();
    // A batch may end and a new one begin at any point.
    if (batched && i % 37 == 36) {
      EndDrawBatch();
      BeginDrawBatch();
    }
  }
  if (batched) EndDrawBatch();
  result.screen = ReadPixels(kBackScreen);
  for (int g : graphs) result.graphs.push_back(ReadPixels(g));
  return result;
}

TEST_F(DrawBatch, BatchedDrawsLeaveThePixelsOfDrawsMadeAtOnce) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SetUp();
    const RunResult atOnce = RunSequence(seed, false);
    SetUp();
    const RunResult batched = RunSequence(seed, true);
    ASSERT_EQ(atOnce.reads, batched.reads) << "seed " << seed;
    ASSERT_EQ(atOnce.graphs, batched.graphs) << "seed " << seed;
    ASSERT_EQ(atOnce.screen, batched.screen) << "seed " << seed;
  }
}

// A wide draw (a distant view, a clear) under a grid of small copies, as a
// map frame draws: the batch makes the wide draw only where no later copy
// overwrites it. Grids with holes, copies that blend (transparent pixels,
// the transparency flag, a blend mode, a brightness), offsets across the
// bands' edges, and wide draws that blend or come between the copies, each
// against the same draws made at once; the copies one by one, and each row
// of them in one call.
TEST_F(DrawBatch, WideDrawsUnderOverwritingCopiesLeaveThePixelsOfDrawsMadeAtOnce) {
  constexpr int kTile = 32;
  struct Case {
    bool clearFirst;
    int wideMode;    // blend mode of the first wide draw
    int wideTrans;   // its transparency flag
    int holeEvery;   // every n-th cell left empty (0: none)
    int blendEvery;  // every n-th cell drawn from the transparent tile (0: none)
    int offsetX, offsetY;
    bool wideBetween;   // a second wide draw after the first rows of copies
    bool dimmedCopies;  // the copies under a brightness
  };
  const Case cases[] = {
      {false, 0, 0, 0, 0, 0, 0, false, false},    {true, 0, 0, 0, 0, -5, -17, false, false},
      {true, 0, 0, 7, 0, -13, -30, false, false}, {false, 0, 1, 3, 5, -1, -9, false, false},
      {false, 1, 1, 4, 0, -31, -1, true, false},  {true, 2, 1, 0, 3, -20, -20, true, true},
      {true, 0, 0, 2, 0, -8, -63, false, true},   {false, 0, 0, 5, 2, -16, -40, true, false},
  };
  for (const Case& c : cases) {
    for (bool asRows : {false, true}) {
      Pixels screens[2];
      for (int way = 0; way < 2; ++way) {
        SetUp();
        SetUpBackScreen(kWidth, kHeight);
        FillBackScreen(0xFF203040u);
        std::mt19937 random(7);
        Pixels view(static_cast<std::size_t>(kWidth + 40) * (kHeight + 40));
        for (std::uint32_t& p : view) p = 0xFF000000u | (random() & 0xFFFFFFu);
        Pixels seeThrough = view;
        for (std::uint32_t& p : seeThrough)
          p = (random() % 3 == 0 ? 0x80u << 24 : 0u) | (p & 0xFFFFFFu);
        const int wide = MakeGraph(kWidth + 40, kHeight + 40, view);
        const int wideBlend = MakeGraph(kWidth + 40, kHeight + 40, seeThrough);
        Pixels solid(kTile * kTile), holed(kTile * kTile);
        for (std::size_t i = 0; i < solid.size(); ++i) {
          solid[i] = 0xFF000000u | (random() & 0xFFFFFFu);
          holed[i] =
              (i % 5 == 0 ? 0u : (i % 3 == 0 ? 0x60u : 0xFFu)) << 24 | (random() & 0xFFFFFFu);
        }
        const int solidTile = MakeGraph(kTile, kTile, solid);
        const int holedTile = MakeGraph(kTile, kTile, holed);
        if (way == 1) BeginDrawBatch();
        if (c.clearFirst) EraseDrawTarget();
        SetBlendModeForDrawing(c.wideMode, 200);
        DrawGraphAt(-20, -20, c.wideTrans != 0 ? wideBlend : wide, c.wideTrans);
        SetBlendModeForDrawing(0, 255);
        if (c.dimmedCopies) SetDrawBrightnessRgb(200, 255, 90);
        int cell = 0;
        for (int y = c.offsetY; y < kHeight; y += kTile) {
          if (c.wideBetween && y >= c.offsetY + 2 * kTile && y < c.offsetY + 3 * kTile) {
            SetBlendModeForDrawing(1, 128);
            DrawGraphAt(-3, -7, wideBlend, 1);
            SetBlendModeForDrawing(0, 255);
          }
          std::vector<GraphPlace> row;
          for (int x = c.offsetX; x < kWidth; x += kTile, ++cell) {
            if (c.holeEvery != 0 && cell % c.holeEvery == 0) continue;
            const bool blends = c.blendEvery != 0 && cell % c.blendEvery == 0;
            if (asRows && way == 1) {
              row.push_back(GraphPlace{x, y, blends ? holedTile : solidTile});
            } else {
              DrawGraphAt(x, y, blends ? holedTile : solidTile, 1);
            }
          }
          DrawGraphsAt(row.data(), static_cast<int>(row.size()), 1);
        }
        SetDrawBrightnessRgb(255, 255, 255);
        if (way == 1) EndDrawBatch();
        screens[way] = ReadPixels(kBackScreen);
      }
      EXPECT_TRUE(screens[0] == screens[1])
          << "clear " << c.clearFirst << " mode " << c.wideMode << " holes " << c.holeEvery
          << " blends " << c.blendEvery << " at " << c.offsetX << "," << c.offsetY << " rows "
          << asRows;
    }
  }
}

// A wide draw under a wrapped draw whose blocks are copied, blended or
// skipped, as a distant view under a map's kept tiles: made only where no
// opaque block lies over it, whether the wrapped draw covers the screen or a
// box within it, across the bands' edges, with and without an overwriting
// copy after it; against the same draws made at once.
TEST_F(DrawBatch, WideDrawsUnderAWrappedDrawLeaveThePixelsOfDrawsMadeAtOnce) {
  constexpr int kBlock = 16;
  struct Case {
    int x1, y1, x2, y2;  // the wrapped draw's box
    int offsetX, offsetY;
    int wideMode, wideTrans;
    int copyAfter;  // an opaque copy over part of both afterwards: 0 none,
                    // 1 as narrow as a character, 2 wider
    bool split;     // the wide draw made as an upper and a lower part
  };
  const Case cases[] = {
      {0, 0, kWidth, kHeight, 0, 0, 0, 0, 0, false},
      {40, 30, 250, 150, 5, -7, 0, 0, 0, false},
      {-10, 70, 120, 300, 33, 17, 1, 1, 0, false},
      {100, -5, 400, 90, -3, 100, 2, 1, 0, false},
      {0, 60, kWidth, 130, 0, 3, 0, 0, 0, false},
      {40, 30, 250, 150, 5, -7, 0, 0, 1, false},
      {40, 30, 250, 150, 5, -7, 0, 0, 2, false},
      {0, 0, kWidth, kHeight, 70, 40, 0, 1, 2, false},
      {0, 0, kWidth, kHeight, 9, 21, 0, 0, 1, true},
      {20, 80, 280, 170, 9, 21, 0, 0, 2, true},
  };

  for (const Case& c : cases) {
    Pixels screens[2];
    for (int way = 0; way < 2; ++way) {
      SetUp();
      SetUpBackScreen(kWidth, kHeight);
      FillBackScreen(0xFF203040u);
      std::mt19937 random(11);
      Pixels view(static_cast<std::size_t>(kWidth + 40) * (kHeight + 40));
      for (std::uint32_t& p : view) {
        p = (random() % 3 == 0 ? 0x80u : 0xFFu) << 24 | (random() & 0xFFFFFFu);
      }
      const int wide = MakeGraph(kWidth + 40, kHeight + 40, view);
      Pixels kept(4 * kBlock * 3 * kBlock);
      for (std::uint32_t& p : kept) p = (random() % 4 == 0 ? 0x40u : 0xFFu) << 24 | random();
      const int keptGraph = MakeGraph(4 * kBlock, 3 * kBlock, kept);
      std::vector<std::uint8_t> kinds(12);
      for (std::uint8_t& kind : kinds) kind = static_cast<std::uint8_t>(random() % 3);
      const int narrow = MakeGraph(40, 40, Pixels(1600, 0xFF10C020u));
      const int wider = MakeGraph(100, 40, Pixels(4000, 0xFF2010C0u));
      if (way == 1) BeginDrawBatch();
      SetBlendModeForDrawing(c.wideMode, 200);
      if (c.split) {
        DrawGraphPart(-20, -20, 0, 0, kWidth + 40, 120, wide, c.wideTrans);
        DrawGraphPart(-20, 100, 0, 120, kWidth + 40, kHeight - 80, wide, c.wideTrans);
      } else {
        DrawGraphAt(-20, -20, wide, c.wideTrans);
      }
      SetBlendModeForDrawing(0, 255);
      DrawGraphWrapped(c.x1, c.y1, c.x2, c.y2, c.offsetX, c.offsetY, keptGraph, kinds, kBlock);
      if (c.copyAfter != 0) DrawGraphAt(c.x1 + 7, c.y1 + 50, c.copyAfter == 1 ? narrow : wider, 0);
      if (way == 1) EndDrawBatch();
      screens[way] = ReadPixels(kBackScreen);
    }
    EXPECT_TRUE(screens[0] == screens[1])
        << "box " << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2 << " offset " << c.offsetX
        << "," << c.offsetY << " copy after " << c.copyAfter;
  }
}

TEST_F(DrawBatch, HeldDrawsAreMadeBeforeTheBackScreenIsRead) {
  SetUpBackScreen(kWidth, kHeight);
  const int graph = MakeGraph(2, 2, Pixels(4, 0xFF00FF00u));
  BeginDrawBatch();
  EraseDrawTarget();
  DrawGraphStretched(100, 150, 120, 170, graph, 1);
  // Held until now; a read makes them.
  EXPECT_EQ(BackPixel(110, 160), 0xFF00FF00u);
  EXPECT_EQ(BackPixel(10, 10), 0xFF000000u);
  DrawGraphAt(10, 10, graph, 0);
  EndDrawBatch();
  EXPECT_EQ(BackPixel(10, 10), 0xFF00FF00u);
}

}  // namespace
}  // namespace zark::test
