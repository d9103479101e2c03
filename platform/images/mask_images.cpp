/*
 * Turns image files read through the file layer into one byte per pixel and keeps them under mask
 * handles. DecodeImage decodes each file, DecodeMask weights each pixel's luminance by its alpha,
 * and the result goes into gMaskImages under an index that only grows. FindMask checks the
 * handle's kind before looking up the index. LoadMaskFromFile registers DeleteMask as the mask
 * closer on its first call.
 */
#include "platform/images/mask_images.h"

#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/files/file_layer.h"
#include "platform/images/image_codecs.h"
#include "platform/system/handles.h"

namespace {

constexpr int kMaxMaskSide = 16384;
// Tighter than the decoder's own limits of 32768 per side and 2^26 pixels.
constexpr std::size_t kMaxMaskPixels = std::size_t{1} << 25;

struct MaskImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> values;
};

std::unordered_map<int, MaskImage> gMaskImages;
// Slot indices only grow, so a deleted mask's handle never names another.
int gNextMaskIndex = 0;

std::optional<MaskImage> DecodeMask(const std::vector<std::uint8_t>& bytes) {
  const std::optional<DecodedImage> image = DecodeImage(bytes.data(), bytes.size());
  if (!image || image->width < 1 || image->height < 1 || image->width > kMaxMaskSide ||
      image->height > kMaxMaskSide ||
      static_cast<std::size_t>(image->width) * image->height > kMaxMaskPixels) {
    return std::nullopt;
  }
  MaskImage mask;
  mask.width = image->width;
  mask.height = image->height;
  mask.values.resize(static_cast<std::size_t>(mask.width) * mask.height);
  for (std::size_t i = 0; i < mask.values.size(); ++i) {
    const std::uint32_t p = image->pixels[i];
    const unsigned luminance =
        (77u * ((p >> 16) & 0xFF) + 150u * ((p >> 8) & 0xFF) + 29u * (p & 0xFF) + 128u) >> 8;
    // For 0x80FFFFFF: L = (256 x 255 + 128) >> 8 = 255, and value = (255 x 128 + 127) / 255 = 128.
    mask.values[i] = static_cast<std::uint8_t>((luminance * (p >> 24) + 127u) / 255u);
  }
  return mask;
}

MaskImage* FindMask(int handle) {
  if (KindOfHandle(handle) != HandleKind::kMask) return nullptr;
  const auto it = gMaskImages.find(IndexOfHandle(handle));
  return it == gMaskImages.end() ? nullptr : &it->second;
}

}  // namespace

int LoadMaskFromFile(const std::string& path) {
  // A mask handle exists only after a load, so registering here is early
  // enough for CloseLibraryHandle.
  static const bool registered = (RegisterHandleCloser(HandleKind::kMask, &DeleteMask), true);
  (void)registered;

  // Once the index passes what a handle can hold, loading fails for good, because indices are
  // never reused.
  if (gNextMaskIndex > kHandleIndexMask) return -1;
  // Through the file layer, so archives serve mask images too.
  const std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFileToMemory(path);
  if (!bytes) return -1;
  std::optional<MaskImage> mask = DecodeMask(*bytes);
  if (!mask) return -1;
  // The index is taken only after a successful decode, so failed loads use up none.
  const int index = gNextMaskIndex++;
  gMaskImages.emplace(index, std::move(*mask));
  return MakeHandle(HandleKind::kMask, index);
}

int QueryMaskSize(int mask, int* width, int* height) {
  const MaskImage* image = FindMask(mask);
  if (image == nullptr) return -1;
  if (width != nullptr) *width = image->width;
  if (height != nullptr) *height = image->height;
  return 0;
}

int DeleteMask(int mask) {
  if (FindMask(mask) == nullptr) return -1;
  gMaskImages.erase(IndexOfHandle(mask));
  return 0;
}

int DeleteAllMasks() {
  gMaskImages.clear();
  return 0;
}

const std::uint8_t* MaskImageValues(int mask, int* width, int* height) {
  const MaskImage* image = FindMask(mask);
  if (image == nullptr) return nullptr;
  *width = image->width;
  *height = image->height;
  // The pointer stays valid until this mask is deleted; adding other masks does not move its
  // values.
  return image->values.data();
}
