/*
 * Loads PNG images as 8-bit masks, keeps them in a table keyed by slot index and hands out kMask
 * handles for them. Each pixel's value is its luminance scaled by its alpha, so opaque white gives
 * 255 and black or transparent gives 0. FindMask checks a handle's kind before the lookup, so a
 * handle of another kind, or one whose mask was deleted, gives -1 or nullptr in every call.
 */
#include "platform/mask_images.h"

#include <png.h>

#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/file_layer.h"
#include "platform/handles.h"

namespace {

// Both limits are checked from the header before any pixel buffer is allocated; a 16384x16384
// image fits the side limit but, at 2^28 pixels, fails the 2^25 total.
constexpr png_uint_32 kMaxMaskSide = 16384;
constexpr std::size_t kMaxMaskPixels = std::size_t{1} << 25;

struct MaskImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> values;
};

std::unordered_map<int, MaskImage> gMaskImages;
// Slot indices only grow, so a deleted mask's handle never names another.
int gNextMaskIndex = 0;

std::optional<MaskImage> DecodePngMask(const std::vector<std::uint8_t>& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  if (image.width == 0 || image.height == 0 || image.width > kMaxMaskSide ||
      image.height > kMaxMaskSide ||
      static_cast<std::size_t>(image.width) * image.height > kMaxMaskPixels) {
    png_image_free(&image);
    return std::nullopt;
  }
  // Set after the header is read so that PNG_IMAGE_SIZE sizes the buffer at four bytes a pixel,
  // whatever the file's own format.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  MaskImage mask;
  mask.width = static_cast<int>(image.width);
  mask.height = static_cast<int>(image.height);
  mask.values.resize(static_cast<std::size_t>(mask.width) * mask.height);
  for (std::size_t i = 0; i < mask.values.size(); ++i) {
    const std::uint8_t* p = &rgba[i * 4];
    // The weights sum to 256, so the shift divides by 256 and the +128 rounds; opaque white gives
    // (256*255+128)>>8 = 255.
    const unsigned luminance = (77u * p[0] + 150u * p[1] + 29u * p[2] + 128u) >> 8;
    // Scales by alpha with rounding: white at alpha 128 gives (255*128+127)/255 = 128.
    mask.values[i] = static_cast<std::uint8_t>((luminance * p[3] + 127u) / 255u);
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

  // Indices are never reused, so once the next one passes kHandleIndexMask every later load fails.
  if (gNextMaskIndex > kHandleIndexMask) return -1;
  // Through the file layer, so archives serve mask images too.
  const std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFileToMemory(path);
  if (!bytes) return -1;
  std::optional<MaskImage> mask = DecodePngMask(*bytes);
  if (!mask) return -1;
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

// gNextMaskIndex is left as it is, so handles from before the clear still find nothing.
int DeleteAllMasks() {
  gMaskImages.clear();
  return 0;
}

// The pointer stays valid until this mask is erased; unlike QueryMaskSize, width and height must
// not be null.
const std::uint8_t* MaskImageValues(int mask, int* width, int* height) {
  const MaskImage* image = FindMask(mask);
  if (image == nullptr) return nullptr;
  *width = image->width;
  *height = image->height;
  return image->values.data();
}
