// Arbitrary picture source names to the show's name readers: the cut-out
// prefix and the shape names, then a shape show and its drawing state.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pictures/picture_list.h"
#include "pictures/picture_source_name.h"
#include "tests/fuzz/fuzz_seeds.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zark::fuzz::WriteSeedsIfAsked({"<CUT/X10-20/Y0-8>a.png", "<CUT/X-5-99999999999/Y3-1><SCREENSHOT>",
                                 "<GRADX-999-000>", "<GRADY-911-119>", "<TRI-DOWN>FRAME",
                                 "<SQUARE>FRAME", "<LINE>", "<CIRCLE>", "<TRI-"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);
  CutOutName cut;
  if (ParseCutOutName(name, &cut) && cut.width > 0 && cut.height > 0) {
    volatile long long area = static_cast<long long>(cut.width) * cut.height;
    (void)area;
  }
  ShapeName shape;
  (void)ParseShapeName(name, &shape);
  // Only "<" names: a shape show of those loads no file.
  if (!name.empty() && name[0] == '<') {
    ShowShapePictures(1, 1, name, 20, 10, 0, 0, 1, 255, 0, 0, 100, 100, 0, 0, 6579300, 0, 0, 1);
    for (Picture& picture : gPictureList.pictures) DrawPicture(picture, false);
    gPictureList.Reset(true);
  }
  return 0;
}
