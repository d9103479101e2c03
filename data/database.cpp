/*
 * Holds the three global databases and their shared format, counts a record's int and text slots
 * from its field codes, and gives each database kind a translated name.
 */
#include "data/database.h"

#include "catalogue/message_catalogue.h"

// Before the databases, which set it when they are built.
std::int32_t gDatabaseFormat = kDatabaseFormatC1;
std::int32_t gDatabaseAccessError = 0;

Database gSystemDatabase;
Database gUserDatabase;
Database gVariableDatabase;

// Building any database resets the shared format to C1.
Database::Database() { gDatabaseFormat = kDatabaseFormatC1; }

DatabaseSlotCounts CountDatabaseSlots(const std::vector<std::int32_t>& fieldCodes) {
  DatabaseSlotCounts counts;
  for (const std::int32_t code : fieldCodes) {
    if (IsDatabaseIntCode(code)) ++counts.ints;
    if (IsDatabaseTextCode(code)) ++counts.texts;
  }
  return counts;
}

std::string DatabaseKindName(std::int32_t kind) {
  switch (kind) {
    case kDatabaseKindUser:
      return TranslateTextUtf8(u"ユーザDB");
    case kDatabaseKindVariable:
      return TranslateTextUtf8(u"可変DB");
    case kDatabaseKindSystem:
      return TranslateTextUtf8(u"システムDB");
    // An unknown kind gets a fixed name that is not translated.
    default:
      return "Error DB";
  }
}
