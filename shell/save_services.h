// The running game's side of saving and loading: the parts of a save file in
// their order, the links inside a snapshot, what an applied load does to the
// live game around the live readers, and single variables of cached saves.
// Installed once at start-up.
#pragma once

// The order of the parts in a save file and in a snapshot's part list.
enum SnapshotPartIndex : int {
  kSnapshotMapPart = 0,
  kSnapshotSystemPart = 1,
  kSnapshotVariablesPart = 2,
  kSnapshotPartyPart = 3,
  kSnapshotPicturesPart = 4,
  kSnapshotDatabasePart = 5,
  kSnapshotReplayPart = 6,
};

// Installs the seven parts of the running game (the map with its events, the
// game-system state, the variables, the party, the pictures, the variable
// database, the input recording) and the services around them. An applied
// load that leaves the variable database without types is refused after the
// live readers ran: the save loader reports it and ends the game.
void InstallGameSaveServices();

// An applied load runs inside an event command, so the records it replaces
// under the running interpreters (the map's events and parallel runners,
// test play's common events) are kept aside until the frame step calls this,
// after the interpreters of the frame have returned.
void ReleaseReplacedRecords();
// Sets the map's events, its runners, the common events and the events the
// main interpreter called and tests to run aside until the frame step's end
// (ReleaseReplacedRecords), for a reload that replaces them while a command
// or condition of theirs may still run (an error report waits).
void SetRunningRecordsAside();
// Sets the pictures aside until the frame step's end, for a return to the
// title while a picture's own command may still run (its report waits).
void SetPicturesAside();

// Reports raised while an applied load reads the live records (the stop of
// every interpreter is set then, and the error box shows nothing) wait in a
// queue; the frame step shows them once the stop is lifted.
void ShowQueuedLoadReports();
