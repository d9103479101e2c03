// Reads and writes of the system values that act beyond one field.
#include "interpreter/system_value_actions.h"

#include <algorithm>
#include <cstdint>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/game_setup.h"
#include "common/input_state.h"
#include "common/int_range.h"
#include "common/settings_file.h"
#include "data/basic_info.h"
#include "interpreter/variable_store.h"
#include "platform/drawing/draw_state.h"
#include "platform/drawing/draw_target.h"
#include "platform/input/mouse.h"
#include "platform/sound/midi_player.h"
#include "platform/sound/sounds.h"
#include "platform/window/display.h"
#include "platform/window/window.h"
#include "presentation/game_system_state.h"
#include "world/map_state.h"
#include "world/scroll_layers.h"

namespace {

constexpr int kFramedStyle = 7;
constexpr int kMaximizedStyle = 2;
// Frames over which a volume change glides.
constexpr int kVolumeGlideFrames = 3;

// Gives 0 when no windowMaximized service is installed, so ReadScreenMode then reports a plain
// window (0) rather than a maximized one.
int WindowMaximized() {
  const SystemValueServices& services = InstalledSystemValueServices();
  return services.windowMaximized != nullptr ? services.windowMaximized() : 0;
}

// Does nothing when no reloadAllGraphics service is installed.
void ReloadGraphics() {
  const SystemValueServices& services = InstalledSystemValueServices();
  if (services.reloadAllGraphics != nullptr) services.reloadAllGraphics();
}

// Clamps into low..high; a range whose top lies below its bottom gives the top.
std::int64_t ClampToRange(std::int64_t value, std::int64_t low, std::int64_t high) {
  // For example (5, 0, -3) gives -3 and (50, 0, 20) gives 20; returning early also keeps
  // std::clamp from being called with its low bound above its high bound, which it does not allow.
  if (high < low) return high;
  return std::clamp(value, low, high);
}

}  // namespace

// Only the live record rebuilds anything, and only while the fog layer exists; any other record
// leaves the screen alone.
void RebuildFogLayer(const GameSystemState& record) {
  if (&record == &gGameSystem && gAppState.fogLayer != nullptr) gAppState.fogLayer->ChangeFog();
}

void RebuildPanoramaLayer(const GameSystemState& record) {
  if (&record == &gGameSystem && gAppState.panoramaLayer != nullptr) {
    gAppState.panoramaLayer->ChangePanorama();
  }
}

void MoveMouseTo(std::int32_t x, std::int32_t y, int axis) {
  // The real cursor is placed at the game coordinates times the window scale, taken as at least 1,
  // so x 100 at scale 2 puts it at 200; only the game-side position and last position of one axis
  // are set (axis 0 is x, any other value is y).
  const std::int64_t scale = std::max(1, gWindowScale);
  SetMousePosition(ClampToInt32(x * scale), ClampToInt32(y * scale));
  if (axis == 0) {
    gInput.mouseX = x;
    gInput.mouseLastX = x;
  } else {
    gInput.mouseY = y;
    gInput.mouseLastY = y;
  }
}

// The playing volume becomes value scaled by the master percentage, and the volume it held before
// becomes the glide's start; the unscaled value goes to both the game system record and the
// application state.
void WritePlayingVolume(SoundChannel channel, std::int32_t value) {
  SoundManager& m = gSoundManager;
  const bool bgm = channel == kSoundBgm;
  int& fadeLeft = bgm ? m.bgmFadeLeft : m.bgsFadeLeft;
  int& fadeTotal = bgm ? m.bgmFadeTotal : m.bgsFadeTotal;
  int& volume = bgm ? m.bgmVolume : m.bgsVolume;
  // A fade already running keeps its own length.
  if (fadeLeft < 0) fadeLeft = fadeTotal = kVolumeGlideFrames;
  (bgm ? m.bgmFromVolume : m.bgsFromVolume) = volume;
  (bgm ? gGameSystem.CurrentBgmVolume : gGameSystem.CurrentBgsVolume) = value;
  (bgm ? gAppState.playingBgmVolume : gAppState.playingBgsVolume) = value;
  const int master = bgm ? gGameSystem.BgmMasterVolume : gGameSystem.BgsMasterVolume;
  // The product is formed in 64 bits so value times master cannot overflow int; value 80 with
  // master 50 gives 40.
  volume = static_cast<int>(std::int64_t{value} * master / 100);
}

