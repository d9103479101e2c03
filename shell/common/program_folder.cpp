/*
 * Finds the program's folder once, from the current folder, and gives an empty game-data list key.
 */
#include "shell/common/program_folder.h"

#include <unistd.h>

#include <climits>
#include <string>

std::string ProgramFolder() {
  static const std::string folder = [] {
    char buffer[PATH_MAX];
    if (getcwd(buffer, sizeof buffer) == nullptr) return std::string();
    std::string text = buffer;
    // getcwd gives "/" at the root, so no second slash is added there.
    if (text.empty() || text.back() != '/') text += '/';
    return text;
  }();
  return folder;
}

std::string FindGameDataList(int /*place*/, std::string& /*extension*/) { return std::string(); }
