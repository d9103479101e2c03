// Saves. Least form until saves are built: no save is ever pending.
#pragma once

struct SaveManager {};

// Replaced by a fresh manager at every title build.
extern SaveManager gSaveManager;

// Writes every save file whose write is pending. true.
bool FlushSaveFiles();
