// The system values whose reads or writes do more than touch one field: the
// fog and distant-view layers, the mouse, the playing sound, the map's
// scroll, the window's size and mode and the message language. Used by the
// table in system_values.cpp only.
#pragma once

#include <cstdint>

#include "interpreter/system_values.h"
#include "presentation/sound_manager.h"

struct GameSystemState;
struct VariableStore;

const SystemValueServices& InstalledSystemValueServices();

// A new fog or distant-view number takes effect at once when its layer is up.
void RebuildFogLayer(const GameSystemState& record);
void RebuildPanoramaLayer(const GameSystemState& record);

// Moves the pointer to game-screen pixels (x, y) and makes the poll's
// position and its saved position say so; `axis` 0 x was written, 1 y.
void MoveMouseTo(std::int32_t x, std::int32_t y, int axis);

// The playing BGM's or BGS's volume glides to `value` percent of its
// master volume over three frames.
void WritePlayingVolume(SoundChannel channel, std::int32_t value);
std::int32_t ReadPlayingSpeed(SoundChannel channel);
void WritePlayingSpeed(SoundChannel channel, std::int32_t value);
// The master volume of the record; through the live store also the target
// volume of the playing sound.
void WriteMasterVolume(VariableStore& store, GameSystemState& record, SoundChannel channel,
                       std::int32_t value);

// axis 0 x, 1 y: the map's scroll in pixels, folded into the shown map on a
// looping map; a write clamps to the map and is for the live store only.
std::int32_t ReadScrollValue(int axis);
void WriteScrollValue(int axis, std::int32_t value);

void WriteWindowPercent(std::int32_t value);
// 0 window, 1 maximised window, 2 full screen.
std::int32_t ReadScreenMode();
void WriteScreenMode(std::int32_t value);

// -1: the game's own language again; else 0 or 1.
void WriteLanguage(std::int32_t value);
