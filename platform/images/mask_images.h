// Mask images: 8-bit images loaded from files and drawn into the mask screen
// (mask_screen.h). Handles are of kind HandleKind::kMask.
//
// A mask image's value at each pixel is the pixel's luminance over black:
//   L = (77 R + 150 G + 29 B + 128) >> 8,  value = (L × A + 127) / 255
// so white masks fully and black or transparent pixels mask nothing.
#pragma once

#include <cstdint>
#include <string>

// Loads a mask image from a PNG, JPEG or BMP file, read through the file
// layer (file_layer.h). Returns the mask handle, or -1 when the file cannot be
// read or decoded or is larger than 16384 pixels in either direction or 2^25
// pixels in all.
[[nodiscard]] int LoadMaskFromFile(const std::string& path);

// Writes the mask's size; -1 (outputs untouched) for an unknown handle.
int QueryMaskSize(int mask, int* width, int* height);

// Deletes one mask image; -1 for an unknown or already deleted handle.
// CloseLibraryHandle dispatches mask handles here.
int DeleteMask(int mask);
// Deletes every mask image. Their handles are never handed out again.
int DeleteAllMasks();

// Platform-internal: the mask's values, width × height bytes row by row;
// nullptr for an unknown handle.
const std::uint8_t* MaskImageValues(int mask, int* width, int* height);
