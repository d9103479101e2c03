// A folder's files kept in memory once, and put back before each input: what
// an input created goes, what it changed or removed comes back. Unchanged
// files (the same size and time of last write) are left alone, so an input
// that wrote nothing costs a listing, not a rewrite of the whole folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace zark::fuzz {

class FolderCopy {
 public:
  // Remembers every file and folder below `root`.
  void Take(const std::filesystem::path& root) {
    root_ = root;
    files_.clear();
    folders_.clear();
    for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
      const std::string relative = item.path().lexically_relative(root).generic_string();
      if (item.is_directory()) {
        folders_.push_back(relative);
      } else {
        files_[relative] = {ReadFile(item.path()), item.last_write_time()};
      }
    }
  }

  void Restore() const {
    std::error_code error;
    std::vector<std::filesystem::path> strays;
    for (auto item = std::filesystem::recursive_directory_iterator(root_, error);
         !error && item != std::filesystem::recursive_directory_iterator(); item.increment(error)) {
      const std::string relative = item->path().lexically_relative(root_).generic_string();
      const bool folder = item->is_symlink(error) ? false : item->is_directory(error);
      const bool known = folder ? IsFolder(relative) : files_.contains(relative);
      if (known) continue;
      strays.push_back(item->path());
      if (folder) item.disable_recursion_pending();
    }
    for (const auto& stray : strays) std::filesystem::remove_all(stray, error);
    for (const std::string& folder : folders_) {
      std::filesystem::create_directories(root_ / folder, error);
    }
    for (const auto& [relative, file] : files_) {
      const std::filesystem::path path = root_ / relative;
      if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error)) &&
          std::filesystem::last_write_time(path, error) == file.written &&
          std::filesystem::file_size(path, error) == file.bytes.size()) {
        continue;
      }
      std::filesystem::remove_all(path, error);
      {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
      }
      std::filesystem::last_write_time(path, file.written, error);
    }
  }

 private:
  static std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool IsFolder(const std::string& relative) const {
    for (const std::string& folder : folders_) {
      if (folder == relative) return true;
    }
    return false;
  }

  struct File {
    std::string bytes;
    std::filesystem::file_time_type written;
  };

  std::filesystem::path root_;
  std::map<std::string, File> files_;
  std::vector<std::string> folders_;
};

}  // namespace zark::fuzz
