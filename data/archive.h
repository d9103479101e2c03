// One opened archive: its header, its decoded header block (names, files,
// folders) and its bytes, either read on demand from the archive file kept
// open or held whole in memory, free of XOR.
//
// Every offset and count read from the file is checked against the bytes
// that are there before it is used. Operations that fail return -1 (or
// nothing) and leave the reason in the archive's `error`; a damaged archive
// never makes them read or write outside their buffers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/archive_format.h"
#include "data/archive_plain_file.h"

enum class ArchiveError {
  kNone,
  kCannotOpenFile,
  kCannotReadFile,
  kNotAnArchive,
  kUnsupportedVersion,
  kTruncated,
  kDamagedHeaderBlock,
  kNotFound,
  kEntryOutsideArchive,
  kDamagedEntry,
  kOutOfMemory,
  kAlreadyOpen,
};

// A short English description for logs and tools.
std::string_view ArchiveErrorText(ArchiveError error);

// The decoded header block: the name table from offset 0, the file table and
// the directory table at the header's offsets.
using ArchiveHeaderBlock = std::vector<std::uint8_t>;

struct DataArchive {
  ArchiveHeader header;
  int nameCodePage = 932;
  bool isOpen = false;
  bool inMemory = false;
  ArchivePlainFile file;            // kept open, for an archive on disk; its streams share it
  std::vector<std::uint8_t> image;  // the whole file, for an archive in memory
  std::uint64_t fileSize = 0;
  ArchiveHeaderBlock headerBlock;
  // Byte offset in the directory table of the folder lookups start in; the
  // root after opening and again after every lookup and listing.
  std::uint64_t currentFolder = 0;
  std::u16string path;  // as opened
  std::string keyText;  // as held: the supplied text cut to 63 bytes, or the default
  ArchiveKey key{};
  bool notEncrypted = false;
  ArchiveError error = ArchiveError::kNone;  // why the last failed operation failed
};

// Opens an archive kept on disk: the file stays open and files are read from
// it as they are asked for. `keyText` none means the default key text. 0, or
// -1 with the archive holding nothing (a record that already holds an
// archive is refused and kept).
[[nodiscard]] int OpenArchiveFile(DataArchive& archive, std::u16string_view path,
                                  std::optional<std::string_view> keyText);

// Opens an archive read whole into memory and freed of its XOR once. The read
// is synchronous whatever `async` says. 0 / -1 as OpenArchiveFile.
[[nodiscard]] int OpenArchiveFileToMemory(DataArchive& archive, std::u16string_view path,
                                          std::optional<std::string_view> keyText, int async);

// Opens an archive from the bytes of an archive file already in memory, as
// OpenArchiveFileToMemory does after its read (the path stays empty).
[[nodiscard]] int OpenArchiveImage(DataArchive& archive, std::vector<std::uint8_t> image,
                                   std::optional<std::string_view> keyText);

// 1: no load is pending (every load completes before its open returns).
int CheckArchiveIdle(DataArchive& archive);

// Releases everything the archive holds and clears the record. 0.
int CloseArchive(DataArchive& archive);

// Table access. Each checks that the whole record lies inside the header
// block; nothing when it does not.
std::optional<ArchiveFileEntry> ArchiveFileEntryAt(const DataArchive& archive,
                                                   std::uint64_t offset);
std::optional<ArchiveDirectoryEntry> ArchiveDirectoryEntryAt(const DataArchive& archive,
                                                             std::uint64_t offset);
// One name of the name table, viewed in the header block.
struct ArchiveNameEntry {
  std::uint16_t unitCount = 0;
  std::uint16_t checkValue = 0;
  std::string_view upper;   // unitCount * 4 bytes, zero-filled
  std::string_view stored;  // unitCount * 4 bytes, zero-filled
};
std::optional<ArchiveNameEntry> ArchiveNameAt(const DataArchive& archive, std::uint64_t offset);

// The i-th entry of a folder (its entries are consecutive in the file
// table); nothing past the folder's count or outside the block.
std::optional<ArchiveFileEntry> ArchiveFolderEntry(const DataArchive& archive,
                                                   const ArchiveDirectoryEntry& folder,
                                                   std::uint64_t index,
                                                   std::uint64_t* offset = nullptr);

// Bytes of a file's stored form (after all its coding stages); nothing when
// the sizes overflow or a partial Huffman stage has no middle.
std::optional<std::uint64_t> ArchiveStoredLength(const DataArchive& archive,
                                                 const ArchiveFileEntry& entry);

// The per-file key text of a file found in `folder` (a directory-table
// offset): the key text, the file's upper-case name, then the upper-case
// names of its folders up to (not with) the root, cut to fit 2048 bytes.
std::string BuildFileKeyText(const DataArchive& archive, std::uint64_t folder,
                             const ArchiveFileEntry& entry);

// XORs every file below `folder` in the memory image at its place. Each
// folder is visited once, so a damaged table with loops ends; -1 (damaged)
// when the folders hold more entries than the file table can.
[[nodiscard]] int DecryptArchiveImage(DataArchive& archive, std::uint64_t folder);

// Reads `count` bytes at `offset` of the archive file and, with a key, XORs
// them as bytes at `position` of a keyed stretch. The number of bytes read.
std::uint64_t ReadArchiveBytes(void* buffer, std::uint64_t count, const ArchivePlainFile& file,
                               std::uint64_t offset, const ArchiveKey* key, std::uint64_t position);

// A path component prepared for lookup: its upper-case form zero-filled to
// whole 4-byte units, with unit count and check value as in a name entry.
struct ArchiveSearchName {
  std::string units;
  std::uint16_t unitCount = 0;
  std::uint16_t checkValue = 0;
  bool valid = false;  // false for a component too long to look up (over 1023 bytes)
};

// Makes the search name of `text` up to its end or its first separator;
// returns the component's length in bytes.
std::size_t MakeArchiveSearchName(const DataArchive& archive, std::string_view text,
                                  ArchiveSearchName& name);

// Walks `path` (in the name code page) from the current folder: "." stays,
// "\" or "/" goes to the root, ".." to the parent; otherwise each component
// enters the folder of that name, a leading separator starting at the root.
// 0 when the last component was entered; -1 at the first that is not a
// folder. Either way the current folder is the last one entered and
// `lastName` (may be null) the search name of the component reached.
[[nodiscard]] int ChangeArchiveFolder(DataArchive& archive, std::string_view path,
                                      ArchiveSearchName* lastName = nullptr);

// Enters the first folder of the current folder with that name. 0 / -1.
[[nodiscard]] int FindArchiveFolder(DataArchive& archive, const ArchiveSearchName& name);

struct ArchiveFileRef {
  std::uint64_t offset = 0;  // in the file table
  ArchiveFileEntry entry;
  std::uint64_t folder = 0;  // directory-table offset of the folder holding it
};

// The file (never a folder) a path names, from the current folder, which is
// kept; nothing when there is none.
std::optional<ArchiveFileRef> FindArchiveFileEntry(DataArchive& archive, std::string_view path);
