// What the database operations need from the layers above them: the text
// that names the running event and line in error reports (the interpreter's),
// and the upgrade of old two-byte text codes in texts of old saves (the text
// compiler's). Filled in at start-up; until then the location is empty and
// old texts stay as they are.
#pragma once

#include <string>
#include <string_view>

struct DatabaseServices {
  std::string (*locationText)() = nullptr;
  std::string (*upgradeTextCodes)(std::string_view text) = nullptr;
};

// Members left null keep the defaults. Main thread only.
void SetDatabaseServices(const DatabaseServices& services);

// The running event and line, or the empty text.
std::string DatabaseLocationText();
// The text with its old control codes brought up to date, or unchanged.
std::string UpgradeDatabaseTextCodes(std::string_view text);
