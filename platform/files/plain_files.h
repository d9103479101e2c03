// Plain read-only files on disk: the default file stream table and the lower
// services that a layer serving files from elsewhere (the archive reader)
// builds on. Paths are Windows paths (windows_paths.h): "\" or "/" separate,
// letter case is found on disk. Everything here works before the platform is
// initialised and from any thread.
//
// Each open gives a stream with its own file position, so several streams on
// one file do not disturb each other. Stream and find handles carry a
// generation count: a handle used after its close is refused (-1), never
// taken for a newer stream.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files/file_stream_table.h"

// Opens an existing file (not a folder) for reading; 0 when it cannot be
// opened. `mode` and `async` are accepted for the table's sake: plain files
// are always read synchronously, in binary.
FileStreamHandle OpenPlainFile(std::u16string_view path, int mode, int async);

// Reads up to itemSize * itemCount bytes at the stream's position, like
// fread: the number of whole items read, fewer when the file ends (then the
// end flag is set); -1 for a bad handle, negative sizes, no buffer, or an
// error of the system's read (also after some bytes came).
std::int64_t ReadPlainFile(void* buffer, std::int64_t itemSize, std::int64_t itemCount,
                           FileStreamHandle stream);

// Reads up to `count` bytes at `offset` without moving the stream's position
// or touching its end flag, so that several readers can share one stream:
// the number read, fewer when the file ends; -1 for a bad handle, a negative
// count or offset, no buffer, or an error of the system's read.
std::int64_t ReadPlainFileAt(FileStreamHandle stream, void* buffer, std::int64_t count,
                             std::int64_t offset);

// Origin 0 start, 1 current position, 2 end; the result is clamped to
// 0..size and the end flag cleared. 0, or -1 for a bad handle or origin.
int SeekPlainFile(FileStreamHandle stream, std::int64_t offset, int origin);

// The position, or -1 for a bad handle.
std::int64_t TellPlainFile(FileStreamHandle stream);

// -1 when a read met the end of the file since the last seek, else 0 (also
// -1 for a bad handle).
int CheckPlainFileEnd(FileStreamHandle stream);

// 1 (plain reads never wait in the background), or -1 for a bad handle.
int CheckPlainFileIdle(FileStreamHandle stream);

// 0, or -1 for a bad handle.
int ClosePlainFile(FileStreamHandle stream);

// Listings as ListFolder (folder_listing.h) gives them. FindFirstPlainFile
// fills `record` with the first entry (kFailedFileFind when the folder is
// missing or nothing matches); FindNextPlainFile the next (0), or -1 when
// none is left.
FileFindHandle FindFirstPlainFile(std::u16string_view pattern, FindRecord* record);
int FindNextPlainFile(FileFindHandle find, FindRecord* record);
int CloseFindPlainFile(FileFindHandle find);

// Makes an existing folder the process's current folder. 0 / -1.
int ChangeCurrentDirectory(std::u16string_view path);

// The current folder ("/"-separated, no trailing "/" but for the root). 0, or
// -1 (with `folder` emptied) when it cannot be found.
int QueryCurrentDirectory(std::u16string* folder);

// The full form of a path: a relative path counts from the current folder;
// separators become "/", empty and "." components are dropped and ".." takes
// the previous component away (never above the root). A trailing separator
// is kept. Nothing is looked up on disk. Empty when the current folder cannot
// be found.
std::u16string ConvertToFullPath(std::u16string_view path);

// The system call the reads above make (pread); tests put one in that fails
// part way. nullptr puts pread back.
using PlainFileSystemRead = ssize_t (*)(int fd, void* buffer, size_t count, off_t offset);
void SetPlainFileSystemReadForTests(PlainFileSystemRead read);
