/*
 * Builds the save parts for the variable database and the input recording. Their lambdas keep the
 * record in std::any and cast it back; a reference any_cast throws std::bad_any_cast if the record
 * holds another type. The recording part sets no copyLive or keepRoom.
 */
#include "save/existing_parts.h"

#include <any>
#include <utility>

#include "common/replay.h"
#include "data/database.h"
#include "data/database_save.h"

SavePart VariableDatabaseSavePart() {
  SavePart part;
  part.makeFresh = [] { return std::any(Database{}); };
  part.copyLive = [] { return std::any(gVariableDatabase); };
  part.write = [](const std::any& record, SaveBuffer& buffer) {
    (void)SaveDatabase(std::any_cast<const Database&>(record), buffer);
  };
  part.read = [](std::any& record, SaveBuffer& buffer, SaveReadForm) {
    return LoadVariableDatabase(std::any_cast<Database&>(record), buffer);
  };
  part.readLive = [](SaveBuffer& buffer) {
    return LoadVariableDatabase(gVariableDatabase, buffer);
  };
  part.keepRoom = [](std::any&& record) {
    // The pointer form of any_cast gives null for another type, so keepRoom skips such records.
    // Otherwise the database is moved out.
    if (auto* database = std::any_cast<Database>(&record)) KeepDatabaseRoom(std::move(*database));
  };
  return part;
}

SavePart ReplaySavePart() {
  SavePart part;
  part.makeFresh = [] { return std::any(ReplayRecorder{}); };
  part.write = [](const std::any& record, SaveBuffer& buffer) {
    (void)SaveReplayRecord(std::any_cast<const ReplayRecorder&>(record), buffer);
  };
  part.read = [](std::any& record, SaveBuffer& buffer, SaveReadForm) {
    return LoadReplayRecord(std::any_cast<ReplayRecorder&>(record), buffer);
  };
  part.readLive = [](SaveBuffer& buffer) { return LoadReplayRecord(gLiveReplay, buffer); };
  return part;
}
