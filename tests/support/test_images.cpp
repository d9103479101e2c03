/*
 * Writes PNG fixtures by filling a drawable graph's pixels and saving them through the platform's
 * PNG writer, and reads pixel colours and liveness back from graphs.
 */
#include "tests/support/test_images.h"

#include "platform/images/graph_pixels.h"
#include "platform/images/graphs.h"
#include "platform/images/screenshots.h"

namespace zark::test {

bool WritePng(const std::filesystem::path& path, int width, int height,
              const std::function<std::uint32_t(int x, int y)>& colour) {
  std::error_code error;
  // An error here is not reported on its own; only the save's result decides the return value.
  std::filesystem::create_directories(path.parent_path(), error);
  const int graph = CreateDrawableGraph(width, height, 0);
  PixelSpan pixels;
  if (!GetGraphPixels(graph, &pixels)) return false;
  for (int y = 0; y < height; ++y) {
    // The colour's top byte is dropped and alpha is forced to opaque, so 0x12345678 is stored as
    // 0xFF345678.
    for (int x = 0; x < width; ++x) pixels.Row(y)[x] = 0xFF000000u | (colour(x, y) & 0xFFFFFFu);
  }
  const int written = SaveGraphAreaAsPng(graph, 0, 0, width, height, path.string(), 1);
  (void)ReleaseLibraryHandle(graph);
  return written == 0;
}

bool WriteSolidPng(const std::filesystem::path& path, int width, int height, std::uint32_t colour) {
  return WritePng(path, width, height, [colour](int, int) { return colour; });
}

std::uint32_t PixelColour(int graph, int x, int y) {
  PixelSpan pixels;
  if (!GetGraphPixels(graph, &pixels) || x < 0 || y < 0 || x >= pixels.width ||
      y >= pixels.height) {
    // Masked colours always stay below 0x01000000, so this value can never match a real pixel.
    return 0xFF000000u;
  }
  return pixels.Row(y)[x] & 0xFFFFFFu;
}

bool IsValidGraph(int graph) {
  int width = 0;
  int height = 0;
  return QueryGraphSize(graph, &width, &height) == 0;
}

}  // namespace zark::test
