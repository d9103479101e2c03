// The archive file layer: a complete table of file stream functions that the
// platform's file layer calls for every file it opens, reads, sizes or lists.
// A path below a folder is served from the archive named like that folder
// with the archive extension ("Data/BasicData/Game.dat" from "Data.zark"),
// when such an archive exists and holds the file, else from the disk (or the
// other way round, by the priority setting).
//
// Opened archives stay open between files (their header block is decoded
// once) until the archive table fills up, a pre-loaded archive is released or
// the layer ends. Archives can be pre-loaded whole into memory.
//
// The layer joins the platform's start and end through its init and end
// hooks, which it registers itself the first time it is used.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/file_stream_table.h"

inline constexpr int kArchiveSlotCount = 4096;
inline constexpr int kArchiveLayerFileCount = 32768;
inline constexpr FileStreamHandle kArchiveLayerHandleBits = 0xF0000000u;
// The extension when none is set.
inline constexpr std::u16string_view kDefaultArchiveExtension = u"DXA";

// Settings, made by start-up before any game file is read. Each returns 0.
// The extension (UTF-8, without its dot) counts when it has 1 to 63
// characters; any other clears it.
int SetArchiveExtension(std::string_view utf8);
// None clears the key text (the default key text applies); a text counts up
// to its first zero byte and its first 63 bytes.
int SetArchiveKeyText(std::optional<std::string_view> keyText);
// 0: the archive first, then the plain file; anything else the other way.
int SetArchivePriority(int priority);
// Non-zero makes this layer the platform's default stream table, 0 the plain
// files; when the table in force is the default it changes at once.
int SetUseArchive(int flag);

// Opens the archive at `utf8Path` read whole into memory and keeps a
// reference to it until ReleasePreloadedArchive. An archive already open only
// gains the reference (it is not loaded again). 0, or -1 when it cannot be
// opened as an archive.
[[nodiscard]] int PreloadArchive(std::string_view utf8Path, int async);
// Drops that reference and closes every archive left without one. 0.
int ReleasePreloadedArchive(std::string_view utf8Path);

// The platform's start and end: the first closes archives left idle, the
// second closes every open file and archive. Safe to call in any order and
// more than once.
void InitArchiveLayer();
void EndArchiveLayer();

// The 14 stream functions of this layer, for the platform's table. Handles
// are an entry index with the top four bits set; 0 means nothing was opened.
const FileStreamFunctions& GetArchiveFileStreamFunctions();

// Counts for tests and tools: live archive slots and open files.
int CountLiveArchives();
int CountOpenArchiveLayerFiles();
