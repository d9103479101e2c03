// The library's file calls. Every one goes through the file stream table in
// force (file_stream_table.h), so whatever serves that table (plain files, or
// archives standing in for folders) serves the data readers and every loader
// alike. Paths are UTF-8 Windows paths, relative to the current folder. All of
// it works before the platform is initialised.
//
// A file opened here is a platform handle of kind HandleKind::kFile; it
// remembers the table that opened it, so replacing the table later does not
// send its reads or its close to the wrong table. CloseLibraryHandle (or
// CloseFile) closes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/files/file_stream_table.h"

// Opens a file for reading through slot 1. 0 when it cannot be opened (or too
// many files are open). `async` is handed on; this program always passes 0.
[[nodiscard]] int OpenFileForRead(std::string_view utf8Path, int async = 0);

// Reads up to `size` bytes into `buffer` (slot 5): the number read, fewer at
// the end of the file; -1 for a bad handle, a negative size or no buffer.
std::int64_t ReadFromFile(void* buffer, std::int64_t size, int handle);

// Origin 0 start, 1 current, 2 end; clamped to the file (slot 4). 0 / -1.
int SeekFile(int handle, std::int64_t offset, int origin);

// The position (slot 3), or -1.
std::int64_t TellFile(int handle);

// -1 when a read met the end of the file since the last seek, else 0 (slot 6);
// -1 too for a bad handle.
int CheckFileEnd(int handle);

// Closes a file handle (slot 2). 0, or -1 for anything but an open file.
int CloseFile(int handle);

// The size of a file: opened (slot 1), sought to the end (4), told (3) and
// closed (2). -1 when it cannot be opened. Callers that keep 32 bits take
// the low 32 as a signed value.
std::int64_t GetFileSizeByPath(std::string_view utf8Path);

// Whether the file, opened through slot 1, is served from an archive (slot
// 8). false when it cannot be opened or comes from the disk.
bool IsFileServedFromArchive(std::string_view utf8Path);

// The whole file, opened, sized, read and closed through slots 1 to 5. Every
// loader of images, sounds and data reads through this, so archives serve
// them. Nothing when the file cannot be opened, sized or held in memory.
std::optional<std::vector<std::uint8_t>> ReadWholeFileToMemory(std::string_view utf8Path);
// The same into `bytes`, whose room is used again: a loader that reads one
// file after another takes no fresh memory for each, and only the room
// beyond the bytes it already holds is zeroed before the read. False (and
// `bytes` empty) when the file cannot be opened, sized or held in memory.
bool ReadWholeFileInto(std::string_view utf8Path, std::vector<std::uint8_t>& bytes);

// The room of a whole-file read, kept for the next one on the same thread (up
// to 8 MB): TakeReadRoom hands it out (nothing when none is kept) and
// KeepReadRoom takes the room of `bytes` back, bytes and all, when it is
// larger than the room kept now (`bytes` is then empty).
std::vector<std::uint8_t> TakeReadRoom();
void KeepReadRoom(std::vector<std::uint8_t>& bytes);

// Listings through slots 12 to 14 (so an archive's contents show as its
// folder's). FindFirstFileEntry fills `record` (may be nullptr) with the
// first match and gives a handle of kind HandleKind::kFind, or -1 when the
// folder is missing or nothing matches. FindNextFileEntry: 0, or -1 when no
// entry is left. CloseFileFind: 0, or -1 for a bad handle.
[[nodiscard]] int FindFirstFileEntry(std::string_view utf8Pattern, FindRecord* record);
int FindNextFileEntry(int findHandle, FindRecord* record);
int CloseFileFind(int findHandle);
