// The table of system values: one row per number, each with its read and
// its write. Rows that name a field of the game-system record act on the
// store's record; the rest act on the live state whatever the store.
#include "interpreter/system_values.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>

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

struct Row {
  Reader read = nullptr;
  Writer write = nullptr;
};

SystemValueServices gServices;

// Choice margins may be set from this data version on.
constexpr int kChoiceMarginVersion = 230;
constexpr int kOptionTileSizeByte = 0;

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

template <auto Field, std::int32_t Low, std::int32_t High>
void StoreClamped(VariableStore& /*store*/, Record& record, std::int32_t value) {
  record.*Field = std::clamp(value, Low, High);
}

template <auto Field>
std::int32_t ReadLive(VariableStore& /*store*/, Record& /*record*/) {
  return static_cast<std::int32_t>(gGameSystem.*Field);
}

template <auto Field>
void StoreLive(VariableStore& /*store*/, Record& /*record*/, std::int32_t value) {
  gGameSystem.*Field = value;
}

template <auto Field>
constexpr Row FieldRow() {
  return {&ReadField<Field>, &StoreField<Field>};
}

template <auto Field, std::int32_t Low, std::int32_t High>
constexpr Row ClampedRow() {
  return {&ReadField<Field>, &StoreClamped<Field, Low, High>};
}

template <auto Field>
constexpr Row ReadOnlyRow() {
  return {&ReadField<Field>, nullptr};
}

// Writing -1 to a window position asks for the automatic place.
template <auto Field, std::int32_t (*Automatic)()>
void StoreWindowPosition(VariableStore& /*store*/, Record& record, std::int32_t value) {
  record.*Field = value == -1 ? Automatic() : value;
}
std::int32_t MessageAutoX() { return gTileSize / 2; }
std::int32_t MessageAutoY() { return static_cast<std::int32_t>(gTileSize * 9.5); }
std::int32_t ChoiceAutoX() { return gTileSize * 10; }
std::int32_t ChoiceAutoY() { return 170 / std::max(1, gWindowScale); }

template <auto Field>
void StoreAtLeastOne(VariableStore& /*store*/, Record& record, std::int32_t value) {
  record.*Field = std::max(value, 1);
}

// The record's key configuration in the form of the key codes; the live
// record is what the input poll reads.
template <int Slot, bool Keyboard>
constexpr Row KeyConfigRow() {
  return {[](VariableStore&, Record& record) { return GetPadConfig(Slot, Keyboard, &record); },
          [](VariableStore&, Record& record, std::int32_t value) {
            SetKeyConfig(value, Slot, Keyboard, &record);
          }};
}

template <int Index>
constexpr Row AllyShadowRow() {
  return {[](VariableStore&, Record& record) {
            return record.AllyShadowNumbers.size() > Index ? record.AllyShadowNumbers[Index] : -1;
          },
          [](VariableStore&, Record& record, std::int32_t value) {
            if (record.AllyShadowNumbers.size() <= Index) record.AllyShadowNumbers.resize(5, -1);
            record.AllyShadowNumbers[Index] = value;
          }};
}

template <int Index>
constexpr Row DownloadRow() {
  return {[](VariableStore&, Record&) {
            return gServices.downloadShown != nullptr ? gServices.downloadShown(Index) : 0;
          },
          nullptr};
}

// Clock values 77-82: now plus the offset, as UTC or local time.
template <int Part>
constexpr Row ClockRow() {
  return {[](VariableStore&, Record&) {
            const std::time_t now =
                std::time(nullptr) + static_cast<std::time_t>(gAppState.systemValuePair[1]);
            std::tm parts{};
            if (gAppState.systemValuePair[0] == 1) {
              gmtime_r(&now, &parts);
            } else {
              localtime_r(&now, &parts);
            }
            const std::array<int, 6> fields = {parts.tm_year + 1900, parts.tm_mon + 1,
                                               parts.tm_mday,        parts.tm_hour,
                                               parts.tm_min,         parts.tm_sec};
            return fields[Part];
          },
          nullptr};
}

std::int32_t ScreenSizeKind() {
  const int width = gBasicInfo.values[kValueScreenWidth];
  const int height = gBasicInfo.values[kValueScreenHeight];
  if (width == 320 && height == 240) return 0;
  if (width == 640 && height == 480) return 1;
  if (width == 800 && height == 600) return 2;
  return -1;
}

