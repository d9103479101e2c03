// What the database operations need from the layers above them besides the
// error report and its location text (common/error_report.h): the
// upgrade of old two-byte text codes in texts of old saves (the text
// compiler's). Filled in at start-up; until then old texts stay as they are.
#pragma once

#include <string>
#include <string_view>

struct DatabaseServices {
  std::string (*upgradeTextCodes)(std::string_view text) = nullptr;
};

// Members left null keep the defaults. Main thread only.
void SetDatabaseServices(const DatabaseServices& services);

// The text with its old control codes brought up to date, or unchanged.
std::string UpgradeDatabaseTextCodes(std::string_view text);
