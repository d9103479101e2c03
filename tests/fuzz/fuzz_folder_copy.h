// A folder's files kept in memory once, and put back before each input: what
// an input created goes, what it changed or removed comes back. Every folder
// and file is given a time of last write an hour in the past when taken, and
// it again when put back: a folder in which an entry was made, removed or
// renamed, or a file written, then shows a later time. Only such folders are
// listed and only such files written again; an input that changed nothing
// costs a status query per entry, one that did a second query per entry.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstddef>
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
    past_ = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
      const std::string relative = item.path().lexically_relative(root).generic_string();
      if (item.is_directory()) {
        folders_.push_back(relative);
      } else {
        files_[relative] = ReadFile(item.path());
        std::filesystem::last_write_time(item.path(), past_);
      }
    }
    SetFolderTimes();
    TakeStamps();
  }

  // Whether anything was put back (false: the folder was as taken). Only
  // the folders whose time moved are listed for entries to remove, and only
  // the files whose stamp moved are written again.
  bool Restore() const {
    if (Untouched()) return false;
    std::error_code error;
    Stamp now;
    std::vector<std::filesystem::path> strays;
    for (const Stamp& stamp : stamps_) {
      if (stamp.kind != S_IFDIR || (StampOf(stamp.path, now) && SameStamp(now, stamp))) continue;
      if (!std::filesystem::is_directory(std::filesystem::symlink_status(stamp.path, error))) {
        strays.push_back(stamp.path);
        continue;
      }
      for (auto item = std::filesystem::directory_iterator(stamp.path, error);
           !error && item != std::filesystem::directory_iterator(); item.increment(error)) {
        const std::string relative = item->path().lexically_relative(root_).generic_string();
        const bool folder = item->is_symlink(error) ? false : item->is_directory(error);
        if (!(folder ? IsFolder(relative) : files_.contains(relative))) {
          strays.push_back(item->path());
        }
      }
    }
    for (const auto& stray : strays) std::filesystem::remove_all(stray, error);
    for (const std::string& folder : folders_) {
      std::filesystem::create_directories(root_ / folder, error);
    }
    // The files' stamps follow the folders' and the root's, in the files' order.
    auto fileStamp = stamps_.begin() + static_cast<std::ptrdiff_t>(folders_.size() + 1);
    for (const auto& [relative, bytes] : files_) {
      const Stamp& taken = *fileStamp++;
      if (taken.kind == S_IFREG && StampOf(taken.path, now) && SameStamp(now, taken)) continue;
      const std::filesystem::path path = root_ / relative;
      std::filesystem::remove_all(path, error);
      {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      }
      std::filesystem::last_write_time(path, past_, error);
    }
    SetFolderTimes();
    return true;
  }

 private:
  // A path's kind, size and time of last write, as lstat gives them.
  struct Stamp {
    std::string path;
    mode_t kind = 0;
    off_t size = 0;
    timespec written{};
  };

  static bool StampOf(const std::string& path, Stamp& stamp) {
    struct stat now {};
    if (lstat(path.c_str(), &now) != 0) return false;
    stamp.kind = now.st_mode & S_IFMT;
    stamp.size = S_ISDIR(now.st_mode) ? 0 : now.st_size;
    stamp.written = now.st_mtim;
    return true;
  }

  // The root folder, every folder below it and every file, as taken.
  void TakeStamps() {
    stamps_.clear();
    for (const std::string& folder : folders_) stamps_.push_back({(root_ / folder).string()});
    stamps_.push_back({root_.string()});
    for (const auto& [relative, file] : files_) stamps_.push_back({(root_ / relative).string()});
    for (Stamp& stamp : stamps_) {
      if (!StampOf(stamp.path, stamp)) stamp.kind = 0;
    }
  }

  // Whether every folder and file still has the kind, size and time it had
  // when taken (lstat alone: no listing, no allocation).
  bool Untouched() const {
    Stamp now;
    for (const Stamp& stamp : stamps_) {
      if (!StampOf(stamp.path, now) || !SameStamp(now, stamp)) return false;
    }
    return !stamps_.empty();
  }

  static bool SameStamp(const Stamp& a, const Stamp& b) {
    return a.kind == b.kind && a.size == b.size && a.written.tv_sec == b.written.tv_sec &&
           a.written.tv_nsec == b.written.tv_nsec;
  }

  // Last: making or removing an entry sets its folder's time.
  void SetFolderTimes() const {
    std::error_code error;
    for (const std::string& folder : folders_) {
      std::filesystem::last_write_time(root_ / folder, past_, error);
    }
    std::filesystem::last_write_time(root_, past_, error);
  }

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

  std::filesystem::path root_;
  // Each file's bytes; every file's time of last write is past_.
  std::map<std::string, std::string> files_;
  std::vector<std::string> folders_;
  std::filesystem::file_time_type past_;
  std::vector<Stamp> stamps_;
};

}  // namespace zark::fuzz
