#include "platform/mask_images.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/handles.h"

namespace {

constexpr png_uint_32 kMaxMaskSide = 16384;
constexpr std::size_t kMaxMaskPixels = std::size_t{1} << 25;
constexpr long kMaxMaskFileBytes = 256L << 20;

struct MaskImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> values;
};

std::unordered_map<int, MaskImage> gMaskImages;
// Slot indices only grow, so a deleted mask's handle never names another.
int gNextMaskIndex = 0;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Plain stdio until mask files come through the file layer.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return std::nullopt;
  const long size = std::ftell(file.get());
  if (size <= 0 || size > kMaxMaskFileBytes || std::fseek(file.get(), 0, SEEK_SET) != 0) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return std::nullopt;
  return bytes;
}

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
    const unsigned luminance = (77u * p[0] + 150u * p[1] + 29u * p[2] + 128u) >> 8;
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
  if (gNextMaskIndex > kHandleIndexMask) return -1;
  const std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(path);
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

int DeleteAllMasks() {
  gMaskImages.clear();
  return 0;
}

const std::uint8_t* MaskImageValues(int mask, int* width, int* height) {
  const MaskImage* image = FindMask(mask);
  if (image == nullptr) return nullptr;
  *width = image->width;
  *height = image->height;
  return image->values.data();
}
