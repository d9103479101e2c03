// The variable store as one part of a save, with the game's random state:
// a run of items with no header, length or marker of its own.
//
//   int32 random state
//   int32 M, M x [int32 E, E x [byte S, S x int32]]   map-event self variables
//   int32 G, G x [int32 N, N x int32]                  variable groups 0-9
//   int32 T, T x text                                  string variables
//   int32 C, C x [byte K, K x int32]                   common-event self values
//   int32 D, D x [byte L, L x text]                    common-event self strings
//
// Texts have an int32 length (an int16 one in saves older than version 111)
// and are cut to kSavedVariableTextLimit bytes on writing. The store's link to
// its game-system state and its map override are not saved.
#pragma once

#include <cstdint>

#include "save_buffer/save_buffer.h"

struct VariableStore;

// The longest text a saved variable keeps, in bytes.
inline constexpr std::size_t kSavedVariableTextLimit = 32000;
// Saves older than this store their texts with an int16 length.
inline constexpr std::int16_t kSaveInt32TextsVersion = 111;

// Appends the part. Runs alike in the measure pass and the write pass.
void SaveVariableStore(const VariableStore& store, SaveBuffer& buffer);

// Reads the part into `store`. With `restoreRandom` (a save applied to the
// running game) the game's random state becomes the saved one. False when an
// item would pass the end of the data, or a count the data cannot hold (the
// buffer's overrun flag is then set); false with the flag clear when a count
// or a text length is refused: a negative one, a group count above 9999, a
// common-event count above 10000. Either way what was read so far stays.
//
// Counts from the file size the map self variables and the groups; a group
// is grown to the file's size but never shrunk (entries beyond the file's are
// 0), and the string variables and common events' tables keep the sizes the
// store had where the file holds fewer. A common event's entry always keeps
// its 100 slots: a shorter entry in the file leaves the rest at 0, and values
// beyond the 100th are read and dropped.
[[nodiscard]] bool LoadVariableStore(VariableStore& store, SaveBuffer& buffer, bool restoreRandom);