// BGM speed for kSoundBgm and BGS speed for any other channel.
std::int32_t ReadPlayingSpeed(SoundChannel channel) {
  return channel == kSoundBgm ? gSoundManager.bgmSpeed : gSoundManager.bgsSpeed;
}

void WritePlayingSpeed(SoundChannel channel, std::int32_t value) {
  SoundManager& m = gSoundManager;
  const bool bgm = channel == kSoundBgm;
  (bgm ? m.bgmSpeed : m.bgsSpeed) = value;
  // A MIDI BGM changes tempo to value/100, so 150 plays at 1.5; other tracks change frequency from
  // their recorded base, so base 44100 at 50 gives 22050.
  if (bgm && m.currentBgmIsMidi != 0) {
    MidiSetMasterTempo(GetMidiPlayer(), static_cast<float>(value * 0.01));
    return;
  }
  const int handle = bgm ? m.currentBgm : m.currentBgs;
  const auto base = m.baseFrequency.find(handle);
  // With no handle, or no recorded base frequency, only the stored speed changes.
  if (handle == 0 || base == m.baseFrequency.end()) return;
  (void)SetSoundFrequency(static_cast<int>(std::int64_t{base->second} * value / 100), handle);
}

void WriteMasterVolume(VariableStore& store, GameSystemState& record, SoundChannel channel,
                       std::int32_t value) {
  // A negative master is stored as 0, and the record always receives the master.
  const int master = std::max(value, 0);
  const bool bgm = channel == kSoundBgm;
  // Only the live store and record touch the playing sound: the current volume becomes master
  // times the playing volume over 100, and when no fade is running fadeTotal becomes 1 and
  // fadeLeft 0.
  if (&store == &gVariableStore && &record == &gGameSystem) {
    SoundManager& m = gSoundManager;
    int& fadeLeft = bgm ? m.bgmFadeLeft : m.bgsFadeLeft;
    if (fadeLeft < 0) {
      (bgm ? m.bgmFadeTotal : m.bgsFadeTotal) = 1;
      fadeLeft = 0;
    }
    const int playing = bgm ? gAppState.playingBgmVolume : gAppState.playingBgsVolume;
    (bgm ? m.bgmVolume : m.bgsVolume) = static_cast<int>(std::int64_t{master} * playing / 100);
  }
  (bgm ? record.BgmMasterVolume : record.BgsMasterVolume) = master;
}

std::int32_t ReadScrollValue(int axis) {
  const std::int64_t tiles = axis == 0 ? gMapState.Width() : gMapState.Height();
  const std::int64_t tile = gTileSize;
  // scrollX and scrollY hold four times the pixel value, matching the factor WriteScrollValue
  // multiplies by.
  const std::int64_t s = (axis == 0 ? gMapState.scrollX : gMapState.scrollY) / 4;
  const std::int64_t span = tiles * tile;
  // A map without width or height has nothing to fold into.
  if (span <= 0) return static_cast<std::int32_t>(s);
  // The remainder is pulled back by whole spans while it lies past the limit (width less 10 tiles,
  // or height less 7.5 tiles); with width 30 and tile 16 the span is 480 and the limit 320, so
  // scrollX 1600 gives 400 and then -80.
  std::int64_t r = s % span;
  if (axis == 0) {
    while (r > (tiles - 10) * tile) r -= span;
  } else {
    while (static_cast<double>(r) >
           (static_cast<double>(tiles) - 7.5) * static_cast<double>(tile)) {
      r -= span;
    }
  }
  return static_cast<std::int32_t>(r);
}

void WriteScrollValue(int axis, std::int32_t value) {
  const std::int64_t tile = gTileSize;
  std::int64_t result = 0;
  if (axis == 0) {
    const std::int64_t w = gMapState.Width();
    // Looping maps reach from one pixel under -10 tiles up to width less 10 tiles, others from 0
    // to width less 20 tiles; with width 30 and tile 16 a plain map clamps 500 to 160 and stores
    // 640.
    result = gMapState.loopX != 0 ? ClampToRange(value, 1 - 10 * tile, (w - 10) * tile)
                                  : ClampToRange(value, 0, (w - 20) * tile);
    gMapState.scrollX = static_cast<std::int32_t>(result * 4);
  } else {
    const std::int64_t h = gMapState.Height();
    if (gMapState.loopY != 0) {
      result = ClampToRange(value, -static_cast<std::int64_t>(7.5 * static_cast<double>(tile)) - 1,
                            static_cast<std::int64_t>(
                                (static_cast<double>(h) - 7.5) * static_cast<double>(tile) + 1));
    } else {
      // A plain map's vertical reach runs from 0 to one pixel past height less 15 tiles.
      result = ClampToRange(value, 0, (h - 15) * tile + 1);
    }
    gMapState.scrollY = static_cast<std::int32_t>(result * 4);
  }
}

