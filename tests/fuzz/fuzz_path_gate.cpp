// Arbitrary bytes as a path a game names, given to the game-folder gate (in
// both modes) and to its data-folder form, against a fixed game folder with
// links inside: to a folder outside, to a file outside, up and out of a
// sub-folder, dangling, looping, and links that stay inside. Whenever the
// strict gate accepts a path, walking it below the game folder (each entry
// found as the file layer finds it, links resolved) never leaves the folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/paths.h"
#include "tests/fuzz/fuzz_seeds.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

fs::path gGame;  // the game folder, resolved

std::vector<std::string> Seeds() {
  return {"Data/Picture/a.png",
          "../outside/s.txt",
          "..\\outside\\s.txt",
          "/etc/passwd",
          "\\x",
          "C:\\x",
          "Out/s.txt",
          "out\\S.TXT",
          "file.txt",
          "sub/Esc/outside/s.txt",
          "SUB\\esc",
          "Inner/x.txt",
          "sub/Up/sub/x.txt",
          "Dangle",
          "Loop/x",
          "..",
          std::string(300, 'a') + "/b"};
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// The entry of `folder` named `name`: the exact name first, else the first
// whose name matches ignoring ASCII letter case; empty when none.
fs::path FindEntry(const fs::path& folder, const std::string& name) {
  std::error_code error;
  const fs::path exact = folder / name;
  if (fs::symlink_status(exact, error).type() != fs::file_type::not_found && !error) return exact;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::string other = entry.path().filename().string();
    if (other.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i) same = Lower(other[i]) == Lower(name[i]);
    if (same) return entry.path();
  }
  return {};
}

bool Inside(const fs::path& path) {
  const std::string text = path.string();
  const std::string game = gGame.string();
  return text == game || text.starts_with(game + "/");
}

// Whether walking `relative` below the game folder stays inside it: the
// walk stops at the first entry that does not exist; a dangling or looping
// link counts as leaving.
bool StaysInside(const std::string& relative) {
  fs::path at = gGame;
  std::string part;
  std::vector<std::string> parts;
  for (const char c : relative + "/") {
    if (c == '/' || c == '\\') {
      parts.push_back(part);
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  for (const std::string& name : parts) {
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      at = at.parent_path();
      if (!Inside(at)) return false;
      continue;
    }
    std::error_code error;
    if (!fs::is_directory(at, error)) return true;
    const fs::path entry = FindEntry(at, name);
    if (entry.empty()) return true;
    if (fs::is_symlink(entry, error)) {
      const fs::path target = fs::canonical(entry, error);
      if (error) return false;
      at = target;
    } else {
      at = entry;
    }
    if (!Inside(at)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zark::fuzz::WriteSeedsIfAsked(Seeds());
  static zark::test::TempDir root;
  root.Write("game/Data/Picture/a.png", "");
  root.Write("game/sub/x.txt", "");
  root.Write("outside/s.txt", "sentinel");
  root.Write("outside/dir/t.txt", "sentinel");
  const fs::path game = root.Path() / "game";
  fs::create_directory_symlink(root.Path() / "outside", game / "Out");
  fs::create_symlink(root.Path() / "outside/s.txt", game / "file.txt");
  fs::create_directory_symlink("sub", game / "Inner");
  fs::create_directory_symlink("..", game / "sub/Up");
  fs::create_directory_symlink("../..", game / "sub/Esc");
  fs::create_symlink(root.Path() / "outside/none.txt", game / "Dangle");
  fs::create_symlink("Loop", game / "Loop");
  fs::create_directory_symlink(root.Path() / "outside/dir", game / "Data/Pic");
  gGame = fs::canonical(game);
  setenv("ZARK_PROGRAM_FOLDER", (gGame.string() + "/").c_str(), 1);
  gDataFolder = "Data/";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::string path(reinterpret_cast<const char*>(data), size);
  (void)IsSafeRelativePath(0, path);
  const bool strict = IsSafeRelativePath(1, path);
  const bool dataName = IsSafeDataFileName(path);
  // The walk below cannot follow a name with a zero byte; the gate still
  // must not crash on one.
  if (path.find('\0') != std::string::npos) return 0;
  if (strict && !StaysInside(path)) __builtin_trap();
  if (dataName) {
    const bool upward = path.starts_with("../") || path.starts_with("..\\");
    if (!StaysInside(upward ? path.substr(3) : "Data/" + path)) __builtin_trap();
  }
  return 0;
}
