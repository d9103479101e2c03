/*
 * Unpacks a ZIP archive into a folder, checking each entry before anything is written for it.
 * ExtractZipToFolder walks the archive's directory; each entry's name is split by SplitName and
 * checked and converted to UTF-8 by CheckName, its parent folders are made by CreateFolders, and
 * its bytes pass through one shared buffer into a StagedFile in WriteEntry, committed only once
 * the whole entry was read. The result keeps only the first refusal. A damaged directory, too many
 * entries or too many bytes stop the walk; other refusals skip just that entry.
 */
#include "save/zip_unpack.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "common/text_encoding.h"
#include "platform/files/file_replace.h"
#include "platform/files/files.h"
#include "platform/files/symbolic_links.h"
#include "platform/files/zip_reader.h"
#include "platform/text/code_page.h"

namespace {

// The size of each read from an entry, and of the one buffer every entry's write reuses.
constexpr unsigned kChunkSize = 81920;
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// The checked pieces of an entry's name; folder is set when the name ends in a separator.
struct EntryPath {
  std::vector<std::string> components;  // UTF-8, each checked
  bool folder = false;
};

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The raw pieces between separators. Code-page names step over a lead byte
// and its trail together; in UTF-8 a separator byte never sits inside a
// character, so a plain split keeps every character whole.
std::vector<std::string> SplitName(std::string_view name, int codePage, bool utf8) {
  std::vector<std::string> pieces(1);
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    // A lead byte at the name's very end has no trail byte, so it falls through and is kept as a
    // plain byte.
    if (!utf8 && IsDoubleByteLead(codePage, static_cast<std::uint8_t>(c)) && i + 1 < name.size()) {
      pieces.back() += c;
      pieces.back() += name[++i];
    } else if (IsSeparator(c)) {
      pieces.emplace_back();
    } else {
      pieces.back() += c;
    }
  }
  return pieces;
}

// The entry's way below the folder, or the reason it is refused (none for a
// folder entry that names the folder itself).
std::optional<EntryPath> CheckName(const ZipEntry& entry, std::string_view locale,
                                   std::string* reason) {
  const std::string_view name = entry.name;
  if (name.empty()) {
    *reason = "empty name";
    return std::nullopt;
  }
  if (IsSeparator(name.front())) {
    *reason = "absolute name";
    return std::nullopt;
  }
  // The NUL test runs first, so the UTF-8 test sees the whole name.
  if (name.find('\0') != std::string_view::npos ||
      (entry.utf8Name && !IsValidUtf8(entry.name.c_str()))) {
    *reason = "name does not convert";
    return std::nullopt;
  }
  const int codePage = CodePageOfLocale(locale);
  // A locale whose code page is 65001 splits and keeps the name as UTF-8, like an entry flagged
  // UTF-8.
  const bool utf8 = entry.utf8Name || codePage == 65001;
  EntryPath path;
  const std::vector<std::string> pieces = SplitName(name, codePage, utf8);
  // A folder's name ends in a separator; a trail byte 0x5C ending a
  // code-page name ("表") is no separator.
  path.folder = pieces.back().empty();
  for (const std::string& piece : pieces) {
    // Doubled separators and "." pieces are dropped: "a//./b" gives "a" and "b".
    if (piece.empty() || piece == ".") continue;
    const std::string converted = utf8 ? piece : CodePageToUtf8(piece, locale);
    // Only a converted code-page name is refused for this; a UTF-8 name keeps whatever it holds.
    if (converted.find(kReplacementCharacter) != std::string::npos && !utf8) {
      *reason = "name does not convert";
      return std::nullopt;
    }
    if (converted.find(':') != std::string::npos) {
      *reason = "drive or stream name";
      return std::nullopt;
    }
    if (converted == "..") {
      *reason = "leads out of the folder";
      return std::nullopt;
    }
    path.components.push_back(converted);
  }
  if (path.components.empty()) {
    // A folder entry such as "./" is the folder itself: nothing to make.
    *reason = path.folder ? "" : "empty name";
    return std::nullopt;
  }
  return path;
}

std::string Joined(const std::vector<std::string>& components, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) text += '/';
    text += components[i];
  }
  return text;
}

