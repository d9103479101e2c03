#include "tests/support/save_part_writer.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <string>
#include <utility>

namespace zark::test {
namespace {

// Items present in files of every version.
constexpr std::int16_t kAll = 0;
// The version before which the game-system part holds one more int32.
constexpr std::int16_t kWithoutOldExtraInt = 97;

class PartBytes {
 public:
  explicit PartBytes(std::int16_t version) : version_(version) {}

  bool Has(int from) const { return version_ >= from; }
  void U8(std::uint8_t v) { bytes_.push_back(v); }
  void I16(std::int16_t v) { Little(static_cast<std::uint16_t>(v), 2); }
  void I32(std::int32_t v) { Little(static_cast<std::uint32_t>(v), 4); }
  void F32(float v) { Little(std::bit_cast<std::uint32_t>(v), 4); }
  // The length counts the terminating zero, which is stored.
  void Text16(const std::string& text) {
    I16(static_cast<std::int16_t>(text.size() + 1));
    Raw(text);
  }
  void Text32(const std::string& text) {
    I32(static_cast<std::int32_t>(text.size() + 1));
    Raw(text);
  }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  void Little(std::uint32_t v, int width) {
    for (int i = 0; i < width; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void Raw(const std::string& text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    bytes_.push_back(0);
  }

  std::int16_t version_;
  std::vector<std::uint8_t> bytes_;
};

// The items of a part in order, each with the versions that hold it: a
// layout below calls one member per item, passing the field it holds.
class ItemWriter {
 public:
  explicit ItemWriter(std::int32_t oldExtraInt = 0) : oldExtraInt_(oldExtraInt) {}

  template <typename T>
  void Byte(std::int16_t since, const T& v) {
    Item(since).U8(static_cast<std::uint8_t>(v));
  }
  template <typename T>
  void Int16(std::int16_t since, const T& v) {
    Item(since).I16(static_cast<std::int16_t>(v));
  }
  template <typename T>
  void Int32(std::int16_t since, const T& v, bool read = true) {
    Item(since, read).I32(static_cast<std::int32_t>(v));
  }
  // A real number of the game state: an int32 truncated toward zero.
  void Real(std::int16_t since, double v) { Item(since).I32(static_cast<std::int32_t>(v)); }
  // The bits of a 4-byte real number.
  void FloatBits(std::int16_t since, float v, bool read = true) { Item(since, read).F32(v); }
  void Text16(std::int16_t since, const std::string& v) { Item(since).Text16(v); }
  void Text32(std::int16_t since, const std::string& v) { Item(since).Text32(v); }
  // An int32 count, then that many int32 texts.
  void Text32List(std::int16_t since, const std::vector<std::string>& v) {
    PartBytes& out = Item(since);
    out.I32(static_cast<std::int32_t>(v.size()));
    for (const std::string& text : v) out.Text32(text);
  }
  // An int32 count, then that many int32 values.
  void Int32List(std::int16_t since, const std::vector<int>& v) {
    PartBytes& out = Item(since);
    out.I32(static_cast<std::int32_t>(v.size()));
    for (const int value : v) out.I32(value);
  }
  // An int32 count, then each entry as its int32 length and values.
  void EntryList(std::int16_t since, const std::vector<std::vector<int>>& v) {
    PartBytes& out = Item(since);
    out.I32(static_cast<std::int32_t>(v.size()));
    for (const std::vector<int>& entry : v) {
      out.I32(static_cast<std::int32_t>(entry.size()));
      for (const int value : entry) out.I32(value);
    }
  }
  // An int32 that only files older than `below` hold, of no field.
  void OldInt32(std::int16_t below) {
    Item(kAll).I32(oldExtraInt_);
    items_.back().below = below;
  }

  std::vector<SavedItem> Take() {
    Close();
    return std::move(items_);
  }

 private:
  PartBytes& Item(std::int16_t since, bool read = true) {
    Close();
    items_.push_back(SavedItem{since, INT16_MAX, read, {}});
    open_.emplace(since);
    return *open_;
  }
  void Close() {
    if (open_) items_.back().bytes = open_->Take();
    open_.reset();
  }

  std::int32_t oldExtraInt_;
  std::vector<SavedItem> items_;
  std::optional<PartBytes> open_;
};

// Gives every field a value of its own: ints count up from a base that
// differs by seed, texts name their place.
class ItemFiller {
 public:
  explicit ItemFiller(int seed) : seed_(seed) {}

  template <typename T>
  void Byte(std::int16_t, T& v) {
    v = static_cast<T>(1 + (next_++ + 37 * seed_) % 255);
  }
  template <typename T>
  void Int16(std::int16_t, T& v) {
    v = static_cast<T>(100 * (seed_ + 1) + next_++);
  }
  template <typename T>
  void Int32(std::int16_t, T& v, bool = true) {
    v = static_cast<T>(NextInt());
  }
  void Real(std::int16_t, double& v) { v = NextInt(); }
  void FloatBits(std::int16_t, float& v, bool = true) { v = 0.25f * static_cast<float>(seed_ + 1); }
  void Text16(std::int16_t, std::string& v) { v = NextText(); }
  void Text32(std::int16_t, std::string& v) { v = NextText(); }
  // The second entry empty, as lists of names hold them.
  void Text32List(std::int16_t, std::vector<std::string>& v) {
    v.assign(ListSize(), std::string());
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (i != 1) v[i] = NextText();
    }
  }
  void Int32List(std::int16_t, std::vector<int>& v) {
    v.assign(ListSize(), 0);
    for (int& value : v) value = NextInt();
  }
  // Entries of five values, as the player writes them.
  void EntryList(std::int16_t, std::vector<std::vector<int>>& v) {
    v.assign(ListSize() / 2, std::vector<int>(5));
    for (std::vector<int>& entry : v) {
      for (int& value : entry) value = NextInt();
    }
  }
  void OldInt32(std::int16_t) {}

 private:
  int NextInt() { return 10000 * (seed_ + 1) + next_++; }
  std::string NextText() { return "s" + std::to_string(seed_) + "-" + std::to_string(next_++); }
  // Lists of seed 0 are the longest, so that they cover any other's entries
  // when read into it.
  std::size_t ListSize() const { return seed_ == 0 ? 6 : 3 + static_cast<std::size_t>(seed_ % 3); }

  int seed_;
  int next_ = 0;
};

// The game-system part's items in order. `State` is the record, const for
// writing.
template <typename State, typename Items>
void GameSystemLayout(State& s, Items& item) {
  item.Byte(kAll, s.SavedByte1);
  item.Byte(kAll, s.SavedByte2);
  item.Int32(kAll, s.PlaySeconds);
  item.Int32(kAll, s.SavedInt3);
  item.Int32(kAll, s.RequestedBgmId);
  item.Int32(kAll, s.RequestedBgsId);
  // Written, never read: the reader keeps its own rate and level.
  item.FloatBits(kAll, s.DrawRate, false);
  item.Int32(kAll, s.FrameSkip, false);
  item.Int32(kAll, s.FaceGraphicNumber);
  item.Int32(kAll, s.MessageWindowX);
  item.Int32(kAll, s.MessageWindowY);
  item.Int32(kAll, s.ChoiceWindowX);
  item.Int32(kAll, s.ChoiceWindowY);
  item.Int32(kAll, s.ChoiceDecideSeId);
  item.Int32(kAll, s.ChoiceCursorSeId);
  item.Int32(kAll, s.ChoiceCancelSeId);
  item.Int32(kAll, s.InitialChoicePosition);
  for (auto& c : s.Tone.Current) item.Int16(kAll, c);
  for (auto& c : s.Tone.Target) item.Int16(kAll, c);
  for (auto& c : s.Tone.Start) item.Int16(kAll, c);
  item.Int16(kAll, s.Tone.Remaining);
  item.Int16(kAll, s.Tone.Total);
  for (auto& c : s.Flash.Colour) item.Int16(kAll, c);
  item.Int16(kAll, s.Flash.Remaining);
  item.Int16(kAll, s.Flash.Total);
  item.Int32(kAll, s.BaseFontSize);
  item.Int32(kAll, s.PanoramaNumber);
  item.Int32(kAll, s.PanoramaSpeedX);
  item.Int32(kAll, s.PanoramaSpeedY);
  item.Int32(kAll, s.FogNumber);
  item.Int32(kAll, s.FogSpeedX);
  item.Int32(kAll, s.FogSpeedY);
  item.Int32(kAll, s.FogBlendKind);
  item.Int32(kAll, s.FogOpacity);
  item.Byte(kAll, s.MoveDuringEvents);
  item.Int16(kAll, s.HeroShadowNumber);
  item.Int32(kAll, s.KeyRepeatFirstWait);
  item.Int32(kAll, s.KeyRepeatNextWait);
  item.Int16(kAll, s.PauseCursorX);
  item.Int16(kAll, s.PauseCursorY);
  item.Int16(kAll, s.KeyEntryX);
  item.Int16(kAll, s.KeyEntryY);
  item.Int32(kAll, s.MessageSpeed);
  item.Int32(kAll, s.DefaultTypingSpeed);
  item.Int32(kAll, s.MessageWait);
  item.Byte(kAll, s.ChoiceWindowShown);
  item.OldInt32(kWithoutOldExtraInt);
  item.Int32(kAll, s.ScrollLocked);
  item.Int32(98, s.TextShadow);
  item.Int32(98, s.MouseForWindows);
  item.Int32(100, s.TransitionKind);
  item.Int32(100, s.TransitionParameter);
  item.Byte(100, s.TransitionFlag);
  item.Text32List(100, s.PartyGraphicFiles);
  item.Int32List(100, s.AllyShadowNumbers);
  item.Int32(100, s.ChoiceCursorAdditive);
  item.Int32(100, s.PanoramaParallax);
  item.Int32(100, s.FogParallax);
  item.Int32(100, s.DecideKeyRepeat);
  item.Int32(100, s.CancelKeyRepeat);
  // Decide keyboard, decide pad, cancel keyboard, cancel pad, sub...
  for (const int slot : {0, 3, 1, 4, 2, 5})
    item.Int32(101, s.KeyConfig[static_cast<std::size_t>(slot)]);
  item.Int16(102, s.PartySpacing);
  item.Text16(103, s.MessagePrefixText);
  item.Text16(103, s.MessageSuffixText);
  item.Int32(104, s.FrameCounter);
  item.Int32(106, s.BgmMasterVolume);
  item.Int32(106, s.BgsMasterVolume);
  item.Int32(106, s.SeMasterVolume);
  item.Text16(108, s.CurrentBgmFile);
  item.Int32(108, s.CurrentBgmVolume);
  item.Int32(108, s.CurrentBgmSpeed);
  item.Int32(108, s.CurrentBgmStart);
  item.Text16(108, s.CurrentBgsFile);
  item.Int32(108, s.CurrentBgsVolume);
  item.Int32(108, s.CurrentBgsSpeed);
  item.Int32(108, s.CurrentBgsStart);
  item.Text16(109, s.PanoramaFile);
  item.Text16(109, s.FogFile);
  item.Byte(109, s.MouseCursorShown);
  item.Byte(110, s.FollowersActive);
  item.Text16(119, s.SavedText1);
  item.Text16(119, s.SavedText3);
  item.Text16(119, s.SavedText2);
  item.Int32(121, s.CharacterDrawOffset);
  item.Int32(122, s.KeyEntryAntiAlias);
  item.Int32(124, s.RouteRunsWhileMoving);
  item.Int32(126, s.RubyFontSize);
  item.Int32(128, s.ImageChipMode);
  item.Int32(129, s.NextPictureNearest);
  item.Int32(129, s.FontThickness);
  item.Int32(130, s.MapSmoothZoom);
  item.Int32(131, s.MapTileNoSave);
  item.Int32(132, s.DiagonalSpeedX);
  item.Int32(132, s.DiagonalSpeedY);
  item.Int32(132, s.HeroCentreX);
  item.Int32(132, s.HeroCentreY);
  item.Byte(134, s.PovDirections);
  item.Byte(136, s.StickDirections);
  item.Int32(137, s.MapExtendedView);
  item.Int32(137, s.FiltersActive);
  for (auto& layer : s.FilterLayers) item.Int32(137, layer.HsbMode);
  for (auto& layer : s.FilterLayers) {
    for (auto& value : layer.HsbTarget) item.Int32(137, value);
    item.Int32(137, layer.BlurTarget);
    item.Int32(137, layer.HsbRemaining);
    item.Int32(137, layer.BlurRemaining);
  }
  for (auto& layer : s.FilterLayers) {
    for (auto& value : layer.HsbStart) item.Int32(137, value);
    item.Int32(137, layer.BlurStart);
    item.Int32(137, layer.HsbTotal);
    item.Int32(137, layer.BlurTotal);
  }
  item.Int32(138, s.MapMaskUse);
  item.Int32(138, s.ChoiceMarginX);
  item.Int32(138, s.ChoiceMarginY);
  item.Int32(138, s.LanguageOverride);
  item.Text32(138, s.TitleOverride);
  item.Text32List(138, s.FontSlotNames);
}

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
  item.Text16(kAll, p.isText != 0 ? p.textDrawer.sourceText : p.sourceName);
  item.Real(kAll, p.x);
  item.Real(kAll, p.y);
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
    item.Int32(105, *v);
  }
  item.Byte(107, p.followsScroll);
  item.Byte(114, p.tileFrameEdges);
  item.Byte(114, p.cornerMode);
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
  item.EntryList(137, p.filters);
  for (auto* v :
       {&p.maskMode, &p.captureKind, &p.cutOut, &p.cutX, &p.cutWidth, &p.cutY, &p.cutHeight}) {
    item.Int32(137, *v);
  }
}

void AppendItems(const std::vector<SavedItem>& items, std::int16_t version,
                 std::vector<std::uint8_t>& out) {
  for (const SavedItem& item : items) {
    if (item.In(version)) out.insert(out.end(), item.bytes.begin(), item.bytes.end());
  }
}

}  // namespace

