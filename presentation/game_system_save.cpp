/*
 * Writes the game-system record into a save buffer and reads it back, field by field in one fixed
 * order. SaveGameSystemState always writes the full, newest layout. LoadGameSystemState runs four
 * section readers in sequence, and each one checks the buffer's data version so that it skips the
 * fields an older save lacks. Every read writes straight into the record and the first failed read
 * ends the load with false. With the live form, the readers also act at once on three values: the
 * mouse cursor, the filters' work screen and the language.
 */
#include "presentation/game_system_save.h"

#include <cstddef>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "data/database.h"
#include "data/database_loading.h"
#include "data/database_services.h"
#include "platform/window/window.h"

namespace {

// The system database's sound lists of the two saved channels.
constexpr std::int32_t kBgmListType = 1;
// These list types are passed only to SavedSoundId, so that the entry count of the matching sound
// list decides which ids are saved by name.
constexpr std::int32_t kBgsListType = 2;

// The save versions at which the part gained its fields.
constexpr std::int16_t kWithoutOldInt = 97;  // 96 and older hold one more int32
// Each constant is the first save version that holds its field, and the readers compare the
// version with it using >=. kWithoutOldInt works the other way: saves below it carry one extra
// int32 that has to be skipped.
constexpr std::int16_t kWithTextShadow = 98;
constexpr std::int16_t kWithTransition = 100;
constexpr std::int16_t kWithKeyConfig = 101;
constexpr std::int16_t kWithPartySpacing = 102;
constexpr std::int16_t kWithMessageTexts = 103;
constexpr std::int16_t kWithFrameCounter = 104;
constexpr std::int16_t kWithMasterVolumes = 106;
constexpr std::int16_t kWithCurrentSounds = 108;
constexpr std::int16_t kWithLayerFiles = 109;
constexpr std::int16_t kWithFollowersActive = 110;
constexpr std::int16_t kWithSavedTexts = 119;
constexpr std::int16_t kWithDrawOffset = 121;
constexpr std::int16_t kWithKeyEntryAntiAlias = 122;
constexpr std::int16_t kWithRouteWhileMoving = 124;
constexpr std::int16_t kWithRubySize = 126;
constexpr std::int16_t kWithImageChips = 128;
// Two fields share this version: NextPictureNearest and FontThickness.
constexpr std::int16_t kWithFontThickness = 129;
constexpr std::int16_t kWithSmoothZoom = 130;
constexpr std::int16_t kWithTileNoSave = 131;
// Four fields share this version: the two diagonal speeds and the two hero centre coordinates.
constexpr std::int16_t kWithDiagonalSpeed = 132;
constexpr std::int16_t kWithPovDirections = 134;
constexpr std::int16_t kWithStickDirections = 136;
constexpr std::int16_t kWithFilters = 137;
constexpr std::int16_t kWithLanguage = 138;

// The record keeps the keyboard codes of decide, cancel and sub, then their
// pad masks; the save pairs them: decide keyboard, decide pad, cancel...
constexpr std::size_t kSavedKeyOrder[] = {0, 3, 1, 4, 2, 5};

// The smallest stored text (an int32 length and its zero) and int32.
constexpr std::int32_t kSmallestText = 5;
constexpr std::int32_t kInt32Size = 4;

// The spare entries at the end of a sound list play files by name; their
// ids mean nothing in another run, so the save holds "by name" instead.
int SavedSoundId(int id, std::int32_t listType) {
  // Negative ids are kept as they are, so a negative "none" marker survives saving unchanged.
  if (id < 0) return id;
  const std::int32_t count = gSystemDatabase.GetDatabaseDataCount(listType);
  // Suppose a list has 50 entries and 5 of them are spares. Ids 45 to 49 are then saved as
  // kSavedSoundByName, and ids 0 to 44 are saved as they are.
  return id >= count - kSpareSoundEntries ? kSavedSoundByName : id;
}

// Texts that may hold text codes of the old two-byte form in old saves.
std::string UpgradeOldCodes(std::string_view text) { return UpgradeDatabaseTextCodes(text); }

// Writes the three colour channels as int16 values in the order current, target, start, then the
// frames left and the total. ReadTone must keep exactly this order.
void WriteTone(const ScreenTone& tone, SaveBuffer& out) {
  for (const auto* channel : {&tone.Current, &tone.Target, &tone.Start}) {
    for (const std::int16_t value : *channel) out.WriteInt16(value);
  }
  out.WriteInt16(tone.Remaining);
  out.WriteInt16(tone.Total);
}

// Stops at the first failed read. Any values already read stay in the tone, and the rest keep
// their old contents.
bool ReadTone(ScreenTone& tone, SaveBuffer& in) {
  for (auto* channel : {&tone.Current, &tone.Target, &tone.Start}) {
    for (std::int16_t& value : *channel) {
      if (!in.ReadInt16(value)) return false;
    }
  }
  // Because && short-circuits, Total is not read once Remaining has failed.
  return in.ReadInt16(tone.Remaining) && in.ReadInt16(tone.Total);
}

void WriteFlash(const ScreenFlash& flash, SaveBuffer& out) {
  for (const std::int16_t value : flash.Colour) out.WriteInt16(value);
  out.WriteInt16(flash.Remaining);
  out.WriteInt16(flash.Total);
}

bool ReadFlash(ScreenFlash& flash, SaveBuffer& in) {
  for (std::int16_t& value : flash.Colour) {
    if (!in.ReadInt16(value)) return false;
  }
  return in.ReadInt16(flash.Remaining) && in.ReadInt16(flash.Total);
}

// The count is written as an int32, and each text uses WriteText's default length form, not the
// int16 form used for the single texts further down.
void WriteTextList(const std::vector<std::string>& list, SaveBuffer& out) {
  out.WriteInt32(static_cast<std::int32_t>(list.size()));
  for (const std::string& text : list) out.WriteText(text);
}

// A list read over the one it replaces: grown to the stored count, the first
// entries overwritten, entries beyond the count kept.
bool ReadTextList(std::vector<std::string>& list, SaveBuffer& in) {
  std::int32_t count = 0;
  if (!in.ReadCount(count, kSmallestText)) return false;
  if (list.size() < static_cast<std::size_t>(count)) list.resize(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    if (!in.ReadText(list[static_cast<std::size_t>(i)])) return false;
  }
  return true;
}

// Follows the same replace-in-place rule as ReadTextList, but for int32 entries. The matching
// writer for AllyShadowNumbers is written inline in SaveGameSystemState.
bool ReadIntList(std::vector<int>& list, SaveBuffer& in) {
  std::int32_t count = 0;
  if (!in.ReadCount(count, kInt32Size)) return false;
  if (list.size() < static_cast<std::size_t>(count)) list.resize(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    if (!in.ReadInt32(list[static_cast<std::size_t>(i)])) return false;
  }
  return true;
}

// The filter values in their saved order: the mode of each layer, then the
// targets and what is left of both layers, then the starts and the totals.
void WriteFilters(const GameSystemState& s, SaveBuffer& out) {
  // The values are grouped by kind across the layers, not layer by layer. ReadFilters has to walk
  // the layers in the same three passes.
  for (const ScreenFilterLayer& layer : s.FilterLayers) out.WriteInt32(layer.HsbMode);
  for (const ScreenFilterLayer& layer : s.FilterLayers) {
    for (const int value : layer.HsbTarget) out.WriteInt32(value);
    out.WriteInt32(layer.BlurTarget);
    out.WriteInt32(layer.HsbRemaining);
    out.WriteInt32(layer.BlurRemaining);
  }
  for (const ScreenFilterLayer& layer : s.FilterLayers) {
    for (const int value : layer.HsbStart) out.WriteInt32(value);
    out.WriteInt32(layer.BlurStart);
    out.WriteInt32(layer.HsbTotal);
    out.WriteInt32(layer.BlurTotal);
  }
}

// Reads the values back in WriteFilters' three passes: the modes, then the targets with the frames
// left, then the starts with the totals.
bool ReadFilters(GameSystemState& s, SaveBuffer& in) {
  for (ScreenFilterLayer& layer : s.FilterLayers) {
    if (!in.ReadInt32(layer.HsbMode)) return false;
  }
  for (ScreenFilterLayer& layer : s.FilterLayers) {
    for (int& value : layer.HsbTarget) {
      if (!in.ReadInt32(value)) return false;
    }
    if (!(in.ReadInt32(layer.BlurTarget) && in.ReadInt32(layer.HsbRemaining) &&
          in.ReadInt32(layer.BlurRemaining))) {
      return false;
    }
  }
  for (ScreenFilterLayer& layer : s.FilterLayers) {
    for (int& value : layer.HsbStart) {
      if (!in.ReadInt32(value)) return false;
    }
    if (!(in.ReadInt32(layer.BlurStart) && in.ReadInt32(layer.HsbTotal) &&
          in.ReadInt32(layer.BlurTotal))) {
      return false;
    }
  }
  return true;
}

// The items every version holds.
bool ReadFixedSection(GameSystemState& s, SaveBuffer& in) {
  // The draw rate and the frame skip are read into locals only. This moves the buffer past them
  // and leaves the record's own DrawRate and FrameSkip unchanged.
  float drawRate = 0.0f;
  std::int32_t frameSkip = 0;
  if (!(in.ReadByte(s.SavedByte1) && in.ReadByte(s.SavedByte2) && in.ReadInt32(s.PlaySeconds) &&
        in.ReadInt32(s.SavedInt3) && in.ReadInt32(s.RequestedBgmId) &&
        in.ReadInt32(s.RequestedBgsId) && in.ReadFloatBits(drawRate) && in.ReadInt32(frameSkip) &&
        in.ReadInt32(s.FaceGraphicNumber) && in.ReadInt32(s.MessageWindowX) &&
        in.ReadInt32(s.MessageWindowY) && in.ReadInt32(s.ChoiceWindowX) &&
        in.ReadInt32(s.ChoiceWindowY) && in.ReadInt32(s.ChoiceDecideSeId) &&
        in.ReadInt32(s.ChoiceCursorSeId) && in.ReadInt32(s.ChoiceCancelSeId) &&
        in.ReadInt32(s.InitialChoicePosition) && ReadTone(s.Tone, in) && ReadFlash(s.Flash, in) &&
        in.ReadInt32(s.BaseFontSize) && in.ReadInt32(s.PanoramaNumber) &&
        in.ReadInt32(s.PanoramaSpeedX) && in.ReadInt32(s.PanoramaSpeedY) &&
        in.ReadInt32(s.FogNumber) && in.ReadInt32(s.FogSpeedX) && in.ReadInt32(s.FogSpeedY) &&
        in.ReadInt32(s.FogBlendKind) && in.ReadInt32(s.FogOpacity) &&
        in.ReadByte(s.MoveDuringEvents) && in.ReadInt16(s.HeroShadowNumber) &&
        in.ReadInt32(s.KeyRepeatFirstWait) && in.ReadInt32(s.KeyRepeatNextWait) &&
        in.ReadInt16(s.PauseCursorX) && in.ReadInt16(s.PauseCursorY) && in.ReadInt16(s.KeyEntryX) &&
        in.ReadInt16(s.KeyEntryY) && in.ReadInt32(s.MessageSpeed) &&
        in.ReadInt32(s.DefaultTypingSpeed) && in.ReadInt32(s.MessageWait) &&
        in.ReadByte(s.ChoiceWindowShown))) {
    return false;
  }
  // Saves older than version 97 hold one more int32 at this point. It is read and thrown away so
  // that ScrollLocked lines up.
  if (in.DataVersion() < kWithoutOldInt) {
    std::int32_t dropped = 0;
    if (!in.ReadInt32(dropped)) return false;
  }
  return in.ReadInt32(s.ScrollLocked);
}

// The items up to the master volumes (versions 98 to 106).
bool ReadEarlyAdditions(GameSystemState& s, SaveBuffer& in) {
  // Each group is read only once the version reaches it. For example, a version-101 save reads the
  // shadow group, the transition group and the keys, then returns true at the end without reading
  // party spacing, message texts, the frame counter or the volumes.
  const std::int16_t version = in.DataVersion();
  if (version >= kWithTextShadow &&
      !(in.ReadInt32(s.TextShadow) && in.ReadInt32(s.MouseForWindows))) {
    return false;
  }
  if (version >= kWithTransition &&
      !(in.ReadInt32(s.TransitionKind) && in.ReadInt32(s.TransitionParameter) &&
        in.ReadByte(s.TransitionFlag) && ReadTextList(s.PartyGraphicFiles, in) &&
        ReadIntList(s.AllyShadowNumbers, in) && in.ReadInt32(s.ChoiceCursorAdditive) &&
        in.ReadInt32(s.PanoramaParallax) && in.ReadInt32(s.FogParallax) &&
        in.ReadInt32(s.DecideKeyRepeat) && in.ReadInt32(s.CancelKeyRepeat))) {
    return false;
  }
  if (version >= kWithKeyConfig) {
    // kSavedKeyOrder turns the saved pairing back into record indices. The writer uses the same
    // table, so each key returns to its own slot.
    for (const std::size_t key : kSavedKeyOrder) {
      if (!in.ReadInt32(s.KeyConfig[key])) return false;
    }
  }
  if (version >= kWithPartySpacing && !in.ReadInt16(s.PartySpacing)) return false;
  if (version >= kWithMessageTexts && !(in.ReadText(s.MessagePrefixText, SaveTextLength::kInt16) &&
                                        in.ReadText(s.MessageSuffixText, SaveTextLength::kInt16))) {
    return false;
  }
  if (version >= kWithFrameCounter && !in.ReadInt32(s.FrameCounter)) return false;
  // Saves older than version 106 end this section here with true, and the master volumes keep
  // their current values.
  return version < kWithMasterVolumes ||
         (in.ReadInt32(s.BgmMasterVolume) && in.ReadInt32(s.BgsMasterVolume) &&
          in.ReadInt32(s.SeMasterVolume));
}

// The items of versions 108 to 136.
bool ReadMiddleAdditions(GameSystemState& s, SaveBuffer& in, GameSystemReadForm form) {
  const std::int16_t version = in.DataVersion();
  // These file names use the int16 length form. Unlike the layer files read next, they are not
  // passed through UpgradeOldCodes.
  if (version >= kWithCurrentSounds &&
      !(in.ReadText(s.CurrentBgmFile, SaveTextLength::kInt16) && in.ReadInt32(s.CurrentBgmVolume) &&
        in.ReadInt32(s.CurrentBgmSpeed) && in.ReadInt32(s.CurrentBgmStart) &&
        in.ReadText(s.CurrentBgsFile, SaveTextLength::kInt16) && in.ReadInt32(s.CurrentBgsVolume) &&
        in.ReadInt32(s.CurrentBgsSpeed) && in.ReadInt32(s.CurrentBgsStart))) {
    return false;
  }
  if (version >= kWithLayerFiles) {
    // Panorama and fog file names may hold old two-byte text codes, so UpgradeOldCodes converts
    // them as they are read.
    if (!(in.ReadText(s.PanoramaFile, SaveTextLength::kInt16, &UpgradeOldCodes) &&
          in.ReadText(s.FogFile, SaveTextLength::kInt16, &UpgradeOldCodes) &&
          in.ReadByte(s.MouseCursorShown))) {
      return false;
    }
    // Only a live load shows or hides the cursor. Any other form just fills the record.
    if (form == GameSystemReadForm::kLive) SetMouseCursorVisible(s.MouseCursorShown);
  }
  if (version >= kWithFollowersActive && !in.ReadByte(s.FollowersActive)) return false;
  // SavedText3 is read before SavedText2, and the writer uses the same order, so both sides have
  // to change together.
  if (version >= kWithSavedTexts &&
      !(in.ReadText(s.SavedText1, SaveTextLength::kInt16, &UpgradeOldCodes) &&
        in.ReadText(s.SavedText3, SaveTextLength::kInt16, &UpgradeOldCodes) &&
        in.ReadText(s.SavedText2, SaveTextLength::kInt16, &UpgradeOldCodes))) {
    return false;
  }
  // This table drives the int32 fields added between versions 121 and 132. Its entries follow the
  // saved order and their versions never go down. A version-130 save therefore reads up to
  // MapSmoothZoom, and every later entry fails the version test.
  struct Added {
    std::int16_t from;
    int* field;
  };
  for (const Added added :
       {Added{kWithDrawOffset, &s.CharacterDrawOffset},
        Added{kWithKeyEntryAntiAlias, &s.KeyEntryAntiAlias},
        Added{kWithRouteWhileMoving, &s.RouteRunsWhileMoving},
        Added{kWithRubySize, &s.RubyFontSize}, Added{kWithImageChips, &s.ImageChipMode},
        Added{kWithFontThickness, &s.NextPictureNearest},
        Added{kWithFontThickness, &s.FontThickness}, Added{kWithSmoothZoom, &s.MapSmoothZoom},
        Added{kWithTileNoSave, &s.MapTileNoSave}, Added{kWithDiagonalSpeed, &s.DiagonalSpeedX},
        Added{kWithDiagonalSpeed, &s.DiagonalSpeedY}, Added{kWithDiagonalSpeed, &s.HeroCentreX},
        Added{kWithDiagonalSpeed, &s.HeroCentreY}}) {
    if (version >= added.from && !in.ReadInt32(*added.field)) return false;
  }
  if (version >= kWithPovDirections && !in.ReadByte(s.PovDirections)) return false;
  return version < kWithStickDirections || in.ReadByte(s.StickDirections);
}

// The items of versions 137 and 138.
bool ReadLateAdditions(GameSystemState& s, SaveBuffer& in, GameSystemReadForm form) {
  const std::int16_t version = in.DataVersion();
  const bool live = form == GameSystemReadForm::kLive;
  // Version 137 adds the extended map view, the filter flag and the filter values of both layers.
  if (version >= kWithFilters) {
    if (!(in.ReadInt32(s.MapExtendedView) && in.ReadInt32(s.FiltersActive) && ReadFilters(s, in))) {
      return false;
    }
    // When filters are on, a live load creates the work screen now. Without it, the first frame's
    // filter stage would have no work screen to draw into.
    if (live && s.FiltersActive != 0) s.EnsureWorkScreen();
  }
  if (version < kWithLanguage) return true;
  if (!(in.ReadInt32(s.MapMaskUse) && in.ReadInt32(s.ChoiceMarginX) &&
        in.ReadInt32(s.ChoiceMarginY) && in.ReadInt32(s.LanguageOverride))) {
    return false;
  }
  // The value -1 keeps the current language. Otherwise 0 or less selects Japanese and anything
  // above 0 selects English: for example, 0 gives Japanese and 2 gives English.
  if (live && s.LanguageOverride != -1) {
    gLanguage = s.LanguageOverride <= 0 ? kLanguageJapanese : kLanguageEnglish;
  }
  // The title uses the default text length form rather than the int16 form. The font slot names
  // follow the replace-in-place list rule.
  return in.ReadText(s.TitleOverride) && ReadTextList(s.FontSlotNames, in);
}

}  // namespace

