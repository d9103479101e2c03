/*
 * Describes one picture record's saved items once, as a template walked either by an item writer
 * that records each value or by an item filler that sets each field from a seed, so writing and
 * filling always share one order and one field set. Each item is tagged with a version (kAll for
 * items every version holds), so AppendItems can keep only those of the version being written.
 * WritePictureSavePart puts a head with the given count first and then appends every picture's
 * items, while FillPictureSaveFields seeds a picture through the same layout and then sets both
 * texts.
 */
#include "tests/support/picture_save_part_writer.h"

#include <string>

#include "tests/support/part_items.h"

namespace zark::test {
namespace {

using part_items::AppendItems;
using part_items::ItemFiller;
using part_items::ItemWriter;
using part_items::kAll;
using part_items::PartBytes;

// One picture record's items in order. A string picture stores its text
// drawer's text, any other its source name.
template <typename P, typename Items>
void PictureLayout(P& p, Items& item) {
  item.Int32(kAll, p.number);
  item.Byte(kAll, p.erasing);
  item.Byte(kAll, p.erased);
  item.Int16(kAll, p.anchor);
  item.Byte(kAll, p.isText);
  item.Byte(kAll, p.isShape);
  // The single text slot takes the text drawer's text when isText is non-zero. The filler writes
  // through the same expression and so seeds only the chosen text, which is why
  // FillPictureSaveFields sets both texts afterwards.
  item.Text16(kAll, p.isText != 0 ? p.textDrawer.sourceText : p.sourceName);
  item.Real(kAll, p.x);
  item.Real(kAll, p.y);
  // Each brace list holds a run of same-kind, same-version fields in record order, so it must list
  // them exactly as the file stores them.
  for (auto* v : {&p.divisionsX, &p.divisionsY, &p.pattern, &p.opacity, &p.blendMode, &p.tweenLeft,
                  &p.tweenLength}) {
    item.Int32(kAll, *v);
  }
  item.Real(kAll, p.zoomX);
  item.Real(kAll, p.zoomY);
  for (auto* v : {&p.angle, &p.colourR, &p.colourG, &p.colourB, &p.colourRFrom, &p.colourGFrom,
                  &p.colourBFrom}) {
    item.Int32(kAll, *v);
  }
  for (auto* v : {&p.toneColour, &p.toneColourFrom, &p.toneLeft, &p.toneLength, &p.offsetX,
                  &p.offsetY, &p.offsetXFrom, &p.offsetYFrom, &p.offsetLeft, &p.offsetLength,
                  &p.scaleCentreX, &p.scaleCentreXFrom, &p.scaleCentreY, &p.scaleCentreYFrom,
                  &p.scaleLeft, &p.scaleLength, &p.scalePercent, &p.scalePercentFrom}) {
    // All eighteen tone, offset and scale fields begin at the same version and are stored
    // together.
    item.Int32(105, *v);
  }
  item.Byte(107, p.followsScroll);
  item.Byte(114, p.tileFrameEdges);
  item.Byte(114, p.cornerMode);
  // Each corner array is written whole, with every X value before any Y value.
  for (auto& v : p.cornerX) item.Real(114, v);
  for (auto& v : p.cornerY) item.Real(114, v);
  for (auto* v : {&p.blinkColour, &p.blinkPeriod, &p.blinkPhase, &p.blinkMode}) {
    item.Int32(115, *v);
  }
  for (auto* v : {&p.wobbleX, &p.wobbleY, &p.wobblePhase, &p.wobbleHalfPeriod, &p.wobbleStop}) {
    item.Int32(116, *v);
  }
  for (auto* v :
       {&p.animFirst, &p.animLast, &p.animCountdown, &p.animStep, &p.animMode, &p.animPattern}) {
    item.Int32(117, *v);
  }
  // These share tag 115 with the blink block but follow the 116 and 117 blocks, because items
  // follow the file's order and are not sorted by version.
  for (auto* v : {&p.shownMapEventId, &p.shownCommonEventId, &p.shownLine, &p.movedMapEventId,
                  &p.movedCommonEventId, &p.movedLine}) {
    item.Int32(115, *v);
  }
  for (auto* v : {&p.shapeKind, &p.shapeParameter, &p.shapeFilled}) item.Int32(118, *v);
  for (auto* v : {&p.pivotX,
                  &p.pivotXFrom,
                  &p.pivotY,
                  &p.pivotYFrom,
                  &p.pivotLength,
                  &p.pivotLeft,
                  &p.stretchX,
                  &p.stretchXFrom,
                  &p.stretchY,
                  &p.stretchYFrom,
                  &p.stretchLength,
                  &p.stretchLeft,
                  &p.angleOffset,
                  &p.angleOffsetFrom,
                  &p.angleOffsetLength,
                  &p.angleOffsetLeft,
                  &p.nearestNeighbour,
                  &p.opacityOffset,
                  &p.opacityOffsetFrom,
                  &p.opacityOffsetLength,
                  &p.opacityOffsetLeft}) {
    item.Int32(129, *v);
  }
  for (auto* v :
       {&p.moviePosition, &p.moviePlaying, &p.movieLoops, &p.movieVolume, &p.movieSpeed}) {
    item.Int32(135, *v);
  }
  // The filter list precedes the seven mask and cut fields of the same version; the cut fields run
  // X, width, Y, height.
  item.EntryList(137, p.filters);
  for (auto* v :
       {&p.maskMode, &p.captureKind, &p.cutOut, &p.cutX, &p.cutWidth, &p.cutY, &p.cutHeight}) {
    item.Int32(137, *v);
  }
}

}  // namespace

std::vector<SavedItem> PictureSaveItems(const Picture& picture) {
  ItemWriter items;
  PictureLayout(picture, items);
  return items.Take();
}

std::vector<std::uint8_t> WritePictureSavePart(const std::vector<Picture>& pictures,
                                               std::int16_t version, std::int16_t count) {
  // The head is built for the version, and its bytes start `out`; each picture's items then follow
  // in list order.
  PartBytes head(version);
  head.I16(count);
  std::vector<std::uint8_t> out = head.Take();
  for (const Picture& p : pictures) AppendItems(PictureSaveItems(p), version, out);
  return out;
}

// Filling goes through the same layout, so every saved field gets a seed-derived value, flags and
// kinds included.
void FillPictureSaveFields(Picture& picture, int seed) {
  ItemFiller filler(seed);
  PictureLayout(picture, filler);
  // The record holds one text, the kind flag deciding which: both are set.
  picture.sourceName = "pic/s" + std::to_string(seed) + ".png";
  // For seed 3 the texts become "pic/s3.png" and "text 3", so whichever one isText selects is
  // known to the test.
  picture.textDrawer.sourceText = "text " + std::to_string(seed);
}

}  // namespace zark::test