bool CreateFolders(std::string_view folder, const std::vector<std::string>& components,
                   std::size_t count) {
  // Makes each ancestor in turn: for count 2, folder + "a", then folder + "a/b".
  for (std::size_t i = 1; i <= count; ++i) {
    if (!CreateFolder(std::string(folder) + Joined(components, i))) return false;
  }
  return true;
}

// Writes the open entry to `target`; false (old file kept) on damage.
bool WriteEntry(ZipReader& reader, const std::string& target, std::vector<char>& buffer,
                std::string* reason) {
  StagedFile file;
  if (!file.Begin(target)) {
    *reason = "cannot be written";
    (void)reader.CloseEntry();
    return false;
  }
  bool writable = true;
  for (;;) {
    const long long read = reader.ReadEntry(buffer.data(), kChunkSize);
    if (read <= 0) break;
    // After a failed write the entry is still read to its end, so that CloseEntry can judge its
    // data.
    if (writable && !file.Write(buffer.data(), static_cast<std::size_t>(read))) writable = false;
  }
  // Damaged data is reported before a failed write.
  if (!reader.CloseEntry()) {
    *reason = "damaged data";
    return false;
  }
  if (!writable || !file.Commit(false)) {
    *reason = "cannot be written";
    return false;
  }
  return true;
}

}  // namespace

ZipUnpackResult ExtractZipToFolder(std::string_view zipPath, std::string_view folderPath,
                                   std::string_view locale, const ZipLimits& limits) {
  ZipUnpackResult result;
  std::string folder(folderPath);
  // The trailing separator lets folder + relative form the target; an empty folder stays empty.
  if (!folder.empty() && !IsSeparator(folder.back())) folder += '/';
  std::unique_ptr<ZipReader> reader = ZipReader::Open(zipPath);
  if (!reader) return result;
  result.opened = true;
  const auto fail = [&result](std::string name, std::string reason) {
    // Only the first refusal is kept; later calls change nothing.
    if (!result.badEntry.empty()) return;
    result.badEntry = name.empty() ? "(no name)" : std::move(name);
    result.reason = std::move(reason);
  };

  std::vector<char> buffer(kChunkSize);
  std::uint64_t total = 0;
  int entries = 0;
  // First and Next give 0 at the end and a negative value for a damaged directory.
  for (int step = reader->First(); step != 0; step = reader->Next()) {
    if (step < 0) {
      fail("(archive)", "damaged directory");
      break;
    }
    ZipEntry entry;
    if (!reader->Current(&entry)) {
      fail("(archive)", "damaged directory");
      break;
    }
    std::string shownName = entry.utf8Name ? entry.name : CodePageToUtf8(entry.name, locale);
    // Every entry counts, folders and refused ones too: with maxEntries 2 the third entry stops
    // the walk.
    if (++entries > limits.maxEntries) {
      fail(shownName, "too many entries");
      break;
    }
    std::string reason;
    const std::optional<EntryPath> path = CheckName(entry, locale, &reason);
    if (!path) {
      if (!reason.empty()) fail(shownName, reason);
      continue;
    }
    const std::string relative = Joined(path->components, path->components.size());
    if (entry.symbolicLink) {
      fail(relative, "symbolic link");
      continue;
    }
    if (HasLinkLeadingOutside(folder, relative)) {
      fail(relative, "leads out of the folder");
      continue;
    }
    if (entry.encrypted) {
      fail(relative, "encrypted");
      continue;
    }
    const std::size_t folderDepth =
        path->folder ? path->components.size() : path->components.size() - 1;
    if (!CreateFolders(folder, path->components, folderDepth)) {
      fail(relative, "cannot be written");
      continue;
    }
    if (path->folder) continue;
    // total never exceeds the limit, so the subtraction cannot go below zero. With a limit of 100,
    // total 90 and an entry of 20, 20 > 10 stops the walk.
    if (entry.size > limits.maxTotalBytes - total) {
      fail(relative, "too large");
      break;
    }
    // The size counts as soon as it is accepted, even when the entry later fails to open or write.
    total += entry.size;
    if (!reader->OpenEntry()) {
      fail(relative, "damaged data");
      continue;
    }
    if (WriteEntry(*reader, folder + relative, buffer, &reason)) {
      result.writtenFiles.push_back(folder + relative);
    } else {
      fail(relative, reason);
    }
  }
  return result;
}
