// Values the set-variable-plus command reads from the event pages, the
// sprites, the sound manager and the mouse.
#include "interpreter/value_source_entries.h"

#include <cstddef>
#include <cstdint>

#include "common/game_setup.h"
#include "common/input_state.h"
#include "platform/sound/midi_player.h"
#include "platform/sound/sounds.h"
#include "presentation/sound_manager.h"
#include "world/character_sprite.h"
#include "world/game_event.h"
#include "world/map_state.h"
#include "world/world_options.h"

namespace {

// From this data version an event without a page gives -1 as its trigger.
constexpr int kPagelessTriggerVersion = 230;

// An event has an active page only while it is not erased and a page is selected; a negative
// selectedPage means no page applies.
bool HasActivePage(const Game_Event& event) { return event.erased == 0 && event.selectedPage >= 0; }

// The cell depends on sheetKind. Kind 0 returns pattern as it is. Kind 1 returns pattern + 1 while
// moving and 0 when still. Kind 2 adds 5 while moving if PatternCount() is 5, otherwise 3, and
// returns the bare pattern when still. For example, kind 2 with pattern 1 and five patterns gives
// 6 while moving. Any other kind gives 0.
std::int32_t AnimationCell(Game_Character& character) {
  const bool moving = character.IsMoving();
  switch (character.sheetKind) {
    case 0:
      return character.pattern;
    case 1:
      return moving ? character.pattern + 1 : 0;
    case 2:
      return moving ? character.pattern + (PatternCount() == 5 ? 5 : 3) : character.pattern;
    default:
      return 0;
  }
}

// A map event's flag combines UpdateMovingFlag with its current motion. Other characters also
// count the previous motion and IsMoving.
std::int32_t MovingFlag(Game_Character& character, bool mapEvent) {
  if (mapEvent) {
    const bool moving = character.UpdateMovingFlag();
    return moving || character.motionX != 0 || character.motionY != 0 ? 1 : 0;
  }
  const bool motion = character.motionX != 0 || character.motionY != 0 ||
                      character.motionPrevX != 0 || character.motionPrevY != 0;
  return character.IsMoving() || motion ? 1 : 0;
}

// Samples (ms false) or milliseconds of a sampled sound; 0 without one.
std::int32_t HandlePosition(int handle, bool ms) {
  if (handle == 0) return 0;
  const std::int64_t samples = GetSoundPositionSamples(handle);
  if (samples < 0) return 0;
  if (!ms) return static_cast<std::int32_t>(samples);
  const int frequency = GetSoundFrequency(handle);
  if (frequency <= 0) return 0;
  // The product is taken in 64 bits before dividing, so 88200 samples at 44100 Hz gives 2000 ms. A
  // fraction of a millisecond is truncated.
  return static_cast<std::int32_t>(samples * 1000 / frequency);
}

std::int32_t MidiPosition(bool ms) {
  if (!ms) {
    MidiPlayerStatus status;
    MidiGetPlayerStatus(GetMidiPlayer(), &status);
    return status.fields[2];
  }
  MidiSmfInformation information;
  // A nonzero return from the information query counts as failure and reads 0.
  if (MidiGetSmfInformation(GetMidiPlayer(), &information, gSoundManager.currentMidiItem) != 0) {
    return 0;
  }
  return information.fields[1];
}

}  // namespace

// The dynamic_cast separates map events from other characters, which have no page. Fields outside
// 12 to 20 read 0.
std::int32_t PageAndSpriteField(Game_Character& character, std::int32_t field) {
  auto* event = dynamic_cast<Game_Event*>(&character);
  const bool paged = event != nullptr && HasActivePage(*event);
  switch (field) {
    case 12:
      // The page number is 1-based, so 0 can mean no active page.
      return paged ? event->selectedPage + 1 : 0;
    case 13:
      if (event == nullptr) return 0;
      // A non-event reads 0. A pageless event reads -1 from the data version onward and its stored
      // triggerKind before it.
      if (!paged && DataVersion() >= kPagelessTriggerVersion) return -1;
      return event->triggerKind;
    case 14:
    case 15: {
      if (!paged || event->activePage.pageBytes.size() < 3) return 0;
      // Field 14 reads page byte 1 and field 15 reads page byte 2. Fewer than 3 bytes reads 0.
      return event->activePage.pageBytes[static_cast<std::size_t>(field - 13)];
    }
    case 16:
      // Only map events without an active page read 0 here; every other character computes its
      // value.
      if (event != nullptr && !paged) return 0;
      return AnimationCell(character);
    case 17:
      if (event != nullptr && !paged) return 0;
      return MovingFlag(character, event != nullptr);
    case 18:
    case 19:
    case 20: {
      CharacterSprite* sprite = character.sprite;
      if (sprite == nullptr) return 0;
      // Graphics are loaded before the query. Fields 18 to 20 become queries 0 to 2.
      sprite->LoadGraphics();
      return sprite->QueryValue(field - 18);
    }
    default:
      return 0;
  }
}

std::int32_t SoundPositionValue(std::int32_t which) {
  // Values 3 and 5 read the music and 4 and 6 the background sound; 5 and 6 are in milliseconds.
  // MIDI music goes through the MIDI player instead of a handle.
  const bool ms = which == 5 || which == 6;
  if (which == 3 || which == 5) {
    if (gSoundManager.currentBgmIsMidi != 0) return MidiPosition(ms);
    return HandlePosition(gSoundManager.currentBgm, ms);
  }
  if (which == 4 || which == 6) return HandlePosition(gSoundManager.currentBgs, ms);
  return 0;
}

std::int32_t EventIdUnderMouse() {
  const std::int64_t tile = gTileSize;
  const std::int64_t width = std::int64_t{gMapState.Width()} * tile;
  const std::int64_t height = std::int64_t{gMapState.Height()} * tile;
  // A zero size would make the modulo below divide by zero.
  if (tile <= 0 || width <= 0 || height <= 0) return -1;
  // The double modulo keeps a negative sum inside the map. With width 640, a sum of -10 becomes
  // 630.
  const std::int64_t mx = ((gMapState.scrollX / 4 + gInput.mouseX + width) % width + width) % width;
  const std::int64_t my =
      ((gMapState.scrollY / 4 + gInput.mouseY + height) % height + height) % height;
  std::int32_t lowest = -1;
  for (const Game_Event& event : gMapState.events) {
    const std::int64_t dx = mx - event.pixelX / 4;
    const std::int64_t dy = my - event.pixelY / 4;
    // Without tall collision only the lower half of the tile hits: with a 32-pixel tile, dy must
    // be 16 to 31.
    const std::int64_t top = event.tallCollision != 0 ? 0 : tile / 2;
    if (dx < 0 || dx >= tile || dy < top || dy >= tile) continue;
    // Overlapping events yield the smallest id, whatever their order in the list.
    if (lowest < 0 || event.mapEvent.id < lowest) lowest = event.mapEvent.id;
  }
  return lowest;
}
