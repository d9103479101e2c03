// Least databases until the databases are read.
#include "data/databases.h"

Database gUserDatabase{0};
Database gVariableDatabase{1};
Database gSystemDatabase{2};

bool LoadAllDatabases(int /*which*/) { return true; }
void BuildDatabaseNameIndex() {}
bool LoadDatabase(Database& /*database*/, std::string_view /*path*/) { return true; }
void LinkDatabases() {}
int ReadDatabaseInt(const Database& /*database*/, int /*type*/, int /*data*/, int /*field*/) {
  return 0;
}
void ResetSystemSoundCounts(AppState& /*state*/) {}
