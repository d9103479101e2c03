// Soft images: pixel buffers in CPU memory (screen captures kept across a
// graphics reset), named by handles of kind kSoftImage. -1 means failure.
#pragma once

// A soft image of w x h opaque black pixels.
[[nodiscard]] int AllocateSoftImage(int width, int height);

// Copies the rectangle [x1, x2) x [y1, y2) of the current draw target into
// the soft image's top-left corner, clipped to both. 0, or -1 for an invalid
// handle or an empty rectangle.
int CaptureDrawTargetToSoftImage(int x1, int y1, int x2, int y2, int softImage);

// A new graph (without alpha channel) holding a copy of the soft image's pixels.
[[nodiscard]] int BuildGraphFromSoftImage(int softImage);

// 0, or -1 for an invalid or already released handle.
int ReleaseSoftImage(int softImage);
int DeleteAllSoftImages();
