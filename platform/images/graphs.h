// Graphs: images in memory, named by integer handles of kind kGraph. Every
// graph is 32-bit ARGB. -1 means failure throughout. The back screen is not a
// graph handle: it is the draw target -2 and survives DeleteAllGraphs.
#pragma once

#include <cstddef>
#include <string>

// Decodes a PNG, JPEG or BMP file read through the file layer (so archives
// serve it); a movie file opens as a graph of its current frame (movies.h).
// -1 when the file cannot be read or decoded.
[[nodiscard]] int LoadGraphFromFile(const std::string& path, int unusedFlag = 0);

// Decodes image bytes held in memory. The alpha image (nullptr, 0) and the two
// flags are accepted and not used. -1 for anything undecodable.
[[nodiscard]] int CreateGraphFromImageInMemory(const void* bytes, std::size_t size,
                                               const void* alphaBytes = nullptr,
                                               std::size_t alphaSize = 0, int flag1 = 1,
                                               int flag2 = 0);

// Decodes the bytes again into the existing graph's pixels; the sub-graphs cut
// from it show the new pixels (a smaller new image leaves the cells beyond it
// empty). 0, or -1 (the graph unchanged) when the bytes do not decode or the
// handle is not a live whole graph (sub-graphs cannot be re-decoded).
int RecreateGraphFromImageInMemory(const void* bytes, std::size_t size, int graph);

// The same from a file read through the file layer.
int ReloadGraphFromFile(const std::string& path, int graph, int unusedFlag = 0);

// A graph for the rectangle (x, y, w, h) of `source`, sharing its pixels. The
// rectangle is clipped to the source; -1 when nothing of it remains or the
// source is not a live graph.
[[nodiscard]] int CreateSubGraph(int x, int y, int width, int height, int source);

// A graph of opaque black pixels without an alpha channel.
[[nodiscard]] int CreateEmptyGraph(int width, int height);

// A graph meant as a draw target: with `alphaFlag` 1 it keeps an alpha channel
// and starts transparent black; with 0 it starts opaque black and stays opaque.
[[nodiscard]] int CreateDrawableGraph(int width, int height, int alphaFlag = 0);

// The size into *width and *height; 0, or -1 (both set to 0) for an invalid handle.
int QueryGraphSize(int graph, int* width, int* height);

// Releases a graph or sub-graph; other kinds go to their own closers.
// Invalid and already released handles are ignored (-1). The back screen
// cannot be released. A released draw target sends drawing to the back screen.
int ReleaseLibraryHandle(int handle, int unusedFlag = 0);

// Releases every graph handle. The back screen stays.
int DeleteAllGraphs(int unusedFlag = 0);

// The number of live graph handles, sub-graphs included.
int CountGraphHandles();

// Loads a transition rule image as a graph of 8-bit luminance: every pixel
// becomes grey Y = (77 R + 150 G + 29 B + 128) >> 8 (ITU-R BT.601 weights in
// 1/256), opaque. -1 when the file cannot be read or decoded.
[[nodiscard]] int LoadBlendImageFile(const std::string& path);

// Called after the graphics device was lost and restored. A software renderer
// never loses its pixels, so the handler is kept and never called.
using GraphicsRestoreHandler = void (*)();
void SetGraphicsRestoreHandler(GraphicsRestoreHandler handler);
GraphicsRestoreHandler CurrentGraphicsRestoreHandler();
