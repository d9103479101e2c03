// The three databases (user, variable, system). Least form until the
// databases are read: every database is empty and every cell reads 0.
#pragma once

#include <string_view>

#include "shell/common/app_state.h"

struct Database {
  int kind = 0;  // 0 user, 1 variable, 2 system
};

extern Database gUserDatabase;
extern Database gVariableDatabase;
extern Database gSystemDatabase;

// Reads the databases (0: all three). A missing file ends the program there.
// true when they were read. Reads nothing yet.
bool LoadAllDatabases(int which);
// Builds the name index over the three databases.
void BuildDatabaseNameIndex();
// Reads one database from "<path>.project" and "<path>.dat". true on success.
bool LoadDatabase(Database& database, std::string_view path);
// Sets each database's links to the other two.
void LinkDatabases();
// One integer cell of the system database (type, data, field); 0 here.
int ReadDatabaseInt(const Database& database, int type, int data, int field);
// Sets the application state's counts of the sound entries loaded by name
// from the system database's sound types.
void ResetSystemSoundCounts(AppState& state);
