// Shared helpers of the drawing tests: a fresh back screen and draw state per
// test, graphs filled from pixel lists, and pixel read-back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/drawing/back_screen.h"
#include "platform/drawing/compositor_vector.h"
#include "platform/drawing/draw_state.h"
#include "platform/drawing/draw_target.h"
#include "platform/drawing/mask_screen.h"
#include "platform/images/graph_pixels.h"
#include "platform/images/graphs.h"
#include "platform/images/soft_images.h"

namespace zark::test {

using Pixels = std::vector<std::uint32_t>;

// Opaque black, as a pixel of a graph or the back screen.
inline constexpr std::uint32_t kBlack = 0xFF000000u;

inline void SetUpBackScreen(int width, int height) { BackScreen().Resize(width, height); }

// A graph with an alpha channel holding `pixels` (row by row).
inline int MakeGraph(int width, int height, const Pixels& pixels) {
  const int graph = CreateDrawableGraph(width, height, 1);
  PixelSpan span;
  if (!GetGraphPixels(graph, &span)) return -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      span.Row(y)[x] = pixels[static_cast<std::size_t>(y) * width + x];
  }
  return graph;
}

// The pixels of a graph, or of the back screen for -2.
inline Pixels ReadPixels(int graph) {
  PixelSpan span;
  if (!GetGraphPixels(graph, &span)) return {};
  Pixels out;
  for (int y = 0; y < span.height; ++y)
    out.insert(out.end(), span.Row(y), span.Row(y) + span.width);
  return out;
}

inline void FillBackScreen(std::uint32_t argb) {
  PixelSpan span;
  if (!GetGraphPixels(kBackScreen, &span)) return;
  for (int y = 0; y < span.height; ++y) std::fill_n(span.Row(y), span.width, argb);
}

inline std::uint32_t BackPixel(int x, int y) {
  PixelSpan span;
  if (!GetGraphPixels(kBackScreen, &span)) return 0;
  return span.Row(y)[x];
}

// Every test starts from an 8 x 8 black back screen and the neutral state.
class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeleteAllGraphs(0);
    DeleteAllSoftImages();
    SetUpBackScreen(8, 8);
    SetDrawTarget(kBackScreen);
    SetBlendModeForDrawing(0, 255);
    SetDrawBrightnessRgb(255, 255, 255);
    SetTextureSampling(0);
    SetPlainDrawPathsForTesting(false);
    SetWideVectorsForTesting(true);
    EnableMaskScreen(0);
    ReleaseMaskScreen();
  }
  void TearDown() override {
    SetUp();
    BackScreen().Release();
  }
};

}  // namespace zark::test