std::vector<SavedItem> GameSystemSaveItems(const GameSystemFields& state,
                                           std::int32_t oldExtraInt) {
  ItemWriter items(oldExtraInt);
  GameSystemLayout(state, items);
  return items.Take();
}

std::vector<std::uint8_t> WriteGameSystemSavePart(const GameSystemFields& state,
                                                  std::int16_t version, std::int32_t oldExtraInt) {
  std::vector<std::uint8_t> out;
  AppendItems(GameSystemSaveItems(state, oldExtraInt), version, out);
  return out;
}

void FillGameSystemSaveFields(GameSystemFields& state, int seed) {
  ItemFiller filler(seed);
  GameSystemLayout(state, filler);
}

std::vector<std::uint8_t> WriteVariableStoreSavePart(const SavedVariableTables& t,
                                                     std::int16_t version) {
  using Item = SavedVariableItem;
  PartBytes out(version);
  const auto text = [&](const std::string& value) {
    if (out.Has(111)) {
      out.Text32(value);
    } else {
      out.Text16(value);
    }
  };
  // The refused value in place of the item (true: the part ends there).
  const auto refused = [&](Item item) {
    if (t.refused != item) return false;
    if (item == Item::kTextLength && !out.Has(111)) {
      out.I16(static_cast<std::int16_t>(t.refusedValue));
    } else {
      out.I32(t.refusedValue);
    }
    return true;
  };
  // A list's count; one whose first entry holds the refused item counts one
  // at least.
  const auto count = [&](std::size_t n, Item entryItem = Item::kNone) {
    if (entryItem != Item::kNone && t.refused == entryItem) n = std::max<std::size_t>(n, 1);
    out.I32(static_cast<std::int32_t>(n));
  };
  out.I32(t.random);
  if (refused(Item::kMapCount)) return out.Take();
  count(t.mapSelf.size(), Item::kEventCount);
  if (refused(Item::kEventCount)) return out.Take();
  for (const auto& events : t.mapSelf) {
    count(events.size());
    for (const auto& slots : events) {
      out.U8(static_cast<std::uint8_t>(slots.size()));
      for (const std::int32_t v : slots) out.I32(v);
    }
  }
  if (refused(Item::kGroupCount)) return out.Take();
  count(t.groups.size(), Item::kGroupSize);
  if (refused(Item::kGroupSize)) return out.Take();
  for (const auto& group : t.groups) {
    count(group.size());
    for (const std::int32_t v : group) out.I32(v);
  }
  if (refused(Item::kStringCount)) return out.Take();
  count(t.strings.size(), Item::kTextLength);
  if (refused(Item::kTextLength)) return out.Take();
  for (const std::string& s : t.strings) text(s);
  if (refused(Item::kCommonValueCount)) return out.Take();
  count(t.commonValues.size());
  for (const auto& slots : t.commonValues) {
    out.U8(static_cast<std::uint8_t>(slots.size()));
    for (const std::int32_t v : slots) out.I32(v);
  }
  if (refused(Item::kCommonStringCount)) return out.Take();
  count(t.commonStrings.size());
  for (const auto& strings : t.commonStrings) {
    out.U8(static_cast<std::uint8_t>(strings.size()));
    for (const std::string& s : strings) text(s);
  }
  return out.Take();
}

std::vector<SavedItem> PictureSaveItems(const Picture& picture) {
  ItemWriter items;
  PictureLayout(picture, items);
  return items.Take();
}

std::vector<std::uint8_t> WritePictureSavePart(const std::vector<Picture>& pictures,
                                               std::int16_t version, std::int16_t count) {
  PartBytes head(version);
  head.I16(count);
  std::vector<std::uint8_t> out = head.Take();
  for (const Picture& p : pictures) AppendItems(PictureSaveItems(p), version, out);
  return out;
}

void FillPictureSaveFields(Picture& picture, int seed) {
  ItemFiller filler(seed);
  PictureLayout(picture, filler);
  // The record holds one text, the kind flag deciding which: both are set.
  picture.sourceName = "pic/s" + std::to_string(seed) + ".png";
  picture.textDrawer.sourceText = "text " + std::to_string(seed);
}

}  // namespace zark::test
