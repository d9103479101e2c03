/*
 * Creates and removes a private temporary folder, reads and writes files below it, lists what it
 * holds, and switches the current folder for a scope.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace zark::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zark-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place, so the string itself becomes the created folder's path.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot create a temporary folder");
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Text() const { return path_.string() + "/"; }

void TempDir::Write(std::string_view relative, std::string_view bytes) const {
  const std::filesystem::path file = path_ / std::filesystem::path(std::string(relative));
  // Without an error_code, this throws when the folders cannot be made.
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDir::Read(std::string_view relative) const {
  std::ifstream in(path_ / std::filesystem::path(std::string(relative)), std::ios::binary);
  // A stream that failed to open yields no characters, so a missing file gives an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> PathsBelow(const std::filesystem::path& root) {
  std::set<std::string> paths;
  for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
    // Folders are listed as well as files, with '/' as the separator on every platform.
    paths.insert(item.path().lexically_relative(root).generic_string());
  }
  return paths;
}

ScopedCurrentDir::ScopedCurrentDir(const std::filesystem::path& dir)
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir);
}

ScopedCurrentDir::~ScopedCurrentDir() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

}  // namespace zark::test
