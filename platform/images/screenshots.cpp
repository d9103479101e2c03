/*
 * Writes image files from a rectangle of a graph, a rectangle of the current draw target, or the
 * whole back screen. Each entry point finds its pixels, cuts out the rectangle with Area and hands
 * that span to a PNG or JPEG writer. The writer's success becomes 0 and any failure -1.
 */
#include "platform/images/screenshots.h"

#include "platform/drawing/draw_target.h"
#include "platform/images/graph_store.h"
#include "platform/images/image_codecs.h"

namespace {

// The part [x1, x2) x [y1, y2) of `span`; empty unless it lies wholly inside.
PixelSpan Area(const PixelSpan& span, int x1, int y1, int x2, int y2) {
  if (span.Empty() || x1 < 0 || y1 < 0 || x2 <= x1 || y2 <= y1 || x2 > span.width ||
      y2 > span.height) {
    return PixelSpan{};
  }
  // The sub-span shares the parent's pixels and stride and starts x1 pixels into row y1; for
  // example x1=2, y1=3, x2=10, y2=5 gives an 8 x 2 span.
  return PixelSpan{span.Row(y1) + x1, x2 - x1, y2 - y1, span.stride};
}

}  // namespace

int SaveGraphAreaAsPng(int graph, int x1, int y1, int x2, int y2, const std::string& path,
                       int compression) {
  const GraphView* view = FindGraph(graph);
  if (view == nullptr) return -1;
  const PixelSpan area = Area(ViewPixels(*view), x1, y1, x2, y2);
  if (area.Empty()) return -1;
  return WritePngFile(path, area, compression) ? 0 : -1;
}

int SaveScreenAreaAsJpeg(int x1, int y1, int x2, int y2, const std::string& path, int quality,
                         int) {
  const PixelSpan area = Area(CurrentDrawTarget().span, x1, y1, x2, y2);
  if (area.Empty()) return -1;
  return WriteJpegFile(path, area, quality) ? 0 : -1;
}

int SaveBackScreenAsPng(const std::string& path) {
  const PixelSpan screen = BackScreenPixels();
  if (screen.Empty()) return -1;
  // The zlib level is fixed at 6 here.
  return WritePngFile(path, screen, 6) ? 0 : -1;
}
