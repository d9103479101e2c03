// The header block's tables: checked access, per-file key texts, and the
// lookup of folders and files by path.
#include <algorithm>

#include "data/archive.h"
#include "data/archive_text.h"

namespace {

// Names of this many bytes or more get no valid search name, so they never match any entry.
constexpr std::size_t kSearchNameCapacity = 1024;
// The byte capacity of a per-file key text, covering the base key text, the appended names and a
// terminating zero unit.
constexpr std::size_t kFileKeyTextCapacity = 2040;

// [table + offset, + size) inside the block, without overflow.
const std::uint8_t* RecordAt(const DataArchive& archive, std::uint64_t table, std::uint64_t offset,
                             std::uint64_t size) {
  const std::uint64_t blockSize = archive.headerBlock.size();
  // Each test compares against the room still left instead of adding, so nothing wraps. With a
  // 100-byte block, table 90, offset 8 and size 4: 8 fits in 10, but 4 does not fit in the 2 bytes
  // left, so the result is null.
  if (table > blockSize || offset > blockSize - table || size > blockSize - table - offset) {
    return nullptr;
  }
  return archive.headerBlock.data() + table + offset;
}

// Both slash forms split path components. The code unit is compared only after a whole character
// has been decoded.
bool IsSeparator(const ArchiveCharacter& c) { return c.code == '\\' || c.code == '/'; }

// Unit count and check value are cheap filters, and the upper-case forms are compared byte for
// byte only when both agree. An invalid search name, such as one that was too long, matches
// nothing.
bool NameMatches(const DataArchive& archive, const ArchiveFileEntry& entry,
                 const ArchiveSearchName& name) {
  if (!name.valid) return false;
  const std::optional<ArchiveNameEntry> view = ArchiveNameAt(archive, entry.nameOffset);
  return view && view->unitCount == name.unitCount && view->checkValue == name.checkValue &&
         view->upper == name.units;
}

// The first entry of `folder` that is (or is not) a folder and has the name.
std::optional<ArchiveFileRef> FindInFolder(const DataArchive& archive, std::uint64_t folder,
                                           const ArchiveSearchName& name, bool wantFolder) {
  // The scan ends at the first index that ArchiveFolderEntry rejects, either past the folder's
  // entry count or outside the block.
  const std::optional<ArchiveDirectoryEntry> directory = ArchiveDirectoryEntryAt(archive, folder);
  if (!directory) return std::nullopt;
  for (std::uint64_t i = 0;; ++i) {
    std::uint64_t offset = 0;
    const std::optional<ArchiveFileEntry> entry =
        ArchiveFolderEntry(archive, *directory, i, &offset);
    if (!entry) return std::nullopt;
    if (entry->IsFolder() != wantFolder || !NameMatches(archive, *entry, name)) continue;
    // A folder whose directory entry is missing cannot be entered.
    if (wantFolder && !ArchiveDirectoryEntryAt(archive, entry->dataOffset)) continue;
    // The reference keeps the entry's file-table offset and the folder that was searched.
    return ArchiveFileRef{offset, *entry, folder};
  }
}

// The upper-case name of an entry, up to its first zero code unit.
std::string_view UpperNameOf(const DataArchive& archive, const ArchiveFileEntry& entry) {
  const std::optional<ArchiveNameEntry> view = ArchiveNameAt(archive, entry.nameOffset);
  if (!view) return {};
  return view->upper.substr(0, ArchiveTextLength(archive.nameCodePage, view->upper));
}

// Holds the outcome of a folder walk: result is 0 on success and -1 on failure. endedAtLast tells
// a caller whether a failure came at the final component, where a file name may stand instead of a
// folder.
struct Walk {
  int result = -1;
  bool endedAtLast = false;  // the component where it ended is the last one
};

// Enters each component in turn and moves archive.currentFolder as it goes, so on failure the
// current folder stays at the deepest folder reached. The whole-path forms '.', a lone separator
// and '..' are handled first; '..' fails when the current folder has no parent or the parent
// record is missing. lastName, when given, receives each component's search name, so afterwards it
// holds the one where the walk stopped.
Walk WalkFolders(DataArchive& archive, std::string_view path, ArchiveSearchName* lastName) {
  const int codePage = archive.nameCodePage;
  if (path == ArchiveAsciiText(codePage, ".")) return {0, true};
  if (path == ArchiveAsciiText(codePage, "\\") || path == ArchiveAsciiText(codePage, "/")) {
    archive.currentFolder = 0;
    return {0, true};
  }
  if (path == ArchiveAsciiText(codePage, "..")) {
    const auto current = ArchiveDirectoryEntryAt(archive, archive.currentFolder);
    if (!current || current->parent == kArchiveNone ||
        !ArchiveDirectoryEntryAt(archive, current->parent)) {
      return {-1, true};
    }
    archive.currentFolder = current->parent;
    return {0, true};
  }

  std::size_t at = 0;
  const ArchiveCharacter first = ReadArchiveCharacter(codePage, path, 0);
  // A leading separator makes the path absolute, so the walk starts at the root, offset 0.
  if (IsSeparator(first)) {
    archive.currentFolder = 0;
    at = first.length;
  }
  ArchiveSearchName name;
  while (true) {
    // MakeArchiveSearchName returns the component's byte length, so end is the offset of the
    // separator after it, or the end of the path.
    const std::size_t end = at + MakeArchiveSearchName(archive, path.substr(at), name);
    const ArchiveCharacter next = ReadArchiveCharacter(codePage, path, end);
    // A component is last when nothing, or only one trailing separator, follows it. In 'a/b/' the
    // component 'b' ends at the final '/', and end plus that separator's length reaches the path
    // size.
    const bool last = end >= path.size() || end + next.length >= path.size();
    if (lastName != nullptr) *lastName = name;
    const std::optional<ArchiveFileRef> found =
        FindInFolder(archive, archive.currentFolder, name, true);
    if (!found) return {-1, last};
    // A folder entry's dataOffset is the offset of its directory record, which FindInFolder has
    // already checked exists.
    archive.currentFolder = found->entry.dataOffset;
    if (last) return {0, true};
    at = end + next.length;
  }
}

// Walks by whole characters, so a byte inside a multi-byte character is not taken for a separator.
bool HasSeparator(int codePage, std::string_view path) {
  for (std::size_t at = 0; at < path.size();) {
    const ArchiveCharacter c = ReadArchiveCharacter(codePage, path, at);
    if (IsSeparator(c)) return true;
    at += c.length;
  }
  return false;
}

}  // namespace

