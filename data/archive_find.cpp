/*
 * Lists the entries of one archive folder that match a wildcard pattern. FindFirstInArchive splits
 * the pattern into a folder part and an upper-cased name part. It resolves the folder part by
 * walking from the current folder, then puts the current folder back. ReportNext walks the folder
 * from find.next, matching each entry's upper-case name. After the entries it offers "." and,
 * outside the root, "..". FindNextInArchive resumes that walk. MatchArchivePattern steps by whole
 * characters of the name code page, so a multibyte character counts as one.
 */
#include "data/archive_find.h"

#include <algorithm>

#include "data/archive_text.h"

namespace {

bool SameCharacter(std::string_view a, std::size_t atA, const ArchiveCharacter& ca,
                   std::string_view b, std::size_t atB, const ArchiveCharacter& cb) {
  // Two characters are equal only when they have the same byte length and the same bytes.
  return ca.length == cb.length && a.substr(atA, ca.length) == b.substr(atB, cb.length);
}

// Reports the entry at the find's next position that matches, and moves on.
bool ReportNext(ArchiveFind& find, ArchiveFindRecord& record) {
  const DataArchive& archive = *find.archive;
  const int codePage = archive.nameCodePage;
  // The folder is looked up again on each call; if it cannot be read, the listing ends.
  const std::optional<ArchiveDirectoryEntry> folder = ArchiveDirectoryEntryAt(archive, find.folder);
  if (!folder) return false;
  // No folder holds more entries than the block has bytes; the cap keeps the
  // positions of "." and ".." from overflowing.
  const std::uint64_t count =
      std::min<std::uint64_t>(folder->entryCount, archive.headerBlock.size());
  const bool isRoot = folder->parent == kArchiveNone;
  // For a folder of 3 entries, positions 0..2 are entries, 3 is "." and 4 is "..". In the root,
  // last is 3 and ".." is never offered.
  const std::uint64_t last = isRoot ? count : count + 1;  // positions past the entries: ".", ".."
  while (find.next <= last) {
    const std::uint64_t position = find.next++;
    if (position >= count) {
      const std::string dots(position == count ? 1 : 2, '.');
      // The dots are matched in the name code page's form, like every other name.
      if (MatchArchivePattern(archive, ArchiveAsciiText(codePage, dots), find.pattern) != 0) {
        continue;
      }
      record = ArchiveFindRecord{};
      record.name = std::u16string(dots.begin(), dots.end());
      record.isFolder = true;
      return true;
    }
    const std::optional<ArchiveFileEntry> entry = ArchiveFolderEntry(archive, *folder, position);
    const std::optional<ArchiveNameEntry> name =
        entry ? ArchiveNameAt(archive, entry->nameOffset) : std::nullopt;
    if (!name) {
      // Later entries lie further on, outside the block too.
      find.next = count;
      continue;
    }
    // Names are cut to their text length before matching, so padding after the name does not
    // count.
    const std::string_view upper = name->upper.substr(0, ArchiveTextLength(codePage, name->upper));
    if (MatchArchivePattern(archive, upper, find.pattern) != 0) continue;
    record = ArchiveFindRecord{};
    const std::string_view stored =
        name->stored.substr(0, ArchiveTextLength(codePage, name->stored));
    record.name = ArchiveTextToWide(codePage, stored);
    // The name is cut to kArchiveFindNameMaxLength code units, not to a character boundary.
    if (record.name.size() > kArchiveFindNameMaxLength)
      record.name.resize(kArchiveFindNameMaxLength);
    record.isFolder = entry->IsFolder();
    record.size = entry->size;
    record.creationTime = entry->creationTime;
    record.lastWriteTime = entry->lastWriteTime;
    return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<ArchiveFind> FindFirstInArchive(DataArchive& archive, std::string_view pattern,
                                                ArchiveFindRecord& record) {
  if (!archive.isOpen) return nullptr;
  const int codePage = archive.nameCodePage;
  std::size_t split = std::string_view::npos;
  // The scan goes by characters, so a trail byte that equals a separator is not taken as one; the
  // last real separator wins.
  for (std::size_t at = 0; at < pattern.size();) {
    const ArchiveCharacter c = ReadArchiveCharacter(codePage, pattern, at);
    if (c.code == '\\' || c.code == '/' || c.code == ':') split = at;
    at += c.length;
  }
  std::string_view folderPart;
  std::string_view namePart = pattern;
  if (split != std::string_view::npos) {
    folderPart = pattern.substr(0, split);
    // The separator character itself is skipped, whatever its byte length.
    namePart = pattern.substr(split + ReadArchiveCharacter(codePage, pattern, split).length);
  }

  auto find = std::make_unique<ArchiveFind>();
  find->archive = &archive;
  find->folder = archive.currentFolder;
  find->pattern = UpperCaseArchiveText(codePage, namePart);
  if (!folderPart.empty()) {
    // The current folder is restored whether or not the walk succeeds; only the reached folder is
    // kept, in find.
    const std::uint64_t remembered = archive.currentFolder;
    const int walked = ChangeArchiveFolder(archive, UpperCaseArchiveText(codePage, folderPart));
    find->folder = archive.currentFolder;
    archive.currentFolder = remembered;
    if (walked != 0) return nullptr;
  }
  // A listing with no first match returns null, so any find returned comes with a filled record.
  if (!ReportNext(*find, record)) return nullptr;
  return find;
}

int FindNextInArchive(ArchiveFind& find, ArchiveFindRecord& record) {
  if (find.archive == nullptr || !find.archive->isOpen) return -1;
  return ReportNext(find, record) ? 0 : -1;
}

int MatchArchivePattern(const DataArchive& archive, std::string_view name,
                        std::string_view pattern) {
  const int codePage = archive.nameCodePage;
  std::size_t n = 0;
  std::size_t p = 0;
  while (true) {
    // The pattern is used up, so the name matches only if it is used up too.
    if (p >= pattern.size()) return n >= name.size() ? 0 : -1;
    ArchiveCharacter pc = ReadArchiveCharacter(codePage, pattern, p);
    if (pc.code == '*') {
      // A run of stars counts as one.
      while (pc.code == '*') {
        p += pc.length;
        pc = ReadArchiveCharacter(codePage, pattern, p);
      }
      // Trailing stars match whatever is left, including nothing.
      if (p >= pattern.size()) return 0;
      // Stops at the first name character equal to the one after the stars, with no backtracking.
      // For "*.PNG" on "A.B.PNG" it stops at the first ".", then "B" fails against "P".
      while (true) {
        if (n >= name.size()) return -1;
        const ArchiveCharacter nc = ReadArchiveCharacter(codePage, name, n);
        if (SameCharacter(name, n, nc, pattern, p, pc)) break;
        n += nc.length;
      }
      continue;
    }
    if (n >= name.size()) return -1;
    const ArchiveCharacter nc = ReadArchiveCharacter(codePage, name, n);
    // "?" takes any one character, however many bytes it has.
    if (pc.code != '?' && !SameCharacter(name, n, nc, pattern, p, pc)) return -1;
    n += nc.length;
    p += pc.length;
  }
}
