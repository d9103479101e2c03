// Least saves until saves are built.
#include "save/save_manager.h"

SaveManager gSaveManager;

bool FlushSaveFiles() { return true; }