// offset is relative to the file table, not to the block start. A record that does not fit wholly
// in the block yields nothing.
std::optional<ArchiveFileEntry> ArchiveFileEntryAt(const DataArchive& archive,
                                                   std::uint64_t offset) {
  const std::uint8_t* bytes =
      RecordAt(archive, archive.header.fileTableOffset, offset, kArchiveFileEntrySize);
  if (bytes == nullptr) return std::nullopt;
  return ParseArchiveFileEntry(bytes);
}

std::optional<ArchiveDirectoryEntry> ArchiveDirectoryEntryAt(const DataArchive& archive,
                                                             std::uint64_t offset) {
  const std::uint8_t* bytes =
      RecordAt(archive, archive.header.directoryTableOffset, offset, kArchiveDirectoryEntrySize);
  if (bytes == nullptr) return std::nullopt;
  return ParseArchiveDirectoryEntry(bytes);
}

// A name record is a 2-byte unit count and a 2-byte check value, followed by the upper-case form
// and then the stored form, each unitCount * 4 bytes. A count of 3 gives 12 bytes per form and 28
// bytes in all. Name offsets count from the start of the block.
std::optional<ArchiveNameEntry> ArchiveNameAt(const DataArchive& archive, std::uint64_t offset) {
  const std::uint8_t* head = RecordAt(archive, 0, offset, 4);
  if (head == nullptr) return std::nullopt;
  ArchiveNameEntry view;
  view.unitCount = ReadArchiveU16(head);
  view.checkValue = ReadArchiveU16(head + 2);
  const std::uint64_t formSize = std::uint64_t{view.unitCount} * 4;
  const std::uint8_t* forms = RecordAt(archive, 0, offset + 4, formSize * 2);
  if (forms == nullptr) return std::nullopt;
  view.upper = std::string_view(reinterpret_cast<const char*>(forms), formSize);
  view.stored = std::string_view(reinterpret_cast<const char*>(forms) + formSize, formSize);
  return view;
}

// A folder's entries lie back to back from firstEntry, so entry i sits at firstEntry + i *
// kArchiveFileEntrySize in the file table. offset, when given, receives that position even if the
// record then fails to parse.
std::optional<ArchiveFileEntry> ArchiveFolderEntry(const DataArchive& archive,
                                                   const ArchiveDirectoryEntry& folder,
                                                   std::uint64_t index, std::uint64_t* offset) {
  if (index >= folder.entryCount) return std::nullopt;
  // Past this many entries no offset can lie inside the block.
  if (index > archive.headerBlock.size() / kArchiveFileEntrySize) return std::nullopt;
  const std::uint64_t step = index * kArchiveFileEntrySize;
  if (folder.firstEntry > kArchiveNone - step) return std::nullopt;
  const std::uint64_t at = folder.firstEntry + step;
  if (offset != nullptr) *offset = at;
  return ArchiveFileEntryAt(archive, at);
}

// A plain or LZ-only entry stores exactly its raw or LZ size. For Huffman coding, the stored
// length is huffmanSize when the header's huffmanAmount is the whole-file marker or the input is
// at most 2048 * amount bytes. Otherwise the bytes beyond that mark are added: with amount 1 and
// an LZ size of 5000, middle is 2952 and the result is huffmanSize + 2952.
std::optional<std::uint64_t> ArchiveStoredLength(const DataArchive& archive,
                                                 const ArchiveFileEntry& entry) {
  if (!entry.IsHuffmanCoded()) return entry.IsLzCoded() ? entry.lzSize : entry.size;
  const std::uint64_t input = entry.IsLzCoded() ? entry.lzSize : entry.size;
  const std::uint64_t amount = archive.header.huffmanAmount;
  if (amount == kArchiveHuffmanWhole || input <= 2048 * amount) return entry.huffmanSize;
  const std::uint64_t middle = input - 2048 * amount;
  if (entry.huffmanSize > kArchiveNone - middle) return std::nullopt;
  return entry.huffmanSize + middle;
}

