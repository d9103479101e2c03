#include "platform/images/image_codecs.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

bool IsDecodableImageSize(long long width, long long height) {
  return width > 0 && height > 0 && width <= 32768 && height <= 32768 &&
         width * height <= (1LL << 26);
}

namespace {

// The images decoded last, with the bytes they came from: a game decodes the
// same sheets again on every load and map change, and equal bytes decode to
// the same image, so a copy of the kept one serves. Images of up to
// kLargestKeptPixels, kKeptImages of them, the least recently used replaced.
constexpr std::size_t kKeptImages = 8;
constexpr std::size_t kLargestKeptPixels = 1u << 19;

struct KeptImage {
  std::vector<std::uint8_t> bytes;
  DecodedImage image;
  std::uint64_t lastUse = 0;
};

std::mutex gKeptMutex;
std::vector<KeptImage> gKept;
std::uint64_t gKeptUses = 0;

std::optional<DecodedImage> FindKept(const std::uint8_t* bytes, std::size_t size) {
  std::lock_guard lock(gKeptMutex);
  for (KeptImage& kept : gKept) {
    if (kept.bytes.size() == size && std::memcmp(kept.bytes.data(), bytes, size) == 0) {
      kept.lastUse = ++gKeptUses;
      return kept.image;
    }
  }
  return std::nullopt;
}

void Keep(const std::uint8_t* bytes, std::size_t size, const DecodedImage& image) {
  if (image.pixels.size() > kLargestKeptPixels) return;
  std::lock_guard lock(gKeptMutex);
  KeptImage* slot = nullptr;
  if (gKept.size() < kKeptImages) {
    slot = &gKept.emplace_back();
  } else {
    slot = &*std::min_element(
        gKept.begin(), gKept.end(),
        [](const KeptImage& a, const KeptImage& b) { return a.lastUse < b.lastUse; });
  }
  slot->bytes.assign(bytes, bytes + size);
  slot->image = image;
  slot->lastUse = ++gKeptUses;
}

}  // namespace

std::optional<DecodedImage> DecodeImageAfresh(const std::uint8_t* bytes, std::size_t size) {
  if (bytes == nullptr || size < 4) return std::nullopt;
  if (bytes[0] == 0x89 && bytes[1] == 'P') return DecodePng(bytes, size);
  if (bytes[0] == 0xFF && bytes[1] == 0xD8) return DecodeJpeg(bytes, size);
  if (bytes[0] == 'B' && bytes[1] == 'M') return DecodeBmp(bytes, size);
  return std::nullopt;
}

std::optional<DecodedImage> DecodeImage(const std::uint8_t* bytes, std::size_t size) {
  if (bytes == nullptr || size < 4) return std::nullopt;
  // An image within the size limits can still be more than the memory left:
  // it is refused like a damaged one, which its caller reports, rather than
  // ending the game.
  try {
    if (std::optional<DecodedImage> kept = FindKept(bytes, size)) return kept;
    std::optional<DecodedImage> image = DecodeImageAfresh(bytes, size);
    if (image) Keep(bytes, size, *image);
    return image;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}
