/*
 * Keeps a table of CPU-side pixel stores named by kSoftImage handles that carry a slot index.
 * AllocateSoftImage appends an opaque black store. CaptureDrawTargetToSoftImage copies clipped
 * rows of the current draw target into it, and BuildGraphFromSoftImage turns it into a new graph.
 * Releasing empties a slot without shrinking the table, so each handle names one slot for the
 * program's life.
 */
#include "platform/images/soft_images.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/drawing/draw_target.h"
#include "platform/images/graph_store.h"
#include "platform/system/handles.h"

namespace {

struct SoftImage {
  std::shared_ptr<PixelStore> pixels;
};

// Slots are never reused, so a released handle stays invalid; captures are
// few (two per game state), so the table stays small. The table is never
// destroyed: game-state records that own captures may be destroyed after it
// at the program's exit.
std::vector<std::optional<SoftImage>>& gSoftImages = *new std::vector<std::optional<SoftImage>>();

SoftImage* FindSoftImage(int handle) {
  if (KindOfHandle(handle) != HandleKind::kSoftImage) return nullptr;
  const int index = IndexOfHandle(handle);
  if (index >= static_cast<int>(gSoftImages.size()) || !gSoftImages[index]) return nullptr;
  return &*gSoftImages[index];
}

}  // namespace

int AllocateSoftImage(int width, int height) {
  auto store = MakePixelStore(width, height, 0xFF000000u, false);
  // Fails when the new slot's index, the current size, would exceed kHandleIndexMask, so every
  // issued index fits in a handle.
  if (!store || gSoftImages.size() > static_cast<std::size_t>(kHandleIndexMask)) return -1;
  gSoftImages.push_back(SoftImage{std::move(store)});
  return MakeHandle(HandleKind::kSoftImage, static_cast<int>(gSoftImages.size() - 1));
}

int CaptureDrawTargetToSoftImage(int x1, int y1, int x2, int y2, int softImage) {
  SoftImage* image = FindSoftImage(softImage);
  if (image == nullptr) return -1;
  const DrawTarget target = CurrentDrawTarget();
  const PixelSpan& src = target.span;
  // Pixel (x1, y1) lands on the soft image's (0, 0).
  const long long left = std::max(x1, 0);
  const long long top = std::max(y1, 0);
  // Clipping runs in long long so that x1 plus the image width cannot overflow int. The right edge
  // is the least of the requested edge, the target's width and where the soft image ends; for
  // example x1=-5, x2=100, target width 80 and image width 50 give left 0 and right min(100, 80,
  // 45) = 45.
  const long long right = std::min({static_cast<long long>(x2), static_cast<long long>(src.width),
                                    static_cast<long long>(x1) + image->pixels->width});
  const long long bottom = std::min({static_cast<long long>(y2), static_cast<long long>(src.height),
                                     static_cast<long long>(y1) + image->pixels->height});
  if (right <= left || bottom <= top || src.Empty()) return -1;
  const PixelSpan dest = image->pixels->Span();
  for (long long y = top; y < bottom; ++y) {
    // Target row y goes to image row y - y1, starting at image column left - x1 (5 in the example
    // above), at 4 bytes per pixel.
    std::memcpy(dest.Row(static_cast<int>(y - y1)) + (left - x1),
                src.Row(static_cast<int>(y)) + left, static_cast<std::size_t>(right - left) * 4);
  }
  image->pixels->NoteWritten();
  return 0;
}

int BuildGraphFromSoftImage(int softImage) {
  SoftImage* image = FindSoftImage(softImage);
  if (image == nullptr) return -1;
  // The graph gets a PixelStore object of its own, so marking it without alpha leaves the soft
  // image's store as it was.
  auto copy = std::make_shared<PixelStore>(*image->pixels);
  copy->hasAlpha = false;
  return AddGraph(std::move(copy));
}

int ReleaseSoftImage(int softImage) {
  if (FindSoftImage(softImage) == nullptr) return -1;
  gSoftImages[IndexOfHandle(softImage)].reset();
  return 0;
}

int DeleteAllSoftImages() {
  // Every slot is emptied but none is removed, so earlier handles stay invalid and later
  // allocations get fresh indices.
  for (auto& image : gSoftImages) image.reset();
  return 0;
}
