// The table of system values: one row per number, each with its read and
// its write. Rows that name a field of the game-system record act on the
// store's record; the rest act on the live state whatever the store.
#include "interpreter/system_values.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <span>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/game_random.h"
#include "common/game_setup.h"
#include "common/input_state.h"
#include "common/key_codes.h"
#include "common/settings_file.h"
#include "data/basic_info.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/system_value_actions.h"
#include "interpreter/variable_store.h"
#include "platform/system/clock.h"
#include "platform/window/window.h"
#include "presentation/font_cache.h"
#include "presentation/game_system_state.h"
#include "world/game_player.h"
#include "world/world_options.h"

namespace {

using Record = GameSystemState;
using Reader = std::int32_t (*)(VariableStore& store, Record& record);
using Writer = void (*)(VariableStore& store, Record& record, std::int32_t value);

// A read and a write for one number; kRows holds a default Row, with both null, for each unlisted
// number, so ReadSystemValue gives -1 for it and WriteSystemValue drops its writes.
struct Row {
  Reader read = nullptr;
  Writer write = nullptr;
};

// Filled only by SetSystemValueServices; every row that calls a member checks it for null first,
// so before start-up installs them those rows read 0 or do nothing.
SystemValueServices gServices;

// Choice margins may be set from this data version on.
constexpr int kChoiceMarginVersion = 230;
// The byte of gBasicInfo.options that value 118 reads back unchanged.
constexpr int kOptionTileSizeByte = 0;

// Reads the member of the store's own record through a pointer to member, so the same row serves
// the live store and any other store with its own record.
template <auto Field>
std::int32_t ReadField(VariableStore& /*store*/, Record& record) {
  return static_cast<std::int32_t>(record.*Field);
}

// int16 fields keep the low 16 bits, uint8 fields the low byte.
template <auto Field>
void StoreField(VariableStore& /*store*/, Record& record, std::int32_t value) {
  using Type = std::remove_reference_t<decltype(record.*Field)>;
  record.*Field = static_cast<Type>(value);
}

// Clamps before storing, so the field never leaves Low..High; with
// ClampedRow<&Record::MapSmoothZoom, 0, 1>, writing 5 stores 1 and writing -3 stores 0.
template <auto Field, std::int32_t Low, std::int32_t High>
void StoreClamped(VariableStore& /*store*/, Record& record, std::int32_t value) {
  record.*Field = std::clamp(value, Low, High);
}

// Ignores the store's record and reads gGameSystem, so the row gives the live value even when the
// store's record is a different one.
template <auto Field>
std::int32_t ReadLive(VariableStore& /*store*/, Record& /*record*/) {
  return static_cast<std::int32_t>(gGameSystem.*Field);
}

// Writes gGameSystem whatever the store, so a write through another store still changes the
// running game.
template <auto Field>
void StoreLive(VariableStore& /*store*/, Record& /*record*/, std::int32_t value) {
  gGameSystem.*Field = value;
}

// The plain row: the field as it stands, stored with no check beyond the type conversion of
// StoreField.
template <auto Field>
constexpr Row FieldRow() {
  return {&ReadField<Field>, &StoreField<Field>};
}

template <auto Field, std::int32_t Low, std::int32_t High>
constexpr Row ClampedRow() {
  return {&ReadField<Field>, &StoreClamped<Field, Low, High>};
}

// A null write makes writes to the number vanish; the field is still read from the store's record.
template <auto Field>
constexpr Row ReadOnlyRow() {
  return {&ReadField<Field>, nullptr};
}

// Writing -1 to a window position asks for the automatic place.
template <auto Field, std::int32_t (*Automatic)()>
void StoreWindowPosition(VariableStore& /*store*/, Record& record, std::int32_t value) {
  // The automatic place is worked out at the time of the write from the current tile size and
  // scale, so a later change of gTileSize does not move a window already placed this way.
  record.*Field = value == -1 ? Automatic() : value;
}
// With gTileSize 16, MessageAutoX gives 8 and MessageAutoY gives 16 * 9.5 = 152; ChoiceAutoX gives
// 160.
std::int32_t MessageAutoX() { return gTileSize / 2; }
std::int32_t MessageAutoY() { return static_cast<std::int32_t>(gTileSize * 9.5); }
std::int32_t ChoiceAutoX() { return gTileSize * 10; }
// The max(1, ...) keeps a window scale of 0 from dividing by zero; scale 2 gives 170 / 2 = 85, and
// scale 0 or 1 gives 170.
std::int32_t ChoiceAutoY() { return 170 / std::max(1, gWindowScale); }

template <auto Field, std::int32_t (*Automatic)()>
constexpr Row WindowPositionRow() {
  return {&ReadField<Field>, &StoreWindowPosition<Field, Automatic>};
}

// Values below 1 become 1, so writing 0 or -5 to value 15 or 16 stores a wait of 1.
template <auto Field>
void StoreAtLeastOne(VariableStore& /*store*/, Record& record, std::int32_t value) {
  record.*Field = std::max(value, 1);
}

// The record's key configuration in the form of the key codes; the live
// record is what the input poll reads.
template <int Slot, bool Keyboard>
constexpr Row KeyConfigRow() {
  // Slots 0..2 with Keyboard true are values 52-54, with Keyboard false 55-57; both directions
  // pass the store's record, so a write to another store's record leaves the live keys alone.
  return {[](VariableStore&, Record& record) { return GetPadConfig(Slot, Keyboard, &record); },
          [](VariableStore&, Record& record, std::int32_t value) {
            SetKeyConfig(value, Slot, Keyboard, &record);
          }};
}

template <int Index>
constexpr Row AllyShadowRow() {
  return {[](VariableStore&, Record& record) {
            // A list shorter than Index + 1 reads -1 and is not grown by the read.
            return record.AllyShadowNumbers.size() > Index ? record.AllyShadowNumbers[Index] : -1;
          },
          [](VariableStore&, Record& record, std::int32_t value) {
            // Grows a short list to five entries padded with -1; since Index is at most 4, five
            // always makes the slot exist, and a list already long enough keeps its size.
            if (record.AllyShadowNumbers.size() <= Index) record.AllyShadowNumbers.resize(5, -1);
            record.AllyShadowNumbers[Index] = value;
          }};
}

template <int Index>
constexpr Row DownloadRow() {
  return {[](VariableStore&, Record&) {
            // Index 0..5 picks received, expected, rate, seconds connected, seconds left and
            // status, in the header's order; values 43-48 use them.
            return gServices.downloadShown != nullptr ? gServices.downloadShown(Index) : 0;
          },
          nullptr};
}

// Clock values 77-82: now plus the offset, as UTC or local time.
template <int Part>
constexpr Row ClockRow() {
  return {[](VariableStore&, Record&) {
            // The offset of value 83 is added to std::time's count before the split, and value 75
            // chooses the split: 1 gives UTC, any other value local time.
            const std::time_t now =
                std::time(nullptr) + static_cast<std::time_t>(gAppState.systemValuePair[1]);
            std::tm parts{};
            if (gAppState.systemValuePair[0] == 1) {
              gmtime_r(&now, &parts);
            } else {
              localtime_r(&now, &parts);
            }
            // tm_year counts from 1900 and tm_mon from 0, so both are shifted; a read of Part 1 in
            // March gives 3, of Part 0 the full year.
            const std::array<int, 6> fields = {parts.tm_year + 1900, parts.tm_mon + 1,
                                               parts.tm_mday,        parts.tm_hour,
                                               parts.tm_min,         parts.tm_sec};
            return fields[Part];
          },
          nullptr};
}

// The data's screen size as 0, 1 or 2 for 320x240, 640x480 and 800x600; any other size, such as
// 1280x720, reads -1.
std::int32_t ScreenSizeKind() {
  const int width = gBasicInfo.values[kValueScreenWidth];
  const int height = gBasicInfo.values[kValueScreenHeight];
  if (width == 320 && height == 240) return 0;
  if (width == 640 && height == 480) return 1;
  if (width == 800 && height == 600) return 2;
  return -1;
}

// One listed value: its number and its read and write.
struct ListedRow {
  std::int32_t number;
  Row row;
};

// Values 113 and 114 read 0 and take no writes.
constexpr Row kReadsZero = {[](VariableStore&, Record&) { return 0; }, nullptr};

// The listed values, by theme. A number listed nowhere reads -1 and ignores
// writes.

// The message and choice windows, the load result and the save slot.
constexpr ListedRow kWindowRows[] = {
    {0, FieldRow<&Record::FaceGraphicNumber>()},
    {1, WindowPositionRow<&Record::MessageWindowX, &MessageAutoX>()},
    {2, WindowPositionRow<&Record::MessageWindowY, &MessageAutoY>()},
    {3, WindowPositionRow<&Record::ChoiceWindowX, &ChoiceAutoX>()},
    {4, WindowPositionRow<&Record::ChoiceWindowY, &ChoiceAutoY>()},
    {5, FieldRow<&Record::PauseCursorX>()},
    {6, FieldRow<&Record::PauseCursorY>()},
    {7, FieldRow<&Record::InitialChoicePosition>()},
    {8, FieldRow<&Record::BaseFontSize>()},
    {9, FieldRow<&Record::MessageSpeed>()},
    {10, FieldRow<&Record::MessageWait>()},
    {11, FieldRow<&Record::DefaultTypingSpeed>()},
    {12, {[](VariableStore&, Record&) { return gAppState.messageState1; }, nullptr}},
    {13,
     {[](VariableStore&, Record&) { return IsInterpreterRunning(gMainInterpreter) ? 1 : 0; },
      nullptr}},
    // Stored as a byte and read back signed, so -1 survives a round trip.
    {14,
     {[](VariableStore&, Record& record) {
        // Each table below is walked by EachNumberListedOnce and SpreadRows; the order of numbers
        // inside a table does not matter.
        return static_cast<std::int32_t>(static_cast<std::int8_t>(record.ChoiceWindowShown));
      },
      &StoreField<&Record::ChoiceWindowShown>}},
    {15, {&ReadField<&Record::KeyRepeatFirstWait>, &StoreAtLeastOne<&Record::KeyRepeatFirstWait>}},
    {16, {&ReadField<&Record::KeyRepeatNextWait>, &StoreAtLeastOne<&Record::KeyRepeatNextWait>}},
    {17, FieldRow<&Record::ChoiceDecideSeId>()},
    {18, FieldRow<&Record::ChoiceCursorSeId>()},
    {19, FieldRow<&Record::ChoiceCancelSeId>()},
    // The choice window keeps it -1 while no choice is up; the line taken
    // stays until its next update, so the event it released reads it.
    {20, {[](VariableStore&, Record&) { return gAppState.lastChoiceIndex; }, nullptr}},
    {21, {&ReadLive<&Record::TextShadow>, &StoreLive<&Record::TextShadow>}},
    {22,
     {&ReadLive<&Record::ChoiceCursorAdditive>,
      [](VariableStore&, Record&, std::int32_t value) {
        // The clamp works on the live record only; the store's record is not touched.
        gGameSystem.ChoiceCursorAdditive = std::clamp(value, 0, 3);
      }}},
    {23,
     {&ReadLive<&Record::RubyFontSize>,
      [](VariableStore&, Record&, std::int32_t value) {
        // A negative ruby size becomes 0 on the live record.
        gGameSystem.RubyFontSize = std::max(value, 0);
      }}},
    {24, ReadOnlyRow<&Record::LoadResult>()},
    {25, FieldRow<&Record::SaveSlot>()},
    {26,
     {&ReadField<&Record::ChoiceMarginX>,
      [](VariableStore&, Record& record, std::int32_t v) {
        // Older data drops the write silently; the read still gives whatever the field holds.
        if (DataVersion() >= kChoiceMarginVersion) record.ChoiceMarginX = v;
      }}},
    {27,
     {&ReadField<&Record::ChoiceMarginY>,
      [](VariableStore&, Record& record, std::int32_t v) {
        if (DataVersion() >= kChoiceMarginVersion) record.ChoiceMarginY = v;
      }}},
};

// Frames and play time, the characters on the map, key entry and the download.
constexpr ListedRow kPlayRows[] = {
    {28, FieldRow<&Record::FrameCounter>()},
    {29, FieldRow<&Record::PlaySeconds>()},
    {30,
     {[](VariableStore&, Record&) {
        // The read never looks at the record: it measures from gAppState.secondStart to now on the
        // millisecond clock and caps the result at 1999, while the write stores into
        // PlayMilliseconds.
        return std::min(1999, MillisecondsBetween(gAppState.secondStart, GetMillisecondClock()));
      },
      &StoreField<&Record::PlayMilliseconds>}},
    {31, ReadOnlyRow<&Record::MeasuredFps>()},
    {32, ReadOnlyRow<&Record::DrawnFps>()},
    {33,
     {&ReadField<&Record::FrameSkip>,
      [](VariableStore&, Record& record, std::int32_t v) {
        // The field is set on the store's record, but the frame-skip service acts on the live
        // level whichever store is written.
        record.FrameSkip = v;
        if (gServices.setFrameSkipLevel != nullptr) gServices.setFrameSkipLevel(v);
      }}},
    {35, {[](VariableStore&, Record&) { return gPlayer.UpdateMovingFlag() ? 1 : 0; }, nullptr}},
    {36, FieldRow<&Record::HeroShadowNumber>()},
    {37, FieldRow<&Record::PartySpacing>()},
    {39, ReadOnlyRow<&Record::KeyEntryState>()},
    {40, FieldRow<&Record::KeyEntryX>()},
    {41, FieldRow<&Record::KeyEntryY>()},
    {42, ClampedRow<&Record::KeyEntryAntiAlias, 0, 3>()},
    {43, DownloadRow<0>()},
    {44, DownloadRow<1>()},
    {45, DownloadRow<2>()},
    {46, DownloadRow<3>()},
    {47, DownloadRow<4>()},
    {48,
     {DownloadRow<5>().read,
      [](VariableStore&, Record&, std::int32_t value) {
        // Only -1 with an installed abort does anything; any other value is ignored and nothing is
        // stored.
        if (value == -1 && gServices.abortDownload != nullptr) gServices.abortDownload();
      }}},
    {49, FieldRow<&Record::CharacterDrawOffset>()},
    {50, FieldRow<&Record::RouteRunsWhileMoving>()},
    {51, {[](VariableStore&, Record&) { return gAppState.downloadValue; }, nullptr}},
};

// The key configuration and repeat, the fog and the panorama, the mouse and the cursor lock.
constexpr ListedRow kInputRows[] = {
    {52, KeyConfigRow<0, true>()},
    {53, KeyConfigRow<1, true>()},
    {54, KeyConfigRow<2, true>()},
    {55, KeyConfigRow<0, false>()},
    {56, KeyConfigRow<1, false>()},
    {57, KeyConfigRow<2, false>()},
    {59, FieldRow<&Record::DecideKeyRepeat>()},
    {60, FieldRow<&Record::CancelKeyRepeat>()},
    {61,
     {&ReadField<&Record::FogNumber>,
      [](VariableStore&, Record& record, std::int32_t v) {
        // The number is stored before the rebuild so the rebuilt layer reads the new number from
        // the record.
        record.FogNumber = v;
        RebuildFogLayer(record);
      }}},
    {62, FieldRow<&Record::FogSpeedX>()},
    {63, FieldRow<&Record::FogSpeedY>()},
    {64, FieldRow<&Record::FogBlendKind>()},
    {65, FieldRow<&Record::FogOpacity>()},
    {66,
     {&ReadField<&Record::PanoramaNumber>,
      [](VariableStore&, Record& record, std::int32_t v) {
        // As with the fog, the number goes into the record first, then the layer is rebuilt from
        // that record.
        record.PanoramaNumber = v;
        RebuildPanoramaLayer(record);
      }}},
    {67, FieldRow<&Record::PanoramaSpeedX>()},
    {68, FieldRow<&Record::PanoramaSpeedY>()},
    {69,
     {[](VariableStore&, Record&) { return gAppState.cursorLockAvailable; },
      [](VariableStore&, Record&, std::int32_t value) {
        // Both cursor-lock values act on gAppState, not on the record, so the store passed in does
        // not matter.
        gAppState.cursorLockAvailable = value;
        ClipCursorToWindow(-1);
        gTitleInfoMode = -10;
      }}},
    {70,
     {[](VariableStore&, Record&) { return gAppState.cursorLockOn; },
      [](VariableStore&, Record&, std::int32_t value) {
        // The read gives gAppState.cursorLockOn; the write hands the value to ClipCursorToWindow
        // and does not set that field itself.
        ClipCursorToWindow(value);
        gTitleInfoMode = -10;
      }}},
    {71,
     {[](VariableStore&, Record&) { return gInput.mouseX; },
      [](VariableStore&, Record&, std::int32_t value) { MoveMouseTo(value, gInput.mouseY, 0); }}},
    {72,
     {[](VariableStore&, Record&) { return gInput.mouseY; },
      [](VariableStore&, Record&, std::int32_t value) { MoveMouseTo(gInput.mouseX, value, 1); }}},
    {73, FieldRow<&Record::MouseForWindows>()},
    {74,
     {[](VariableStore&, Record& record) { return record.MouseCursorShown != 0 ? 1 : 0; },
      [](VariableStore& store, Record& record, std::int32_t value) {
        // Any nonzero value is stored as 1, so the read gives back only 0 or 1.
        record.MouseCursorShown = value != 0 ? 1 : 0;
        // Every title build applies the setting as the game's events last
        // left it.
        if (&store == &gVariableStore) gMouseCursorShown = record.MouseCursorShown;
        // Visibility comes from gGameSystem, not from the record just written, and only while the
        // mouse has a position and the window is active; otherwise the cursor is forced visible.
        if (gInput.mouseLastY >= 0 && IsWindowActive() != 0) {
          SetMouseCursorVisible(gGameSystem.MouseCursorShown);
        } else {
          SetMouseCursorVisible(1);
        }
      }}},
};

// The clock, the screen size, the followers' shadows, the playing sounds and the scroll.
constexpr ListedRow kClockAndSoundRows[] = {
    {75,
     {[](VariableStore&, Record&) { return gAppState.systemValuePair[0]; },
      [](VariableStore&, Record&, std::int32_t value) { gAppState.systemValuePair[0] = value; }}},
    {76,
     {[](VariableStore&, Record&) {
        // The daylight-saving flag comes from local time now, ignoring the offset of value 83 and
        // the UTC choice of value 75; an unknown flag (negative tm_isdst) reads 0.
        const std::time_t now = std::time(nullptr);
        std::tm parts{};
        localtime_r(&now, &parts);
        return parts.tm_isdst > 0 ? 1 : 0;
      },
      nullptr}},
    {77, ClockRow<0>()},
    {78, ClockRow<1>()},
    {79, ClockRow<2>()},
    {80, ClockRow<3>()},
    {81, ClockRow<4>()},
    {82, ClockRow<5>()},
    {83,
     {[](VariableStore&, Record&) { return gAppState.systemValuePair[1]; },
      [](VariableStore&, Record&, std::int32_t value) { gAppState.systemValuePair[1] = value; }}},
    {84, {[](VariableStore&, Record&) { return ScreenSizeKind(); }, nullptr}},
    // Drawing is software underneath; the value says what the player chose.
    {85, {[](VariableStore&, Record&) { return gSoftMode > 0 ? 1 : 0; }, nullptr}},
    {87, AllyShadowRow<0>()},
    {88, AllyShadowRow<1>()},
    {89, AllyShadowRow<2>()},
    {90, AllyShadowRow<3>()},
    {91, AllyShadowRow<4>()},
    {95,
     {&ReadLive<&Record::CurrentBgmVolume>,
      [](VariableStore&, Record&, std::int32_t v) { WritePlayingVolume(kSoundBgm, v); }}},
    {96,
     {[](VariableStore&, Record&) { return ReadPlayingSpeed(kSoundBgm); },
      [](VariableStore&, Record&, std::int32_t v) { WritePlayingSpeed(kSoundBgm, v); }}},
    {97,
     {&ReadLive<&Record::CurrentBgsVolume>,
      [](VariableStore&, Record&, std::int32_t v) { WritePlayingVolume(kSoundBgs, v); }}},
    {98,
     {[](VariableStore&, Record&) { return ReadPlayingSpeed(kSoundBgs); },
      [](VariableStore&, Record&, std::int32_t v) { WritePlayingSpeed(kSoundBgs, v); }}},
    {100,
     {&ReadField<&Record::BgmMasterVolume>,
      [](VariableStore& store, Record& record, std::int32_t v) {
        // Master volumes take the store and its record so the target volume of the playing sound
        // changes only through the live store.
        WriteMasterVolume(store, record, kSoundBgm, v);
      }}},
    {101,
     {&ReadField<&Record::BgsMasterVolume>,
      [](VariableStore& store, Record& record, std::int32_t v) {
        WriteMasterVolume(store, record, kSoundBgs, v);
      }}},
    {102, FieldRow<&Record::SeMasterVolume>()},
    {104,
     {[](VariableStore&, Record&) { return ReadScrollValue(0); },
      [](VariableStore& store, Record&, std::int32_t v) {
        // Scroll writes reach the map only through the live store; reads always give the live
        // scroll.
        if (&store == &gVariableStore) WriteScrollValue(0, v);
      }}},
    {105,
     {[](VariableStore&, Record&) { return ReadScrollValue(1); },
      [](VariableStore& store, Record&, std::int32_t v) {
        if (&store == &gVariableStore) WriteScrollValue(1, v);
      }}},
};

// The program and its window, the random seed, the map view and the language.
constexpr ListedRow kProgramRows[] = {
    {108, {[](VariableStore&, Record&) { return gCommandStepCount; }, nullptr}},
    {110,
     {[](VariableStore&, Record&) {
        // The generator's state as int32, so a state above INT32_MAX reads negative.
        return static_cast<std::int32_t>(GameRandom(kGameRandomRead));
      },
      [](VariableStore&, Record&, std::int32_t v) {
        // The value is cast to uint32 before seeding, so writing -1 seeds with 4294967295.
        GameRandom(kGameRandomSet, static_cast<std::uint32_t>(v));
      }}},
    {111, {[](VariableStore&, Record&) { return IsWindowActive(); }, nullptr}},
    {112, {[](VariableStore&, Record&) { return gTestPlay; }, nullptr}},
    {113, kReadsZero},
    {114, kReadsZero},
    {115, {[](VariableStore&, Record&) { return gExeVersion; }, nullptr}},
    {116,
     {[](VariableStore&, Record&) { return gScreenWidth / std::max(1, gWindowScale); }, nullptr}},
    {117,
     {[](VariableStore&, Record&) { return gScreenHeight / std::max(1, gWindowScale); }, nullptr}},
    {118,
     {[](VariableStore&, Record&) {
        // The option byte is widened to int32 as stored; no scaling is applied.
        return static_cast<std::int32_t>(gBasicInfo.options[kOptionTileSizeByte]);
      },
      nullptr}},
    {119, {[](VariableStore&, Record&) { return gWindowScale; }, nullptr}},
    {120,
     {[](VariableStore&, Record&) { return gTitleReturnKind; },
      [](VariableStore&, Record&, std::int32_t v) { gTitleReturnKind = std::clamp(v, 0, 2); }}},
    {121, FieldRow<&Record::ImageChipMode>()},
    {122, ClampedRow<&Record::MapSmoothZoom, 0, 1>()},
    {123, ClampedRow<&Record::NextPictureNearest, 0, 1>()},
    {125,
     {&ReadField<&Record::FontThickness>,
      [](VariableStore&, Record& record, std::int32_t v) {
        // The cache is reset when the written value differs from the previous thickness, so
        // writing 3 over 3 keeps the cache; the stored value is kept within 1..10.
        const int before = record.FontThickness;
        record.FontThickness = std::clamp(v, 1, 10);
        if (v != before) ResetFontCache();
      }}},
    {127, ClampedRow<&Record::MapTileNoSave, 0, 1>()},
    {129, ClampedRow<&Record::DiagonalSpeedX, 0, 10000>()},
    {130, ClampedRow<&Record::DiagonalSpeedY, 0, 10000>()},
    {131, ClampedRow<&Record::HeroCentreX, -99999, 99999>()},
    {132, ClampedRow<&Record::HeroCentreY, -99999, 99999>()},
    {134,
     {&ReadField<&Record::PovDirections>,
      [](VariableStore&, Record& record, std::int32_t v) {
        // Clamped to 0..1 before the byte cast, so any nonzero positive write stores 1 and a
        // negative write stores 0.
        record.PovDirections = static_cast<std::uint8_t>(std::clamp(v, 0, 1));
      }}},
    {135,
     {&ReadField<&Record::StickDirections>,
      [](VariableStore&, Record& record, std::int32_t v) {
        record.StickDirections = static_cast<std::uint8_t>(std::clamp(v, 0, 1));
      }}},
    {137,
     {[](VariableStore&, Record&) {
        // The 0.001 keeps a scale such as 1.5 held as 1.4999... from truncating to 149; it reads
        // 150.
        return static_cast<std::int32_t>((GetWindowScale().x + 0.001) * 100);
      },
      [](VariableStore&, Record&, std::int32_t v) { WriteWindowPercent(v); }}},
    {138,
     {[](VariableStore&, Record&) { return ReadScreenMode(); },
      [](VariableStore&, Record&, std::int32_t v) { WriteScreenMode(v); }}},
    {139, ClampedRow<&Record::MapExtendedView, 0, 1>()},
    {141,
     {[](VariableStore&, Record&) { return static_cast<std::int32_t>(gLanguage.load()); },
      [](VariableStore&, Record&, std::int32_t v) { WriteLanguage(v); }}},
};

// The five theme tables; both the compile-time check and the spread walk them, so a new table must
// be added here to take effect.
constexpr std::span<const ListedRow> kGroups[] = {kWindowRows, kPlayRows, kInputRows,
                                                  kClockAndSoundRows, kProgramRows};

// Every number within the table and listed once.
constexpr bool EachNumberListedOnce() {
  // Zero-initialised: true marks a number already seen in an earlier table or row.
  std::array<bool, kSystemValueCount> listed{};
  for (const std::span<const ListedRow> group : kGroups) {
    for (const ListedRow& row : group) {
      // A number below 0 or at or above kSystemValueCount would index past kRows, so it fails the
      // check.
      if (row.number < 0 || row.number >= kSystemValueCount) return false;
      // A number listed twice fails the check; without it SpreadRows would let the later row
      // silently replace the earlier one.
      if (listed[static_cast<std::size_t>(row.number)]) return false;
      listed[static_cast<std::size_t>(row.number)] = true;
    }
  }
  return true;
}
// Makes a duplicated or out-of-range number a build error rather than a wrong row at run time.
static_assert(EachNumberListedOnce());

// The rows by number, spread out at compile time.
constexpr std::array<Row, kSystemValueCount> SpreadRows() {
  // Value-initialised rows are null in both members, which is what gives unlisted numbers their -1
  // read and ignored write.
  std::array<Row, kSystemValueCount> rows{};
  for (const std::span<const ListedRow> group : kGroups) {
    for (const ListedRow& row : group) rows[static_cast<std::size_t>(row.number)] = row.row;
  }
  return rows;
}

// Built at compile time, so the table is ready before any start-up code runs.
constexpr std::array<Row, kSystemValueCount> kRows = SpreadRows();

}  // namespace

