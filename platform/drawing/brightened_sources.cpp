#include "platform/drawing/brightened_sources.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/drawing/back_screen.h"
#include "platform/images/graph_store.h"

namespace {

// Copies of stores up to this many pixels are made, and the copies kept take
// up to this many pixels together: a few tile and character sheets.
constexpr std::size_t kLargestStore = 2u << 20;
constexpr std::size_t kKeptPixels = 8u << 20;
constexpr std::size_t kEntries = 16;

struct Brightened {
  const PixelStore* store = nullptr;
  std::uint64_t version = 0;  // of the store, when the copy was asked for
  blend::Brightness brightness;
  long long asked = 0;  // pixels drawn under it before the copy was made
  std::vector<std::uint32_t> pixels;
  std::uint64_t lastUse = 0;
};

std::vector<Brightened> gEntries;
std::uint64_t gUses = 0;

bool SameBrightness(const blend::Brightness& a, const blend::Brightness& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

std::size_t KeptPixels() {
  std::size_t total = 0;
  for (const Brightened& e : gEntries) total += e.pixels.size();
  return total;
}

// Frees a copy's pixels; a held draw may still read them, so those are made
// first.
void Drop(Brightened& e) {
  if (e.pixels.empty()) return;
  SettleDrawBatch();
  std::vector<std::uint32_t>().swap(e.pixels);
}

Brightened& LeastUsed() {
  return *std::min_element(
      gEntries.begin(), gEntries.end(),
      [](const Brightened& a, const Brightened& b) { return a.lastUse < b.lastUse; });
}

// The entry for the store under `brightness`, made (in place of the least
// used one) when there is none.
Brightened& EntryFor(const PixelStore& store, const blend::Brightness& brightness) {
  // A version is never given to two different contents, so a matching
  // version means the store's pixels are the ones copied.
  auto matches = [&](const Brightened& e) {
    return e.store == &store && e.version == store.version &&
           SameBrightness(e.brightness, brightness);
  };
  // Draws come in runs from one sheet: the entry found last is asked first.
  static std::size_t last = 0;
  if (last < gEntries.size() && matches(gEntries[last])) return gEntries[last];
  for (std::size_t i = 0; i < gEntries.size(); ++i) {
    if (matches(gEntries[i])) {
      last = i;
      return gEntries[i];
    }
  }
  Brightened* e = nullptr;
  if (gEntries.size() < kEntries) {
    e = &gEntries.emplace_back();
  } else {
    e = &LeastUsed();
    Drop(*e);
  }
  e->store = &store;
  e->version = store.version;
  e->brightness = brightness;
  e->asked = 0;
  last = static_cast<std::size_t>(e - gEntries.data());
  return *e;
}

void MakeCopy(Brightened& e, const PixelStore& store) {
  // Room first: the least used copies go until this one fits.
  while (KeptPixels() + store.pixels.size() > kKeptPixels) {
    Brightened* victim = nullptr;
    for (Brightened& other : gEntries) {
      if (&other != &e && !other.pixels.empty() &&
          (victim == nullptr || other.lastUse < victim->lastUse)) {
        victim = &other;
      }
    }
    if (victim == nullptr) return;
    Drop(*victim);
    victim->asked = 0;
  }
  e.pixels.resize(store.pixels.size());
  for (std::size_t i = 0; i < store.pixels.size(); ++i) {
    e.pixels[i] = blend::ApplyBrightness(store.pixels[i], e.brightness);
  }
}

}  // namespace

bool UseBrightenedSource(SourceImage& source, const blend::Brightness& brightness,
                         long long drawnPixels) {
  if (brightness.IsWhite() || source.store == nullptr) return false;
  const auto& store = *static_cast<const PixelStore*>(source.store);
  const std::uint32_t* first = store.pixels.data();
  const std::size_t size = store.pixels.size();
  // Only a span that lies in its store (not a copy read for a draw into
  // itself) can be moved onto the store's copy.
  if (size == 0 || size > kLargestStore || source.span.pixels < first ||
      source.span.pixels >= first + size || source.span.stride != store.width) {
    return false;
  }
  Brightened& e = EntryFor(store, brightness);
  e.lastUse = ++gUses;
  if (e.pixels.empty()) {
    e.asked += drawnPixels;
    if (e.asked < static_cast<long long>(size)) return false;
    MakeCopy(e, store);
    if (e.pixels.empty()) return false;
  }
  source.span.pixels = e.pixels.data() + (source.span.pixels - first);
  return true;
}

void ForgetBrightenedSources() {
  SettleDrawBatch();
  std::vector<Brightened>().swap(gEntries);
}