std::array<Row, kSystemValueCount> BuildRows() {
  std::array<Row, kSystemValueCount> rows{};
  rows[0] = FieldRow<&Record::FaceGraphicNumber>();
  rows[1] = {&ReadField<&Record::MessageWindowX>,
             &StoreWindowPosition<&Record::MessageWindowX, &MessageAutoX>};
  rows[2] = {&ReadField<&Record::MessageWindowY>,
             &StoreWindowPosition<&Record::MessageWindowY, &MessageAutoY>};
  rows[3] = {&ReadField<&Record::ChoiceWindowX>,
             &StoreWindowPosition<&Record::ChoiceWindowX, &ChoiceAutoX>};
  rows[4] = {&ReadField<&Record::ChoiceWindowY>,
             &StoreWindowPosition<&Record::ChoiceWindowY, &ChoiceAutoY>};
  rows[5] = FieldRow<&Record::PauseCursorX>();
  rows[6] = FieldRow<&Record::PauseCursorY>();
  rows[7] = FieldRow<&Record::InitialChoicePosition>();
  rows[8] = FieldRow<&Record::BaseFontSize>();
  rows[9] = FieldRow<&Record::MessageSpeed>();
  rows[10] = FieldRow<&Record::MessageWait>();
  rows[11] = FieldRow<&Record::DefaultTypingSpeed>();
  rows[12] = {[](VariableStore&, Record&) { return gAppState.messageState1; }, nullptr};
  rows[13] = {
      [](VariableStore&, Record&) { return IsInterpreterRunning(gMainInterpreter) ? 1 : 0; },
      nullptr};
  // Stored as a byte and read back signed, so -1 survives a round trip.
  rows[14] = {
      [](VariableStore&, Record& record) {
        return static_cast<std::int32_t>(static_cast<std::int8_t>(record.ChoiceWindowShown));
      },
      &StoreField<&Record::ChoiceWindowShown>};
  rows[15] = {&ReadField<&Record::KeyRepeatFirstWait>,
              &StoreAtLeastOne<&Record::KeyRepeatFirstWait>};
  rows[16] = {&ReadField<&Record::KeyRepeatNextWait>, &StoreAtLeastOne<&Record::KeyRepeatNextWait>};
  rows[17] = FieldRow<&Record::ChoiceDecideSeId>();
  rows[18] = FieldRow<&Record::ChoiceCursorSeId>();
  rows[19] = FieldRow<&Record::ChoiceCancelSeId>();
  rows[20] = {[](VariableStore&, Record&) {
                return gAppState.choicesShown != 0 ? gAppState.lastChoiceIndex : -1;
              },
              nullptr};
  rows[21] = {&ReadLive<&Record::TextShadow>, &StoreLive<&Record::TextShadow>};
  rows[22] = {&ReadLive<&Record::ChoiceCursorAdditive>,
              [](VariableStore&, Record&, std::int32_t value) {
                gGameSystem.ChoiceCursorAdditive = std::clamp(value, 0, 3);
              }};
  rows[23] = {&ReadLive<&Record::RubyFontSize>, [](VariableStore&, Record&, std::int32_t value) {
                gGameSystem.RubyFontSize = std::max(value, 0);
              }};
  rows[24] = ReadOnlyRow<&Record::LoadResult>();
  rows[25] = FieldRow<&Record::SaveSlot>();
  rows[26] = {&ReadField<&Record::ChoiceMarginX>,
              [](VariableStore&, Record& record, std::int32_t v) {
                if (DataVersion() >= kChoiceMarginVersion) record.ChoiceMarginX = v;
              }};
  rows[27] = {&ReadField<&Record::ChoiceMarginY>,
              [](VariableStore&, Record& record, std::int32_t v) {
                if (DataVersion() >= kChoiceMarginVersion) record.ChoiceMarginY = v;
              }};
  rows[28] = FieldRow<&Record::FrameCounter>();
  rows[29] = FieldRow<&Record::PlaySeconds>();
  rows[30] = {[](VariableStore&, Record&) {
                return std::min(1999, GetMillisecondClock() - gAppState.secondStart);
              },
              &StoreField<&Record::PlayMilliseconds>};
  rows[31] = ReadOnlyRow<&Record::MeasuredFps>();
  rows[32] = ReadOnlyRow<&Record::DrawnFps>();
  rows[33] = {&ReadField<&Record::FrameSkip>, [](VariableStore&, Record& record, std::int32_t v) {
                record.FrameSkip = v;
                if (gServices.setFrameSkipLevel != nullptr) gServices.setFrameSkipLevel(v);
              }};
  rows[35] = {[](VariableStore&, Record&) { return gPlayer.UpdateMovingFlag() ? 1 : 0; }, nullptr};
  rows[36] = FieldRow<&Record::HeroShadowNumber>();
  rows[37] = FieldRow<&Record::PartySpacing>();
  rows[39] = ReadOnlyRow<&Record::KeyEntryState>();
  rows[40] = FieldRow<&Record::KeyEntryX>();
  rows[41] = FieldRow<&Record::KeyEntryY>();
  rows[42] = ClampedRow<&Record::KeyEntryAntiAlias, 0, 3>();
  rows[43] = DownloadRow<0>();
  rows[44] = DownloadRow<1>();
  rows[45] = DownloadRow<2>();
  rows[46] = DownloadRow<3>();
  rows[47] = DownloadRow<4>();
  rows[48] = {DownloadRow<5>().read, [](VariableStore&, Record&, std::int32_t value) {
                if (value == -1 && gServices.abortDownload != nullptr) gServices.abortDownload();
              }};
  rows[49] = FieldRow<&Record::CharacterDrawOffset>();
  rows[50] = FieldRow<&Record::RouteRunsWhileMoving>();
  rows[51] = {[](VariableStore&, Record&) { return gAppState.downloadValue; }, nullptr};
  rows[52] = KeyConfigRow<0, true>();
  rows[53] = KeyConfigRow<1, true>();
  rows[54] = KeyConfigRow<2, true>();
  rows[55] = KeyConfigRow<0, false>();
  rows[56] = KeyConfigRow<1, false>();
  rows[57] = KeyConfigRow<2, false>();
  rows[59] = FieldRow<&Record::DecideKeyRepeat>();
  rows[60] = FieldRow<&Record::CancelKeyRepeat>();
  rows[61] = {&ReadField<&Record::FogNumber>, [](VariableStore&, Record& record, std::int32_t v) {
                record.FogNumber = v;
                RebuildFogLayer(record);
              }};
  rows[62] = FieldRow<&Record::FogSpeedX>();
  rows[63] = FieldRow<&Record::FogSpeedY>();
  rows[64] = FieldRow<&Record::FogBlendKind>();
  rows[65] = FieldRow<&Record::FogOpacity>();
  rows[66] = {&ReadField<&Record::PanoramaNumber>,
              [](VariableStore&, Record& record, std::int32_t v) {
                record.PanoramaNumber = v;
                RebuildPanoramaLayer(record);
              }};
  rows[67] = FieldRow<&Record::PanoramaSpeedX>();
  rows[68] = FieldRow<&Record::PanoramaSpeedY>();
  rows[69] = {[](VariableStore&, Record&) { return gAppState.cursorLockAvailable; },
              [](VariableStore&, Record&, std::int32_t value) {
                gAppState.cursorLockAvailable = value;
                ClipCursorToWindow(-1);
                gTitleInfoMode = -10;
              }};
  rows[70] = {[](VariableStore&, Record&) { return gAppState.cursorLockOn; },
              [](VariableStore&, Record&, std::int32_t value) {
                ClipCursorToWindow(value);
                gTitleInfoMode = -10;
              }};
  rows[71] = {
      [](VariableStore&, Record&) { return gInput.mouseX; },
      [](VariableStore&, Record&, std::int32_t value) { MoveMouseTo(value, gInput.mouseY, 0); }};
  rows[72] = {
      [](VariableStore&, Record&) { return gInput.mouseY; },
      [](VariableStore&, Record&, std::int32_t value) { MoveMouseTo(gInput.mouseX, value, 1); }};
  rows[73] = FieldRow<&Record::MouseForWindows>();
  rows[74] = {[](VariableStore&, Record& record) { return record.MouseCursorShown != 0 ? 1 : 0; },
              [](VariableStore&, Record& record, std::int32_t value) {
                record.MouseCursorShown = value != 0 ? 1 : 0;
                if (gInput.mouseLastY >= 0 && IsWindowActive() != 0) {
                  SetMouseCursorVisible(gGameSystem.MouseCursorShown);
                } else {
                  SetMouseCursorVisible(1);
                }
              }};
  rows[75] = {
      [](VariableStore&, Record&) { return gAppState.systemValuePair[0]; },
      [](VariableStore&, Record&, std::int32_t value) { gAppState.systemValuePair[0] = value; }};
  rows[76] = {[](VariableStore&, Record&) {
                const std::time_t now = std::time(nullptr);
                std::tm parts{};
                localtime_r(&now, &parts);
                return parts.tm_isdst > 0 ? 1 : 0;
              },
              nullptr};
  rows[77] = ClockRow<0>();
  rows[78] = ClockRow<1>();
  rows[79] = ClockRow<2>();
  rows[80] = ClockRow<3>();
  rows[81] = ClockRow<4>();
  rows[82] = ClockRow<5>();
  rows[83] = {
      [](VariableStore&, Record&) { return gAppState.systemValuePair[1]; },
      [](VariableStore&, Record&, std::int32_t value) { gAppState.systemValuePair[1] = value; }};
  rows[84] = {[](VariableStore&, Record&) { return ScreenSizeKind(); }, nullptr};
  // Drawing is software underneath; the value says what the player chose.
  rows[85] = {[](VariableStore&, Record&) { return gSoftMode > 0 ? 1 : 0; }, nullptr};
  rows[87] = AllyShadowRow<0>();
  rows[88] = AllyShadowRow<1>();
  rows[89] = AllyShadowRow<2>();
  rows[90] = AllyShadowRow<3>();
  rows[91] = AllyShadowRow<4>();
  rows[95] = {&ReadLive<&Record::CurrentBgmVolume>,
              [](VariableStore&, Record&, std::int32_t v) { WritePlayingVolume(kSoundBgm, v); }};
  rows[96] = {[](VariableStore&, Record&) { return ReadPlayingSpeed(kSoundBgm); },
              [](VariableStore&, Record&, std::int32_t v) { WritePlayingSpeed(kSoundBgm, v); }};
  rows[97] = {&ReadLive<&Record::CurrentBgsVolume>,
              [](VariableStore&, Record&, std::int32_t v) { WritePlayingVolume(kSoundBgs, v); }};
  rows[98] = {[](VariableStore&, Record&) { return ReadPlayingSpeed(kSoundBgs); },
              [](VariableStore&, Record&, std::int32_t v) { WritePlayingSpeed(kSoundBgs, v); }};
  rows[100] = {&ReadField<&Record::BgmMasterVolume>,
               [](VariableStore& store, Record& record, std::int32_t v) {
                 WriteMasterVolume(store, record, kSoundBgm, v);
               }};
  rows[101] = {&ReadField<&Record::BgsMasterVolume>,
               [](VariableStore& store, Record& record, std::int32_t v) {
                 WriteMasterVolume(store, record, kSoundBgs, v);
               }};
  rows[102] = FieldRow<&Record::SeMasterVolume>();
  rows[104] = {[](VariableStore&, Record&) { return ReadScrollValue(0); },
               [](VariableStore& store, Record&, std::int32_t v) {
                 if (&store == &gVariableStore) WriteScrollValue(0, v);
               }};
  rows[105] = {[](VariableStore&, Record&) { return ReadScrollValue(1); },
               [](VariableStore& store, Record&, std::int32_t v) {
                 if (&store == &gVariableStore) WriteScrollValue(1, v);
               }};
  rows[108] = {[](VariableStore&, Record&) { return gCommandStepCount; }, nullptr};
  rows[110] = {[](VariableStore&, Record&) {
                 return static_cast<std::int32_t>(GameRandom(kGameRandomRead));
               },
               [](VariableStore&, Record&, std::int32_t v) {
                 GameRandom(kGameRandomSet, static_cast<std::uint32_t>(v));
               }};
  rows[111] = {[](VariableStore&, Record&) { return IsWindowActive(); }, nullptr};
  rows[112] = {[](VariableStore&, Record&) { return gTestPlay; }, nullptr};
  rows[113] = {[](VariableStore&, Record&) { return 0; }, nullptr};
  rows[114] = rows[113];
  rows[115] = {[](VariableStore&, Record&) { return gExeVersion; }, nullptr};
  rows[116] = {[](VariableStore&, Record&) { return gScreenWidth / std::max(1, gWindowScale); },
               nullptr};
  rows[117] = {[](VariableStore&, Record&) { return gScreenHeight / std::max(1, gWindowScale); },
               nullptr};
  rows[118] = {[](VariableStore&, Record&) {
                 return static_cast<std::int32_t>(gBasicInfo.options[kOptionTileSizeByte]);
               },
               nullptr};
  rows[119] = {[](VariableStore&, Record&) { return gWindowScale; }, nullptr};
  rows[120] = {
      [](VariableStore&, Record&) { return gTitleReturnKind; },
      [](VariableStore&, Record&, std::int32_t v) { gTitleReturnKind = std::clamp(v, 0, 2); }};
  rows[121] = FieldRow<&Record::ImageChipMode>();
  rows[122] = ClampedRow<&Record::MapSmoothZoom, 0, 1>();
  rows[123] = ClampedRow<&Record::NextPictureNearest, 0, 1>();
  rows[125] = {&ReadField<&Record::FontThickness>,
               [](VariableStore&, Record& record, std::int32_t v) {
                 const int before = record.FontThickness;
                 record.FontThickness = std::clamp(v, 1, 10);
                 if (v != before) ResetFontCache();
               }};
  rows[127] = ClampedRow<&Record::MapTileNoSave, 0, 1>();
  rows[129] = ClampedRow<&Record::DiagonalSpeedX, 0, 10000>();
  rows[130] = ClampedRow<&Record::DiagonalSpeedY, 0, 10000>();
  rows[131] = ClampedRow<&Record::HeroCentreX, -99999, 99999>();
  rows[132] = ClampedRow<&Record::HeroCentreY, -99999, 99999>();
  rows[134] = {&ReadField<&Record::PovDirections>,
               [](VariableStore&, Record& record, std::int32_t v) {
                 record.PovDirections = static_cast<std::uint8_t>(std::clamp(v, 0, 1));
               }};
  rows[135] = {&ReadField<&Record::StickDirections>,
               [](VariableStore&, Record& record, std::int32_t v) {
                 record.StickDirections = static_cast<std::uint8_t>(std::clamp(v, 0, 1));
               }};
  rows[137] = {[](VariableStore&, Record&) {
                 return static_cast<std::int32_t>((GetWindowScale().x + 0.001) * 100);
               },
               [](VariableStore&, Record&, std::int32_t v) { WriteWindowPercent(v); }};
  rows[138] = {[](VariableStore&, Record&) { return ReadScreenMode(); },
               [](VariableStore&, Record&, std::int32_t v) { WriteScreenMode(v); }};
  rows[139] = ClampedRow<&Record::MapExtendedView, 0, 1>();
  rows[141] = {[](VariableStore&, Record&) { return static_cast<std::int32_t>(gLanguage.load()); },
               [](VariableStore&, Record&, std::int32_t v) { WriteLanguage(v); }};
  return rows;
}

const std::array<Row, kSystemValueCount>& Rows() {
  static const std::array<Row, kSystemValueCount> rows = BuildRows();
  return rows;
}

}  // namespace

const SystemValueServices& InstalledSystemValueServices() { return gServices; }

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
  if (store.systemState == nullptr) return 0;
  if (n < 0 || n >= kSystemValueCount) return -1;
  const Row& row = Rows()[static_cast<std::size_t>(n)];
  return row.read != nullptr ? row.read(store, *store.systemState) : -1;
}

void WriteSystemValue(VariableStore& store, std::int32_t n, std::int32_t value) {
  if (store.systemState == nullptr || n < 0 || n >= kSystemValueCount) return;
  const Row& row = Rows()[static_cast<std::size_t>(n)];
  if (row.write != nullptr) row.write(store, *store.systemState, value);
}
