/*
 * Lays out the game-system part once as a template, walked by an item writer for bytes and by a
 * seeded filler for test records, so both share one order. The variable-store part is written
 * directly with PartBytes. That writer can put a chosen refused value in place of one count or
 * length and stop there, giving a part that is cut short at that item.
 */
#include "tests/support/save_part_writer.h"

#include <algorithm>
#include <string>

#include "tests/support/part_items.h"

namespace zark::test {
namespace {

using part_items::AppendItems;
using part_items::ItemFiller;
using part_items::ItemWriter;
using part_items::kAll;
using part_items::PartBytes;

// The version before which the game-system part holds one more int32.
constexpr std::int16_t kWithoutOldExtraInt = 97;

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
  // Each tone array is written whole, Current, then Target, then Start, before the two counters.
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
  // An unnamed int32 held only by files before version 97, whose value comes from the oldExtraInt
  // given to the writer.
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
  // SavedText3 is stored before SavedText2, because items follow the file's order.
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
  // Filter layers are stored field by field across layers: every layer's HsbMode, then each
  // layer's targets and remaining counts, then each layer's starts and totals.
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

}  // namespace

// oldExtraInt is passed to the writer for the OldInt32 item; versions from 97 on drop that item.
std::vector<SavedItem> GameSystemSaveItems(const GameSystemFields& state,
                                           std::int32_t oldExtraInt) {
  ItemWriter items(oldExtraInt);
  GameSystemLayout(state, items);
  return items.Take();
}

// This part has no head of its own, only the items kept for the version.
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
  // Text lengths are int32 from version 111 on and int16 before it.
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
  // The random value leads the part, and no item refuses it.
  out.I32(t.random);
  if (refused(Item::kMapCount)) return out.Take();
  count(t.mapSelf.size(), Item::kEventCount);
  if (refused(Item::kEventCount)) return out.Take();
  // For each map an event count, then for each event a one-byte slot count followed by the slots.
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
  // Each string is written with the length width of its version.
  for (const std::string& s : t.strings) text(s);
  // Common values and common strings have no refusable entry item, so their counts are written as
  // they stand.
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

}  // namespace zark::test
