/*
 * Runs a filter in place on a graph's pixels, found by handle; an unknown graph gives -1.
 */
#include "platform/images/graph_filters.h"
#include "platform/images/graph_pixels.h"

int ApplyGraphFilter(int graph, int kind, int p1, int p2, int p3, int p4, int p5) {
  PixelSpan pixels;
  if (!GetGraphPixels(graph, &pixels)) return -1;
  return FilterPixels(pixels, kind, p1, p2, p3, p4, p5);
}
