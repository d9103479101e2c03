// The pictures' part: the values the reader takes of each picture it keeps
// (erased pictures and screen captures are dropped by the reader).
#include "pictures/picture_list.h"
#include "tools/inspect/record_values.h"
#include "tools/inspect/save_part_nodes.h"

namespace {

// Fills one picture's group in the order the reader takes the values. AddPictureAdditions then
// continues the same group.
void AddPictureValues(const Picture& record, RecordValues& values) {
  // Arithmetic members are cast to a 64-bit integer, so any bool member comes out as 0 or 1.
  RECORD_VALUE(number);
  RECORD_VALUE(erasing);
  RECORD_VALUE(erased);
  RECORD_VALUE(anchor);
  RECORD_VALUE(isText);
  RECORD_VALUE(isShape);
  // One text is stored: a string picture's text, or the source's name.
  if (record.isText != 0) {
    RECORD_VALUE(textDrawer.sourceText);
  } else {
    RECORD_VALUE(sourceName);
  }
  RECORD_VALUE(x);
  RECORD_VALUE(y);
  RECORD_VALUE(divisionsX);
  RECORD_VALUE(divisionsY);
  RECORD_VALUE(pattern);
  RECORD_VALUE(opacity);
  RECORD_VALUE(blendMode);
  RECORD_VALUE(tweenLeft);
  RECORD_VALUE(tweenLength);
  RECORD_VALUE(zoomX);
  RECORD_VALUE(zoomY);
  RECORD_VALUE(angle);
  RECORD_VALUE(colourR);
  RECORD_VALUE(colourG);
  RECORD_VALUE(colourB);
  RECORD_VALUE(colourRFrom);
  RECORD_VALUE(colourGFrom);
  RECORD_VALUE(colourBFrom);
  RECORD_VALUE(toneColour);
  RECORD_VALUE(toneColourFrom);
  RECORD_VALUE(toneLeft);
  RECORD_VALUE(toneLength);
  RECORD_VALUE(offsetX);
  RECORD_VALUE(offsetY);
  RECORD_VALUE(offsetXFrom);
  RECORD_VALUE(offsetYFrom);
  RECORD_VALUE(offsetLeft);
  RECORD_VALUE(offsetLength);
  RECORD_VALUE(scaleCentreX);
  RECORD_VALUE(scaleCentreXFrom);
  RECORD_VALUE(scaleCentreY);
  RECORD_VALUE(scaleCentreYFrom);
  RECORD_VALUE(scaleLeft);
  RECORD_VALUE(scaleLength);
  RECORD_VALUE(scalePercent);
  RECORD_VALUE(scalePercentFrom);
  RECORD_VALUE(followsScroll);
  RECORD_VALUE(tileFrameEdges);
  RECORD_VALUE(cornerMode);
  RECORD_VALUE(cornerX);
  RECORD_VALUE(cornerY);
}

// These values follow cornerY in the same group. Calling this before AddPictureValues would
// reorder the dump's keys.
void AddPictureAdditions(const Picture& record, RecordValues& values) {
  // Members that are neither arithmetic, std::string nor MoveRoute are iterated by RecordValues
  // and come out as lists in their own shape.
  RECORD_VALUE(blinkColour);
  RECORD_VALUE(blinkPeriod);
  RECORD_VALUE(blinkPhase);
  RECORD_VALUE(blinkMode);
  RECORD_VALUE(wobbleX);
  RECORD_VALUE(wobbleY);
  RECORD_VALUE(wobblePhase);
  RECORD_VALUE(wobbleHalfPeriod);
  RECORD_VALUE(wobbleStop);
  RECORD_VALUE(animFirst);
  RECORD_VALUE(animLast);
  RECORD_VALUE(animCountdown);
  RECORD_VALUE(animStep);
  RECORD_VALUE(animMode);
  RECORD_VALUE(animPattern);
  RECORD_VALUE(shownMapEventId);
  RECORD_VALUE(shownCommonEventId);
  RECORD_VALUE(shownLine);
  RECORD_VALUE(movedMapEventId);
  RECORD_VALUE(movedCommonEventId);
  RECORD_VALUE(movedLine);
  RECORD_VALUE(shapeKind);
  RECORD_VALUE(shapeParameter);
  RECORD_VALUE(shapeFilled);
  RECORD_VALUE(pivotX);
  RECORD_VALUE(pivotXFrom);
  RECORD_VALUE(pivotY);
  RECORD_VALUE(pivotYFrom);
  RECORD_VALUE(pivotLength);
  RECORD_VALUE(pivotLeft);
  RECORD_VALUE(stretchX);
  RECORD_VALUE(stretchXFrom);
  RECORD_VALUE(stretchY);
  RECORD_VALUE(stretchYFrom);
  RECORD_VALUE(stretchLength);
  RECORD_VALUE(stretchLeft);
  RECORD_VALUE(angleOffset);
  RECORD_VALUE(angleOffsetFrom);
  RECORD_VALUE(angleOffsetLength);
  RECORD_VALUE(angleOffsetLeft);
  RECORD_VALUE(nearestNeighbour);
  RECORD_VALUE(opacityOffset);
  RECORD_VALUE(opacityOffsetFrom);
  RECORD_VALUE(opacityOffsetLength);
  RECORD_VALUE(opacityOffsetLeft);
  RECORD_VALUE(moviePosition);
  RECORD_VALUE(moviePlaying);
  RECORD_VALUE(movieLoops);
  RECORD_VALUE(movieVolume);
  RECORD_VALUE(movieSpeed);
  RECORD_VALUE(filters);
  RECORD_VALUE(maskMode);
  RECORD_VALUE(captureKind);
  RECORD_VALUE(cutOut);
  RECORD_VALUE(cutX);
  RECORD_VALUE(cutWidth);
  RECORD_VALUE(cutY);
  RECORD_VALUE(cutHeight);
}

}  // namespace

// Builds one group per picture in list order. Each entry gets a RecordValues bound to it, so the
// two adders fill that entry only. An empty list gives an empty list node.
DumpNode PictureListNode(const PictureList& list, int textCodePage) {
  DumpNode node = DumpNode::List();
  for (const Picture& picture : list.pictures) {
    DumpNode& entry = node.Append(DumpNode::Group());
    RecordValues values(entry, textCodePage);
    AddPictureValues(picture, values);
    // Both adders share the same values object, so every text in the picture is decoded with the
    // code page passed to PictureListNode.
    AddPictureAdditions(picture, values);
  }
  return node;
}
