// One file of an opened archive, opened for reading. A coded file is decoded
// whole when it is opened, so its reads and seeks are plain copies; a file
// stored without coding is read from the archive as asked, straight into the
// caller's buffer (at the stream's own offsets in the archive file, which the
// archive's streams share, or from the memory image).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "data/archive.h"

struct ArchiveEntryStream {
  DataArchive* archive = nullptr;  // null when nothing is open
  ArchiveFileEntry file;
  bool coded = false;
  std::vector<std::uint8_t> decoded;  // the file's bytes, for a coded file
  std::uint64_t storedOffset = 0;     // where the stored form begins in the archive file
  bool notEncrypted = false;
  ArchiveKey key{};
  std::uint64_t position = 0;
  bool atEnd = false;
  ArchiveError error = ArchiveError::kNone;  // why the open failed
};

// Opens the file at `path` (in the archive's name code page, from the
// archive's current folder) for reading. 0, or -1 with the stream holding
// nothing and `error` set: kNotFound; kEntryOutsideArchive (the stored form reaches past the
// end of the archive); kDamagedEntry (a coded form that does not decode to the
// file's size); kOutOfMemory. The archive must outlive the stream.
[[nodiscard]] int OpenArchiveEntry(ArchiveEntryStream& stream, DataArchive& archive,
                                   std::string_view path, int async);

// Reads up to `count` bytes at the position: the number read. 0 at the end,
// where it sets the end flag; a read that ends exactly at the end leaves the
// flag clear. 0 for a stream that holds nothing. -1, the position kept, when
// the archive on disk does not give the entry's bytes (a disk error, or an
// archive cut short): a reader must not take what came for the whole file.
std::int64_t ReadArchiveEntry(ArchiveEntryStream& stream, void* buffer, std::uint64_t count);

// Origin 0 from the start, 1 from the position, 2 from the end; the result is
// clamped to 0..size and the end flag cleared. 0, or -1 for another origin.
int SeekArchiveEntry(ArchiveEntryStream& stream, std::int64_t offset, int origin);

std::uint64_t TellArchiveEntry(const ArchiveEntryStream& stream);
// -1 when the end flag is set, else 0.
int CheckArchiveEntryEnd(const ArchiveEntryStream& stream);
// 1: every read is synchronous.
int CheckArchiveEntryIdle(const ArchiveEntryStream& stream);

// Frees the stream's buffers. 0.
int CloseArchiveEntry(ArchiveEntryStream& stream);
