#include "platform/images/image_codecs.h"

bool IsDecodableImageSize(long long width, long long height) {
  return width > 0 && height > 0 && width <= 32768 && height <= 32768 &&
         width * height <= (1LL << 26);
}

std::optional<DecodedImage> DecodeImage(const std::uint8_t* bytes, std::size_t size) {
  if (bytes == nullptr || size < 4) return std::nullopt;
  if (bytes[0] == 0x89 && bytes[1] == 'P') return DecodePng(bytes, size);
  if (bytes[0] == 0xFF && bytes[1] == 0xD8) return DecodeJpeg(bytes, size);
  if (bytes[0] == 'B' && bytes[1] == 'M') return DecodeBmp(bytes, size);
  return std::nullopt;
}