void WriteWindowPercent(std::int32_t value) {
  // The percent is at least 25 and is then capped so the scaled screen fits the desktop, so a
  // 320-wide screen on a 1280-wide desktop is capped at 400.
  double percent = std::max(value, 25);
  // The window may not outgrow the desktop; an unknown desktop sets no limit.
  const ScreenSize room = GetFullScreenClientSize();
  if (room.width > 0 && gScreenWidth > 0) {
    percent = std::min(percent, room.width * 100.0 / gScreenWidth);
  }
  if (room.height > 0 && gScreenHeight > 0) {
    percent = std::min(percent, room.height * 100.0 / gScreenHeight);
  }
  // The scale is set first 0.01 above the target and then to the target itself, so the target is
  // the value left in place.
  RestoreMainWindow();
  SetWindowFrameStyle(kFramedStyle);
  (void)SetWindowScale(percent / 100.0 + 0.01, -1.0);
  SetWindowFrameStyle(kFramedStyle);
  (void)SetWindowScale(percent / 100.0, -1.0);
}

std::int32_t ReadScreenMode() {
  // Full screen (gWindowMode 0) reads as 2, a maximized window as 1 and any other window as 0, the
  // same values WriteScreenMode takes.
  if (gWindowMode == 0) return 2;
  return WindowMaximized() == 1 ? 1 : 0;
}

void WriteScreenMode(std::int32_t value) {
  const int old = gWindowMode;
  switch (value) {
    case 0: {
      gWindowMode = 1;
      double rate = GetWindowScale().x;
      // The window keeps its current scale unless that scale is at or below 0.01, the switch comes
      // from full screen, or the window is maximized, in which case it starts again at 1.0.
      if (rate <= 0.01 || old == 0 || WindowMaximized() == 1) rate = 1.0;
      (void)ChangeWindowMode(1);
      (void)SetDrawTarget(kBackScreenTarget);
      RestoreMainWindow();
      SetMouseCursorVisible(gGameSystem.MouseCursorShown);
      // The windowed modes reload graphics only when leaving full screen, while case 2 always
      // reloads; values other than 0 to 2 change nothing.
      if (old <= 0) ReloadGraphics();
      SetWindowFrameStyle(kFramedStyle);
      (void)SetWindowScale(rate + 0.01, -1.0);
      SetWindowFrameStyle(kFramedStyle);
      (void)SetWindowScale(rate, -1.0);
      // A window whose title bar went above the desktop comes down.
      const ScreenPoint position = QueryWindowPosition();
      if (position.y < 0) MoveMainWindow(position.x, 0);
      break;
    }
    case 1:
      gWindowMode = 1;
      (void)ChangeWindowMode(1);
      (void)SetDrawTarget(kBackScreenTarget);
      SetWindowFrameStyle(kMaximizedStyle);
      MaximizeMainWindow();
      SetMouseCursorVisible(gGameSystem.MouseCursorShown);
      if (old <= 0) ReloadGraphics();
      break;
    case 2:
      gWindowMode = 0;
      (void)ChangeWindowMode(0);
      (void)SetDrawTarget(kBackScreenTarget);
      ReloadGraphics();
      SetMouseCursorVisible(gGameSystem.MouseCursorShown);
      break;
    default:
      break;
  }
}

// -1 drops the override and takes the language from the basic information; any other value is
// clamped to 0 or 1 and kept as the override, so 5 gives 1; the title is not remade during test
// play.
void WriteLanguage(std::int32_t value) {
  const int before = gLanguage;
  if (value == -1) {
    gGameSystem.LanguageOverride = -1;
    gLanguage = GameLanguage(gBasicInfo);
  } else {
    gLanguage = std::clamp(value, 0, 1);
    gGameSystem.LanguageOverride = gLanguage;
  }
  // The window title is made again in the new language, as after a load.
  if (gLanguage != before && gTestPlay == 0) gTitleInfoMode = -10;
}
