// The archive probe that start-up runs before the platform starts: it reads
// an archive file's 64-byte header alone and tells which key scheme made it,
// or, when there is no such file, whether the folder it stands in for exists.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "data/archive_keys.h"

// Results of ProbeArchiveKind: the kinds of archive_keys.h for version 8
// archives (10, 11, 12, or -3 for an unknown key scheme), and these.
inline constexpr int kProbeOtherVersion = 9;  // the archive magic with a version other than 8
inline constexpr int kProbeNotAnArchive = -2;
inline constexpr int kProbeFolder =
    0;  // no archive file, but the path without its extension exists
inline constexpr int kProbeNothing = -1;

// Classifies the file at `utf8Path` (a Windows path, absolute or relative to
// the current folder) by its header. A file shorter than 64 bytes reads as
// if the missing bytes were zero, so one without the whole magic is -2. When
// the file cannot be opened, its path up to the last "." of its last
// component (the whole path without one) is tested for a file or folder.
// Never fails and leaves no file open.
int ProbeArchiveKind(std::string_view utf8Path);

// Reads `count` bytes with fread in chunks of at most 0x7FFFFFFF bytes; the
// number read (short reads are not retried).
std::uint64_t ReadFileInChunks(void* buffer, std::FILE* file, std::uint64_t count);
