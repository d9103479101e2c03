// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes away. Tests build their fixtures inside it.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace zark::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The folder as UTF-8 text ending in "/", as the program's paths are kept.
  std::string Text() const;

  // Writes a file below the folder, creating its parent folders.
  void Write(std::string_view relative, std::string_view bytes) const;
  // The whole file's bytes; empty when it cannot be read.
  std::string Read(std::string_view relative) const;

 private:
  std::filesystem::path path_;
};

// Every file and folder below `root`, by its path relative to it.
std::set<std::string> PathsBelow(const std::filesystem::path& root);

// Makes the process's current folder `dir` while the object lives.
class ScopedCurrentDir {
 public:
  explicit ScopedCurrentDir(const std::filesystem::path& dir);
  ~ScopedCurrentDir();
  ScopedCurrentDir(const ScopedCurrentDir&) = delete;
  ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace zark::test
