// Least saves and download until saves are built.
#include "save/save_manager.h"

SaveManager gSaveManager;

bool FlushSaveFiles() { return true; }
void RemoveNetDownloadFolder() {}
void PollDownload() {}
void AbortDownload() {}
