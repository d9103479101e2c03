// Gaussian blur as two separable fixed-point passes (formulas in
// graph_filters.h). Whole numbers keep the result the same on every machine.
// Loops over 16-bit values are written for the vectoriser, which GCC runs
// only from -O3 unless asked; it halves the time of a full-screen blur.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("tree-loop-vectorize")
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/images/graph_filters.h"

namespace {

// Weights fit in 15 bits and intermediate values in 15 bits, so every
// product is a 16 × 16 → 32-bit multiply.
constexpr int kWeightOne = 32768;

// Weights for offsets −R..R, or empty when the blur would change nothing.
std::vector<std::uint16_t> MakeBlurWeights(int taps, int strength) {
  const double sigma = strength / 100.0;
  const int radius = std::min(taps, static_cast<int>(std::ceil(3.0 * sigma)));
  if (radius <= 0) return {};
  std::vector<double> gauss(radius + 1);
  double sum = 0.0;
  for (int i = 0; i <= radius; ++i) {
    gauss[i] = std::exp(-(static_cast<double>(i) * i) / (2.0 * sigma * sigma));
    sum += i == 0 ? gauss[i] : 2.0 * gauss[i];
  }
  std::vector<std::uint16_t> weights(2 * radius + 1);
  int sides = 0;
  for (int i = 1; i <= radius; ++i) {
    const auto w = static_cast<std::uint16_t>(std::lround(kWeightOne * gauss[i] / sum));
    weights[radius - i] = weights[radius + i] = w;
    sides += 2 * w;
  }
  if (sides == 0) return {};
  weights[radius] = static_cast<std::uint16_t>(kWeightOne - sides);
  return weights;
}

std::uint16_t Premultiply(std::uint32_t channel, std::uint32_t alpha) {
  return static_cast<std::uint16_t>((channel * alpha + 127) / 255);
}

std::uint32_t Unpremultiply(std::uint32_t value, std::uint32_t alpha) {
  return std::min<std::uint32_t>(255, (value * 255 + alpha / 2) / alpha);
}

// sum[j] = Σk weights[k] × source(k)[j] over sum.size() values. The kernel
// is symmetric, so each pair of taps shares one multiply; a pair's sum fits
// in 16 bits (2 × 32640) and its product with a side weight (below 16384)
// in 31.
template <typename Source>
void AccumulateWeighted(const std::vector<std::uint16_t>& weights, Source source,
                        std::vector<std::uint32_t>& sum) {
  const std::size_t count = sum.size();
  const std::size_t radius = weights.size() / 2;
  std::uint32_t* __restrict out = sum.data();
  const std::uint16_t centre = weights[radius];
  const std::uint16_t* __restrict middle = source(radius);
  for (std::size_t j = 0; j < count; ++j) out[j] = static_cast<std::uint32_t>(centre * middle[j]);
  for (std::size_t k = 0; k < radius; ++k) {
    const std::uint16_t w = weights[k];
    const std::uint16_t* __restrict before = source(k);
    const std::uint16_t* __restrict after = source(2 * radius - k);
    for (std::size_t j = 0; j < count; ++j) {
      const auto pair = static_cast<std::uint16_t>(before[j] + after[j]);
      out[j] += static_cast<std::uint32_t>(w * pair);
    }
  }
}

}  // namespace

int BlurPixels(const PixelSpan& pixels, int taps, int strength) {
  if (pixels.Empty() || (taps != 8 && taps != 16 && taps != 32)) return -1;
  if (strength <= 0) return 0;
  const std::vector<std::uint16_t> weights = MakeBlurWeights(taps, strength);
  if (weights.empty()) return 0;
  const int radius = static_cast<int>(weights.size() / 2);
  const int width = pixels.width;
  const int height = pixels.height;
  const std::size_t rowValues = static_cast<std::size_t>(width) * 4;

  // Horizontal pass: premultiplied channels (the order of the four bytes in
  // the native word does not matter, all are treated alike) into values with
  // 7 fractional bits (at most 255 × 128 = 32640).
  std::vector<std::uint16_t> across(rowValues * height);
  std::vector<std::uint16_t> padded((static_cast<std::size_t>(width) + 2 * radius) * 4);
  std::vector<std::uint32_t> sum(rowValues);
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* row = pixels.Row(y);
    for (int x = -radius; x < width + radius; ++x) {
      const std::uint32_t p = row[std::clamp(x, 0, width - 1)];
      const std::uint32_t a = p >> 24;
      std::uint16_t* out = &padded[static_cast<std::size_t>(x + radius) * 4];
      out[0] = Premultiply(p & 0xFF, a);
      out[1] = Premultiply((p >> 8) & 0xFF, a);
      out[2] = Premultiply((p >> 16) & 0xFF, a);
      out[3] = static_cast<std::uint16_t>(a);
    }
    AccumulateWeighted(
        weights, [&](std::size_t k) { return &padded[k * 4]; }, sum);
    std::uint16_t* out = &across[rowValues * y];
    for (std::size_t j = 0; j < rowValues; ++j) {
      out[j] = static_cast<std::uint16_t>((sum[j] + 128) >> 8);
    }
  }

  // Vertical pass, row by row so that every inner loop runs along memory;
  // the sums carry 15 + 7 fractional bits.
  constexpr std::uint32_t kHalf = 1u << 21;
  for (int y = 0; y < height; ++y) {
    AccumulateWeighted(
        weights,
        [&](std::size_t k) {
          const int source = std::clamp(y + static_cast<int>(k) - radius, 0, height - 1);
          return &across[rowValues * source];
        },
        sum);
    std::uint32_t* row = pixels.Row(y);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t* s = &sum[static_cast<std::size_t>(x) * 4];
      const std::uint32_t a = (s[3] + kHalf) >> 22;
      if (a == 0) {
        row[x] = 0;
        continue;
      }
      std::uint32_t b = (s[0] + kHalf) >> 22;
      std::uint32_t g = (s[1] + kHalf) >> 22;
      std::uint32_t r = (s[2] + kHalf) >> 22;
      if (a != 255) {
        b = Unpremultiply(b, a);
        g = Unpremultiply(g, a);
        r = Unpremultiply(r, a);
      }
      row[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  return 0;
}