// The text is the archive's key text, then the entry's upper-case name, then the upper-case names
// of its enclosing folders, innermost first. The folder whose parent is kArchiveNone adds nothing.
// Names are appended in whole code units and cut once room is used: with 1-byte units and a
// 40-byte key text, room is 1999 units.
std::string BuildFileKeyText(const DataArchive& archive, std::uint64_t folder,
                             const ArchiveFileEntry& entry) {
  std::string text = archive.keyText;
  const std::size_t unit = static_cast<std::size_t>(ArchiveCodeUnitSize(archive.nameCodePage));
  // The appended names and a terminating zero unit fit in what is left.
  const std::size_t room = (kFileKeyTextCapacity - text.size()) / unit - 1;
  std::size_t appended = 0;
  const auto append = [&](std::string_view name) {
    const std::size_t units = std::min(name.size() / unit, room - appended);
    text.append(name.substr(0, units * unit));
    appended += units;
  };
  append(UpperNameOf(archive, entry));
  // Each folder is passed once at most, so a damaged parent chain ends.
  std::uint64_t steps = archive.headerBlock.size() / kArchiveDirectoryEntrySize;
  std::optional<ArchiveDirectoryEntry> directory = ArchiveDirectoryEntryAt(archive, folder);
  while (directory && directory->parent != kArchiveNone && steps-- > 0 && appended < room) {
    // A folder whose own entry record is missing adds no name, but the climb still goes on to its
    // parent.
    const std::optional<ArchiveFileEntry> own = ArchiveFileEntryAt(archive, directory->ownEntry);
    if (own) append(UpperNameOf(archive, *own));
    directory = ArchiveDirectoryEntryAt(archive, directory->parent);
  }
  return text;
}

// The component runs up to the first separator or the end of text. Its byte length is returned
// even when the name is refused, so a caller can step past it. The check value is the low 16 bits
// of the byte sum of the upper-case text.
std::size_t MakeArchiveSearchName(const DataArchive& archive, std::string_view text,
                                  ArchiveSearchName& name) {
  const int codePage = archive.nameCodePage;
  std::size_t length = 0;
  while (length < text.size()) {
    const ArchiveCharacter c = ReadArchiveCharacter(codePage, text, length);
    if (IsSeparator(c)) break;
    length += c.length;
  }
  name = ArchiveSearchName{};
  if (length >= kSearchNameCapacity) return length;
  name.units = UpperCaseArchiveText(codePage, text.substr(0, length));
  std::uint32_t sum = 0;
  for (char byte : name.units) sum += static_cast<std::uint8_t>(byte);
  name.checkValue = static_cast<std::uint16_t>(sum);
  // Zero padding is always at least one byte: a 5-byte name gets 2 units (8 bytes), and an 8-byte
  // name gets 3 units (12 bytes).
  name.unitCount = static_cast<std::uint16_t>(length / 4 + 1);
  name.units.resize(std::size_t{name.unitCount} * 4, '\0');
  name.valid = true;
  return length;
}

// Moves archive.currentFolder along path. A failed walk leaves it where the walk stopped.
int ChangeArchiveFolder(DataArchive& archive, std::string_view path, ArchiveSearchName* lastName) {
  return WalkFolders(archive, path, lastName).result;
}

// Enters a single named folder of the current folder, changing the current folder only on success.
int FindArchiveFolder(DataArchive& archive, const ArchiveSearchName& name) {
  const std::optional<ArchiveFileRef> found =
      FindInFolder(archive, archive.currentFolder, name, true);
  if (!found) return -1;
  archive.currentFolder = found->entry.dataOffset;
  return 0;
}

// A path without separators is looked up directly in the current folder. Otherwise the walk tries
// each component as a folder, and if it fails at the last one, that name is searched for as a file
// in the folder reached. A path that names a folder throughout finds no file. The current folder
// is restored in every case.
std::optional<ArchiveFileRef> FindArchiveFileEntry(DataArchive& archive, std::string_view path) {
  const std::uint64_t remembered = archive.currentFolder;
  std::optional<ArchiveFileRef> found;
  ArchiveSearchName name;
  if (!HasSeparator(archive.nameCodePage, path)) {
    MakeArchiveSearchName(archive, path, name);
    found = FindInFolder(archive, archive.currentFolder, name, false);
  } else {
    const Walk walk = WalkFolders(archive, path, &name);
    if (walk.result != 0 && walk.endedAtLast) {
      found = FindInFolder(archive, archive.currentFolder, name, false);
    }
  }
  archive.currentFolder = remembered;
  return found;
}
