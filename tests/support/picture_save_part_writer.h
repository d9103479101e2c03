// The picture list's part of a save written by the tests' own hand, in the
// form of any save version, from the field list alone (see save_part_writer.h).
#pragma once

#include <cstdint>
#include <vector>

#include "pictures/picture.h"
#include "tests/support/saved_item.h"

namespace zark::test {

// The picture list's part as a file of `version` holds it: the count as
// given (it may disagree with the records, for damaged files), then each
// picture with the blocks that version has. A string picture stores its
// text drawer's text, any other its source name, as given (code-page bytes
// for an old file, any length); filters with their own entry lengths.
std::vector<std::uint8_t> WritePictureSavePart(const std::vector<Picture>& pictures,
                                               std::int16_t version, std::int16_t count);
inline std::vector<std::uint8_t> WritePictureSavePart(const std::vector<Picture>& pictures,
                                                      std::int16_t version) {
  return WritePictureSavePart(pictures, version, static_cast<std::int16_t>(pictures.size()));
}
// One picture's record item by item, every version's items included.
std::vector<SavedItem> PictureSaveItems(const Picture& picture);
// Every saved field of `picture` set to a value of its own, different for
// each `seed`: the flags and kinds too, so the caller sets those a test
// needs (a kept file picture: not erased, no text, no shape, no capture).
void FillPictureSaveFields(Picture& picture, int seed);

}  // namespace zark::test
