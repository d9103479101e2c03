// The parts of a save as dump values, from the records the loader's own
// readers filled. Every value is named by the member of the record it was
// read into, and only what the readers read is shown.
//
// Texts are the stored bytes (the dump reads a save without converting its
// texts), decoded for the dump as stored texts are (stored_text.h) with
// `textCodePage`: UTF-8 for a save whose texts are UTF-8, else the game's
// code page.
#pragma once

#include <cstdint>

#include "tools/inspect/dump_tree.h"

struct SavedMapState;
struct GameSystemState;
struct VariableStore;
class Game_Player;
struct PictureList;
class Database;
struct ReplayRecorder;

DumpNode SavedMapNode(const SavedMapState& map, int textCodePage);
DumpNode GameSystemNode(const GameSystemState& system, int textCodePage);
// `randomState`: the random state stored ahead of the tables.
DumpNode VariableStoreNode(const VariableStore& store, std::int32_t randomState, int textCodePage);
DumpNode PartyNode(const Game_Player& player, int textCodePage);
DumpNode PictureListNode(const PictureList& list, int textCodePage);
// The types as the save holds them (names and settings live in the game's
// ".project" file, not in the save).
DumpNode SavedDatabaseNode(const Database& database, int textCodePage);
DumpNode ReplayNode(const ReplayRecorder& recorder);