// Lets the actions file call the services installed here.
const SystemValueServices& InstalledSystemValueServices() { return gServices; }

// Only non-null members replace what is installed, so passing null never removes a service already
// set.
void SetSystemValueServices(const SystemValueServices& services) {
  if (services.setFrameSkipLevel != nullptr)
    gServices.setFrameSkipLevel = services.setFrameSkipLevel;
  if (services.reloadAllGraphics != nullptr)
    gServices.reloadAllGraphics = services.reloadAllGraphics;
  if (services.windowMaximized != nullptr) gServices.windowMaximized = services.windowMaximized;
  if (services.downloadShown != nullptr) gServices.downloadShown = services.downloadShown;
  if (services.abortDownload != nullptr) gServices.abortDownload = services.abortDownload;
}

std::int32_t ReadSystemValue(VariableStore& store, std::int32_t n) {
  // The record check comes before the range check, so a store without a record reads 0 even for a
  // number such as 500.
  if (store.systemState == nullptr) return 0;
  if (n < 0 || n >= kSystemValueCount) return -1;
  const Row& row = kRows[static_cast<std::size_t>(n)];
  // A listed number whose read is null also reads -1, like an unlisted one.
  return row.read != nullptr ? row.read(store, *store.systemState) : -1;
}

void WriteSystemValue(VariableStore& store, std::int32_t n, std::int32_t value) {
  // A missing record, a number out of range or a null write all drop the write without any report.
  if (store.systemState == nullptr || n < 0 || n >= kSystemValueCount) return;
  const Row& row = kRows[static_cast<std::size_t>(n)];
  if (row.write != nullptr) row.write(store, *store.systemState, value);
}
