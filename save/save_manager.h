// Saves and the download. Least form until saves are built: no save is ever
// pending and no download runs.
#pragma once

struct SaveManager {};

// Replaced by a fresh manager at every title build.
extern SaveManager gSaveManager;

// Writes every save file whose write is pending. true.
bool FlushSaveFiles();
// At start-up: moves a finished download's staging folder into place.
void RemoveNetDownloadFolder();
// Once per frame: takes over the result of a finished download worker.
void PollDownload();
// Ends a running download worker; nothing without one.
void AbortDownload();
