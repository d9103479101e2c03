// The error log "Game_ErrorLog.txt". Least form until the error report is
// built: it is never written, so there is nothing to delete.
#pragma once

// Deletes the error log of an earlier run.
void DeleteErrorLog();
