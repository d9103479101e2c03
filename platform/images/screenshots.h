// Image files written from graphs and screens. Paths are UTF-8, written as
// plain files (not through archives). Colours only: alpha is dropped.
#pragma once

#include <string>

// The rectangle [x1, x2) x [y1, y2) of `graph` as an RGB PNG, `compression`
// being the zlib level 0..9 (other values: 6). -1 when the graph is invalid,
// the rectangle is empty or not inside the graph, or the file cannot be written.
int SaveGraphAreaAsPng(int graph, int x1, int y1, int x2, int y2, const std::string& path,
                       int compression);

// The rectangle of the current draw target as a JPEG of `quality` 1..100
// (clamped). The flag is accepted and not used. -1 on failure as above.
int SaveScreenAreaAsJpeg(int x1, int y1, int x2, int y2, const std::string& path, int quality,
                         int unusedFlag = 1);

// The whole back screen as an RGB PNG (the ZARK_SCREENSHOT_FRAMES hook).
int SaveBackScreenAsPng(const std::string& path);
