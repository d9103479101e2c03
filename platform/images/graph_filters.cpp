// The one switch from a filter kind and its parameters to the filter.
#include "platform/images/graph_filters.h"

int FilterPixels(const PixelSpan& pixels, int kind, int p1, int p2, int p3, int p4, int p5) {
  switch (kind) {
    case kGraphFilterGaussian:
      return BlurPixels(pixels, p1, p2);
    case kGraphFilterHsb:
      return AdjustHueSaturationBrightness(pixels, p1, p2, p3, p4);
    case kGraphFilterInvert:
      return InvertPixels(pixels);
    case kGraphFilterLevels:
      return ApplyLevels(pixels, p1, p2, p3, p4, p5);
    default:
      return -1;
  }
}