// Always writes every field of the newest version, in the order the four readers expect. A save
// made here therefore carries every field the version checks guard.
void SaveGameSystemState(const GameSystemState& s, SaveBuffer& out) {
  out.WriteByte(s.SavedByte1);
  out.WriteByte(s.SavedByte2);
  out.WriteInt32(s.PlaySeconds);
  out.WriteInt32(s.SavedInt3);
  // Sound ids from the spare, play-by-name entries are replaced by kSavedSoundByName, because
  // those ids would mean nothing in another run.
  out.WriteInt32(SavedSoundId(s.RequestedBgmId, kBgmListType));
  out.WriteInt32(SavedSoundId(s.RequestedBgsId, kBgsListType));
  // The draw rate is stored as the bits of a float. The reader consumes these bytes but does not
  // put the value back into the record.
  out.WriteFloatBits(s.DrawRate);
  for (const int value : {s.FrameSkip, s.FaceGraphicNumber, s.MessageWindowX, s.MessageWindowY,
                          s.ChoiceWindowX, s.ChoiceWindowY, s.ChoiceDecideSeId, s.ChoiceCursorSeId,
                          s.ChoiceCancelSeId, s.InitialChoicePosition}) {
    out.WriteInt32(value);
  }
  WriteTone(s.Tone, out);
  WriteFlash(s.Flash, out);
  for (const int value : {s.BaseFontSize, s.PanoramaNumber, s.PanoramaSpeedX, s.PanoramaSpeedY,
                          s.FogNumber, s.FogSpeedX, s.FogSpeedY, s.FogBlendKind, s.FogOpacity}) {
    out.WriteInt32(value);
  }
  out.WriteByte(s.MoveDuringEvents);
  out.WriteInt16(s.HeroShadowNumber);
  out.WriteInt32(s.KeyRepeatFirstWait);
  out.WriteInt32(s.KeyRepeatNextWait);
  for (const std::int16_t value : {s.PauseCursorX, s.PauseCursorY, s.KeyEntryX, s.KeyEntryY}) {
    out.WriteInt16(value);
  }
  out.WriteInt32(s.MessageSpeed);
  out.WriteInt32(s.DefaultTypingSpeed);
  out.WriteInt32(s.MessageWait);
  out.WriteByte(s.ChoiceWindowShown);
  out.WriteInt32(s.ScrollLocked);
  out.WriteInt32(s.TextShadow);
  out.WriteInt32(s.MouseForWindows);
  out.WriteInt32(s.TransitionKind);
  out.WriteInt32(s.TransitionParameter);
  out.WriteByte(s.TransitionFlag);
  WriteTextList(s.PartyGraphicFiles, out);

  // Written inline in the form ReadIntList reads: an int32 count, then one int32 per entry.
  out.WriteInt32(static_cast<std::int32_t>(s.AllyShadowNumbers.size()));
  for (const int value : s.AllyShadowNumbers) out.WriteInt32(value);
  for (const int value : {s.ChoiceCursorAdditive, s.PanoramaParallax, s.FogParallax,
                          s.DecideKeyRepeat, s.CancelKeyRepeat}) {
    out.WriteInt32(value);
  }
  // Writes each key's keyboard code and pad mask side by side, through the same order table the
  // reader uses.
  for (const std::size_t key : kSavedKeyOrder) out.WriteInt32(s.KeyConfig[key]);
  out.WriteInt16(s.PartySpacing);
  out.WriteText(s.MessagePrefixText, SaveTextLength::kInt16);
  out.WriteText(s.MessageSuffixText, SaveTextLength::kInt16);
  for (const int value : {s.FrameCounter, s.BgmMasterVolume, s.BgsMasterVolume, s.SeMasterVolume}) {
    out.WriteInt32(value);
  }
  out.WriteText(s.CurrentBgmFile, SaveTextLength::kInt16);
  out.WriteInt32(s.CurrentBgmVolume);
  out.WriteInt32(s.CurrentBgmSpeed);
  out.WriteInt32(s.CurrentBgmStart);
  out.WriteText(s.CurrentBgsFile, SaveTextLength::kInt16);
  out.WriteInt32(s.CurrentBgsVolume);
  out.WriteInt32(s.CurrentBgsSpeed);
  out.WriteInt32(s.CurrentBgsStart);
  out.WriteText(s.PanoramaFile, SaveTextLength::kInt16);
  out.WriteText(s.FogFile, SaveTextLength::kInt16);
  out.WriteByte(s.MouseCursorShown);
  out.WriteByte(s.FollowersActive);
  out.WriteText(s.SavedText1, SaveTextLength::kInt16);
  out.WriteText(s.SavedText3, SaveTextLength::kInt16);
  out.WriteText(s.SavedText2, SaveTextLength::kInt16);
  for (const int value :
       {s.CharacterDrawOffset, s.KeyEntryAntiAlias, s.RouteRunsWhileMoving, s.RubyFontSize,
        s.ImageChipMode, s.NextPictureNearest, s.FontThickness, s.MapSmoothZoom, s.MapTileNoSave,
        s.DiagonalSpeedX, s.DiagonalSpeedY, s.HeroCentreX, s.HeroCentreY}) {
    out.WriteInt32(value);
  }
  out.WriteByte(s.PovDirections);
  out.WriteByte(s.StickDirections);
  out.WriteInt32(s.MapExtendedView);
  out.WriteInt32(s.FiltersActive);
  WriteFilters(s, out);
  for (const int value : {s.MapMaskUse, s.ChoiceMarginX, s.ChoiceMarginY, s.LanguageOverride}) {
    out.WriteInt32(value);
  }
  out.WriteText(s.TitleOverride);
  WriteTextList(s.FontSlotNames, out);
}

// The sections run in save order, and && stops at the first one that fails. On false, the record
// holds newly read values up to the failure and its old values after it.
bool LoadGameSystemState(GameSystemState& state, SaveBuffer& buffer, GameSystemReadForm form) {
  return ReadFixedSection(state, buffer) && ReadEarlyAdditions(state, buffer) &&
         ReadMiddleAdditions(state, buffer, form) && ReadLateAdditions(state, buffer, form);
}
