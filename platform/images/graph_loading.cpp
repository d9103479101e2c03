// Graphs made from image files and image bytes.
#include <optional>
#include <vector>

#include "platform/drawing/back_screen.h"
#include "platform/files/file_layer.h"
#include "platform/images/graph_store.h"
#include "platform/images/graphs.h"
#include "platform/images/image_codecs.h"
#include "platform/movies/movie_registry.h"
#include "platform/movies/movies.h"

namespace {

// Every decoded image is marked as having alpha, whatever its pixels hold; the blend loader clears
// this.
std::shared_ptr<PixelStore> StoreFromImage(DecodedImage&& image) {
  auto store = std::make_shared<PixelStore>();
  store->width = image.width;
  store->height = image.height;
  store->pixels = std::move(image.pixels);
  store->hasAlpha = true;
  return store;
}

// Returns the new graph's handle from AddGraph, or -1 when the bytes cannot be decoded.
int GraphFromBytes(const std::uint8_t* bytes, std::size_t size) {
  std::optional<DecodedImage> image = DecodeImage(bytes, size);
  if (!image) return -1;
  return AddGraph(StoreFromImage(std::move(*image)));
}

int RedecodeInto(const std::uint8_t* bytes, std::size_t size, int graph) {
  GraphView* view = FindGraph(graph);
  // Sub-graphs are refused, so only a graph that owns its store is redecoded; a failed decode
  // changes nothing.
  if (view == nullptr || view->isSubGraph) return -1;
  std::optional<DecodedImage> image = DecodeImage(bytes, size);
  if (!image) return -1;
  // In place: the cells share this store and must see the new pixels.
  SettleDrawBatch();
  PixelStore& store = *view->store;
  store.width = image->width;
  store.height = image->height;
  store.pixels = std::move(image->pixels);
  store.NoteWritten();
  // The new image may differ in size, so the view takes the store's new size.
  view->width = store.width;
  view->height = store.height;
  return 0;
}

}  // namespace

int LoadGraphFromFile(const std::string& path, int) {
  // Movie files become movie graphs before any bytes are read; the int argument is ignored.
  if (IsMovieFile(path)) return OpenMovieGraph(path);
  const auto bytes = ReadWholeFileToMemory(path);
  if (!bytes) return -1;
  return GraphFromBytes(bytes->data(), bytes->size());
}

// Only the first buffer is decoded; the second buffer, its size and both ints are ignored.
int CreateGraphFromImageInMemory(const void* bytes, std::size_t size, const void*, std::size_t, int,
                                 int) {
  return GraphFromBytes(static_cast<const std::uint8_t*>(bytes), size);
}

int RecreateGraphFromImageInMemory(const void* bytes, std::size_t size, int graph) {
  return RedecodeInto(static_cast<const std::uint8_t*>(bytes), size, graph);
}

int ReloadGraphFromFile(const std::string& path, int graph, int) {
  // Checked here so an unknown graph costs no file read; RedecodeInto checks again.
  if (FindGraph(graph) == nullptr) return -1;
  const auto bytes = ReadWholeFileToMemory(path);
  if (!bytes) return -1;
  return RedecodeInto(bytes->data(), bytes->size(), graph);
}

int LoadBlendImageFile(const std::string& path) {
  const auto bytes = ReadWholeFileToMemory(path);
  if (!bytes) return -1;
  std::optional<DecodedImage> image = DecodeImage(bytes->data(), bytes->size());
  if (!image) return -1;
  for (std::uint32_t& p : image->pixels) {
    // Luma with weights summing to 256, so white gives (255 × 256 + 128) >> 8 = 255; alpha is
    // dropped and every pixel becomes opaque grey.
    const std::uint32_t y =
        (77 * ((p >> 16) & 0xFF) + 150 * ((p >> 8) & 0xFF) + 29 * (p & 0xFF) + 128) >> 8;
    p = 0xFF000000u | (y << 16) | (y << 8) | y;
  }
  auto store = StoreFromImage(std::move(*image));
  // Marked without alpha, since every pixel was made opaque above.
  store->hasAlpha = false;
  return AddGraph(std::move(store));
}
