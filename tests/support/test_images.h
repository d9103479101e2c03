// Images for tests: PNG files written through the platform's own writer, and
// pixels read back from graphs and the back screen.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

namespace zark::test {

// Writes a width x height PNG whose pixel (x, y) has the colour colour(x, y)
// (0xRRGGBB), creating the parent folders. false when it cannot be written.
bool WritePng(const std::filesystem::path& path, int width, int height,
              const std::function<std::uint32_t(int x, int y)>& colour);

// The same with one colour everywhere.
bool WriteSolidPng(const std::filesystem::path& path, int width, int height, std::uint32_t colour);

// The colour (0xRRGGBB) of pixel (x, y) of a graph or sub-graph, or of the
// back screen for -2; 0xFF000000 when the graph is invalid or the pixel lies
// outside it.
std::uint32_t PixelColour(int graph, int x, int y);

// Whether `graph` is a live graph: false once it was released.
bool IsValidGraph(int graph);

}  // namespace zark::test
