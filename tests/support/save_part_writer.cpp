#include "tests/support/save_part_writer.h"

#include <algorithm>
#include <bit>
#include <string>
#include <utility>

namespace zark::test {
namespace {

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

}  // namespace

std::vector<std::uint8_t> WriteGameSystemSavePart(const GameSystemFields& s, std::int16_t version,
                                                  std::int32_t oldExtraInt) {
  PartBytes out(version);
  out.U8(s.SavedByte1);
  out.U8(s.SavedByte2);
  out.I32(s.PlaySeconds);
  out.I32(s.SavedInt3);
  out.I32(s.RequestedBgmId);
  out.I32(s.RequestedBgsId);
  out.F32(s.DrawRate);
  out.I32(s.FrameSkip);
  out.I32(s.FaceGraphicNumber);
  out.I32(s.MessageWindowX);
  out.I32(s.MessageWindowY);
  out.I32(s.ChoiceWindowX);
  out.I32(s.ChoiceWindowY);
  out.I32(s.ChoiceDecideSeId);
  out.I32(s.ChoiceCursorSeId);
  out.I32(s.ChoiceCancelSeId);
  out.I32(s.InitialChoicePosition);
  for (int c = 0; c < 3; ++c) out.I16(s.Tone.Current[c]);
  for (int c = 0; c < 3; ++c) out.I16(s.Tone.Target[c]);
  for (int c = 0; c < 3; ++c) out.I16(s.Tone.Start[c]);
  out.I16(s.Tone.Remaining);
  out.I16(s.Tone.Total);
  for (int c = 0; c < 3; ++c) out.I16(s.Flash.Colour[c]);
  out.I16(s.Flash.Remaining);
  out.I16(s.Flash.Total);
  out.I32(s.BaseFontSize);
  out.I32(s.PanoramaNumber);
  out.I32(s.PanoramaSpeedX);
  out.I32(s.PanoramaSpeedY);
  out.I32(s.FogNumber);
  out.I32(s.FogSpeedX);
  out.I32(s.FogSpeedY);
  out.I32(s.FogBlendKind);
  out.I32(s.FogOpacity);
  out.U8(s.MoveDuringEvents);
  out.I16(s.HeroShadowNumber);
  out.I32(s.KeyRepeatFirstWait);
  out.I32(s.KeyRepeatNextWait);
  out.I16(s.PauseCursorX);
  out.I16(s.PauseCursorY);
  out.I16(s.KeyEntryX);
  out.I16(s.KeyEntryY);
  out.I32(s.MessageSpeed);
  out.I32(s.DefaultTypingSpeed);
  out.I32(s.MessageWait);
  out.U8(s.ChoiceWindowShown);
  if (!out.Has(97)) out.I32(oldExtraInt);
  out.I32(s.ScrollLocked);
  if (out.Has(98)) {
    out.I32(s.TextShadow);
    out.I32(s.MouseForWindows);
  }
  if (out.Has(100)) {
    out.I32(s.TransitionKind);
    out.I32(s.TransitionParameter);
    out.U8(s.TransitionFlag);
    out.I32(static_cast<std::int32_t>(s.PartyGraphicFiles.size()));
    for (const std::string& file : s.PartyGraphicFiles) out.Text32(file);
    out.I32(static_cast<std::int32_t>(s.AllyShadowNumbers.size()));
    for (const int number : s.AllyShadowNumbers) out.I32(number);
    out.I32(s.ChoiceCursorAdditive);
    out.I32(s.PanoramaParallax);
    out.I32(s.FogParallax);
    out.I32(s.DecideKeyRepeat);
    out.I32(s.CancelKeyRepeat);
  }
  if (out.Has(101)) {
    // Decide keyboard, decide pad, cancel keyboard, cancel pad, sub...
    for (const int slot : {0, 3, 1, 4, 2, 5}) out.I32(s.KeyConfig[static_cast<std::size_t>(slot)]);
  }
  if (out.Has(102)) out.I16(s.PartySpacing);
  if (out.Has(103)) {
    out.Text16(s.MessagePrefixText);
    out.Text16(s.MessageSuffixText);
  }
  if (out.Has(104)) out.I32(s.FrameCounter);
  if (out.Has(106)) {
    out.I32(s.BgmMasterVolume);
    out.I32(s.BgsMasterVolume);
    out.I32(s.SeMasterVolume);
  }
  if (out.Has(108)) {
    out.Text16(s.CurrentBgmFile);
    out.I32(s.CurrentBgmVolume);
    out.I32(s.CurrentBgmSpeed);
    out.I32(s.CurrentBgmStart);
    out.Text16(s.CurrentBgsFile);
    out.I32(s.CurrentBgsVolume);
    out.I32(s.CurrentBgsSpeed);
    out.I32(s.CurrentBgsStart);
  }
  if (out.Has(109)) {
    out.Text16(s.PanoramaFile);
    out.Text16(s.FogFile);
    out.U8(s.MouseCursorShown);
  }
  if (out.Has(110)) out.U8(s.FollowersActive);
  if (out.Has(119)) {
    out.Text16(s.SavedText1);
    out.Text16(s.SavedText3);
    out.Text16(s.SavedText2);
  }
  if (out.Has(121)) out.I32(s.CharacterDrawOffset);
  if (out.Has(122)) out.I32(s.KeyEntryAntiAlias);
  if (out.Has(124)) out.I32(s.RouteRunsWhileMoving);
  if (out.Has(126)) out.I32(s.RubyFontSize);
  if (out.Has(128)) out.I32(s.ImageChipMode);
  if (out.Has(129)) {
    out.I32(s.NextPictureNearest);
    out.I32(s.FontThickness);
  }
  if (out.Has(130)) out.I32(s.MapSmoothZoom);
  if (out.Has(131)) out.I32(s.MapTileNoSave);
  if (out.Has(132)) {
    out.I32(s.DiagonalSpeedX);
    out.I32(s.DiagonalSpeedY);
    out.I32(s.HeroCentreX);
    out.I32(s.HeroCentreY);
  }
  if (out.Has(134)) out.U8(s.PovDirections);
  if (out.Has(136)) out.U8(s.StickDirections);
  if (out.Has(137)) {
    out.I32(s.MapExtendedView);
    out.I32(s.FiltersActive);
    for (const ScreenFilterLayer& layer : s.FilterLayers) out.I32(layer.HsbMode);
    for (const ScreenFilterLayer& layer : s.FilterLayers) {
      for (const int value : layer.HsbTarget) out.I32(value);
      out.I32(layer.BlurTarget);
      out.I32(layer.HsbRemaining);
      out.I32(layer.BlurRemaining);
    }
    for (const ScreenFilterLayer& layer : s.FilterLayers) {
      for (const int value : layer.HsbStart) out.I32(value);
      out.I32(layer.BlurStart);
      out.I32(layer.HsbTotal);
      out.I32(layer.BlurTotal);
    }
  }
  if (out.Has(138)) {
    out.I32(s.MapMaskUse);
    out.I32(s.ChoiceMarginX);
    out.I32(s.ChoiceMarginY);
    out.I32(s.LanguageOverride);
    out.Text32(s.TitleOverride);
    out.I32(static_cast<std::int32_t>(s.FontSlotNames.size()));
    for (const std::string& name : s.FontSlotNames) out.Text32(name);
  }
  return out.Take();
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

std::vector<std::uint8_t> WritePictureSavePart(const std::vector<Picture>& pictures,
                                               std::int16_t version, std::int16_t count) {
  PartBytes out(version);
  out.I16(count);
  for (const Picture& p : pictures) {
    out.I32(p.number);
    out.U8(p.erasing);
    out.U8(p.erased);
    out.I16(p.anchor);
    out.U8(p.isText);
    out.U8(p.isShape);
    out.Text16(p.isText != 0 ? p.textDrawer.sourceText : p.sourceName);
    out.I32(static_cast<std::int32_t>(p.x));
    out.I32(static_cast<std::int32_t>(p.y));
    for (const int v : {p.divisionsX, p.divisionsY, p.pattern, p.opacity, p.blendMode, p.tweenLeft,
                        p.tweenLength}) {
      out.I32(v);
    }
    out.I32(static_cast<std::int32_t>(p.zoomX));
    out.I32(static_cast<std::int32_t>(p.zoomY));
    for (const int v :
         {p.angle, p.colourR, p.colourG, p.colourB, p.colourRFrom, p.colourGFrom, p.colourBFrom}) {
      out.I32(v);
    }
    if (out.Has(105)) {
      for (const int v : {p.toneColour, p.toneColourFrom, p.toneLeft, p.toneLength, p.offsetX,
                          p.offsetY, p.offsetXFrom, p.offsetYFrom, p.offsetLeft, p.offsetLength,
                          p.scaleCentreX, p.scaleCentreXFrom, p.scaleCentreY, p.scaleCentreYFrom,
                          p.scaleLeft, p.scaleLength, p.scalePercent, p.scalePercentFrom}) {
        out.I32(v);
      }
    }
    if (out.Has(107)) out.U8(p.followsScroll);
    if (out.Has(114)) {
      out.U8(p.tileFrameEdges);
      out.U8(p.cornerMode);
      for (const double v : p.cornerX) out.I32(static_cast<std::int32_t>(v));
      for (const double v : p.cornerY) out.I32(static_cast<std::int32_t>(v));
    }
    if (out.Has(115)) {
      for (const int v : {p.blinkColour, p.blinkPeriod, p.blinkPhase, p.blinkMode}) out.I32(v);
      if (out.Has(116)) {
        for (const int v :
             {p.wobbleX, p.wobbleY, p.wobblePhase, p.wobbleHalfPeriod, p.wobbleStop}) {
          out.I32(v);
        }
      }
      if (out.Has(117)) {
        for (const int v :
             {p.animFirst, p.animLast, p.animCountdown, p.animStep, p.animMode, p.animPattern}) {
          out.I32(v);
        }
      }
      for (const int v : {p.shownMapEventId, p.shownCommonEventId, p.shownLine, p.movedMapEventId,
                          p.movedCommonEventId, p.movedLine}) {
        out.I32(v);
      }
    }
    if (out.Has(118)) {
      for (const int v : {p.shapeKind, p.shapeParameter, p.shapeFilled}) out.I32(v);
    }
    if (out.Has(129)) {
      for (const int v : {p.pivotX,
                          p.pivotXFrom,
                          p.pivotY,
                          p.pivotYFrom,
                          p.pivotLength,
                          p.pivotLeft,
                          p.stretchX,
                          p.stretchXFrom,
                          p.stretchY,
                          p.stretchYFrom,
                          p.stretchLength,
                          p.stretchLeft,
                          p.angleOffset,
                          p.angleOffsetFrom,
                          p.angleOffsetLength,
                          p.angleOffsetLeft,
                          p.nearestNeighbour,
                          p.opacityOffset,
                          p.opacityOffsetFrom,
                          p.opacityOffsetLength,
                          p.opacityOffsetLeft}) {
        out.I32(v);
      }
    }
    if (out.Has(135)) {
      for (const int v :
           {p.moviePosition, p.moviePlaying, p.movieLoops, p.movieVolume, p.movieSpeed}) {
        out.I32(v);
      }
    }
    if (out.Has(137)) {
      out.I32(static_cast<std::int32_t>(p.filters.size()));
      for (const std::vector<int>& entry : p.filters) {
        out.I32(static_cast<std::int32_t>(entry.size()));
        for (const int v : entry) out.I32(v);
      }
      for (const int v :
           {p.maskMode, p.captureKind, p.cutOut, p.cutX, p.cutWidth, p.cutY, p.cutHeight}) {
        out.I32(v);
      }
    }
  }
  return out.Take();
}

}  // namespace zark::test
