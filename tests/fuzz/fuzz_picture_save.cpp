// Arbitrary bytes as the picture list's save part, read in the cached form
// (no image, no file, nothing live), then written back: a list that read
// without damage keeps its invariants and measures and writes alike.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/text_encoding.h"
#include "pictures/picture_save.h"
#include "save_buffer/save_buffer.h"
#include "tests/fuzz/fuzz_seeds.h"
#include "tests/fuzz/versioned_save_input.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/picture_save_part_writer.h"

namespace {

using zark::test::AsText;

std::vector<Picture> SeedPictures() {
  Picture file;
  file.number = 3;
  file.sourceName = "pic/a.png";
  file.divisionsX = 2;
  file.filters = {{3, 1, 2, 3, 4}};
  file.cutOut = 1;
  file.cutWidth = 5;
  Picture text;
  text.number = -7;
  text.isText = 1;
  text.textDrawer.sourceText = "a\x01\x08\x01\x05 b";
  Picture shape;
  shape.number = 100000;
  shape.isShape = 1;
  shape.sourceName = "<CIRCLE>";
  Picture erased = file;
  erased.number = 4;
  erased.erased = 1;
  return {text, file, erased, shape};
}

std::vector<std::string> Seeds() {
  std::vector<std::string> seeds;
  for (const std::int16_t version : {104, 105, 114, 115, 117, 118, 124, 129, 135, 137, 140}) {
    seeds.push_back(zark::fuzz::VersionPrefix(version) +
                    AsText(zark::test::WritePictureSavePart(SeedPictures(), version)));
  }
  const std::string whole = seeds.back();
  seeds.push_back(whole.substr(0, whole.size() / 2));
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallCommonServices();
  zark::fuzz::WriteSeedsIfAsked(Seeds());
  gCharacterSet = 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SaveBuffer buffer;
  if (!zark::fuzz::BeginVersionedRead(buffer, data, size)) return 0;
  PictureList list;
  const bool ok = LoadPictureList(list, buffer, PictureReadForm::kCached);
  // Damaged or not, the list is sorted with one record per number.
  for (std::size_t i = 1; i < list.pictures.size(); ++i) {
    if (list.pictures[i - 1].number >= list.pictures[i].number) __builtin_trap();
  }
  if (list.count != static_cast<int>(list.pictures.size())) __builtin_trap();
  if (!ok) return 0;

  SaveBuffer out;
  out.BeginMeasure();
  SavePictureList(list, out);
  const std::int32_t measured = out.Position();
  out.BeginWrite(measured);
  SavePictureList(list, out);
  if (out.Position() != measured) __builtin_trap();
  return 0;
}
