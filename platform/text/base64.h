// Base64 text of bytes: the standard alphabet and '=' padding (RFC 4648), all
// on one line with no CR or LF anywhere.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Empty for no bytes, and empty when the text would not fit in a string.
std::string EncodeBase64(std::span<const std::uint8_t> bytes);
std::string EncodeBase64(std::string_view bytes);
