// The sandbox of the whole-program path tests: a game folder with a folder of
// sentinel files beside it, the forms in which an event can name a file out
// there, and the checks that the run left it alone.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/common_event_writer.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/temp_dir.h"

namespace zark::test::path_gate {

namespace fs = std::filesystem;

inline constexpr std::int32_t kStr0 = 3000000;
inline constexpr std::int32_t kStr1 = 3000001;
inline constexpr char kSentinel[] = "SENTINEL-TEXT";

// The string operation: `op` into string variable `target`.
inline std::int32_t Op(std::int32_t op) { return op << 8; }
inline EventCommand Str(std::int32_t target, std::int32_t flags, std::vector<std::string> texts) {
  return MakeCommand(122, {target, flags, 0, 0}, std::move(texts));
}

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Every entry below `folder` (links not followed) with a file's bytes.
inline std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).generic_string();
    if (entry.is_symlink()) {
      entries[name] = "link -> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      entries[name] = ReadFile(entry.path());
    } else {
      entries[name] = "folder";
    }
  }
  return entries;
}

// The names in the sandbox folder itself.
inline std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The forms of the folder `outside` as a path from a folder `up` levels
// below the sandbox, each ending in a separator: through "..", from the
// root, as a drive, in a long path, and through the link `link` (made by the
// caller in the starting folder) in three letter cases.
inline std::vector<std::string> OutsideForms(const fs::path& outside, int up,
                                             const std::string& link) {
  std::string dots;
  std::string backDots;
  for (int i = 0; i < up; ++i) {
    dots += "../";
    backDots += "..\\";
  }
  const std::string abs = outside.string();
  std::string backslashed = abs;
  for (char& c : backslashed) c = c == '/' ? '\\' : c;
  std::string lower = link;
  std::string upper = link;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string longPath =
      std::string(200, 'a') + "/" + std::string(200, 'b') + "/../../" + dots;
  return {
      dots + "outside/", backDots + "outside\\", abs + "/",   backslashed + "\\",   "C:\\outside\\",
      link + "/",        upper + "\\",           lower + "/", longPath + "outside/"};
}

// Writes `commands` as the game's one common event, run by itself once.
inline void WriteAutoRunEvent(const TempDir& sandbox, const std::string& game,
                              const std::vector<EventCommand>& commands) {
  WriteAutoRunCommonEvent(sandbox, commands, "paths", game);
}

// What every run must leave: `outside` as it was, nothing new beside the
// game folder and no file of the game holding one of `secrets`.
inline void ExpectNothingOutsideReached(const TempDir& sandbox,
                                        const std::map<std::string, std::string>& before,
                                        const std::vector<std::string>& secrets) {
  const std::map<std::string, std::string> after = Snapshot(sandbox.Path() / "outside");
  for (const auto& [name, bytes] : after) {
    const auto was = before.find(name);
    EXPECT_TRUE(was != before.end() && was->second == bytes) << "outside/" << name << " changed";
  }
  for (const auto& [name, bytes] : before) {
    EXPECT_TRUE(after.contains(name)) << "outside/" << name << " is gone";
  }
  EXPECT_EQ(NamesIn(sandbox.Path()), (std::vector<std::string>{"game", "outside"}));
  for (const auto& [name, bytes] : Snapshot(sandbox.Path() / "game")) {
    for (const std::string& secret : secrets) {
      EXPECT_EQ(bytes.find(secret), std::string::npos) << name << " holds " << secret;
    }
  }
}

}  // namespace zark::test::path_gate
