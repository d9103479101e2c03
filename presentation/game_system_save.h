// The game-system state as one part of a save: a run of items with no
// header, length or marker of its own.
//
// The writer always writes the current form (save version 140). The reader
// takes every older form: a field that a file of its version does not hold
// keeps the value the record had. The drawing rate and the frame-skip level
// are written but never read back: they belong to the machine, not the game.
#pragma once

#include <cstdint>

#include "presentation/game_system_state.h"
#include "save_buffer/save_buffer.h"

// Which record a read fills. The cached form fills a saved game's copy and
// changes nothing else; the live form fills gGameSystem for an applied load
// and also shows or hides the mouse cursor, sets the message language from
// the saved override and creates the filters' work screen.
enum class GameSystemReadForm : std::uint8_t { kCached, kLive };

// Appends the part. Runs alike in the measure pass and the write pass. A
// requested music or background sound that is one of the spare entries
// playing a file by name is written as kSavedSoundByName; the file's name
// and settings go with the current-sound fields.
void SaveGameSystemState(const GameSystemState& state, SaveBuffer& buffer);

// Reads the part into `state`. False once an item would pass the end of the
// data (or a count cannot be right): the buffer's overrun flag is then set,
// the fields read so far are changed and the rest are untouched.
[[nodiscard]] bool LoadGameSystemState(GameSystemState& state, SaveBuffer& buffer,
                                       GameSystemReadForm form);

// The requested sound id a save holds for a sound played by file name.
inline constexpr int kSavedSoundByName = -3;
