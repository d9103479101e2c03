// Loop points of looping music and background sound, counted in samples:
// the scan of a loaded file's first bytes for loop tags, and the side text
// file "<name>_loop.txt" that the file-path loader reads for a sound without
// loop settings. Every reader fails silently.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What the scan found: 0 for a value it did not find.
struct ScannedLoopTags {
  std::int32_t start = 0;
  std::int32_t length = 0;
};

// Every "L" among the first 1000 bytes followed by "OOPSTART=" or
// "OOPLENGTH=" gives that value (the decimal digits after it; none gives 0),
// later ones overwriting earlier.
ScannedLoopTags ScanLoopTags(const std::uint8_t* bytes, std::size_t size);

// The side file's name: the sound's path up to its last "." (the whole path
// when it has none) followed by "_loop.txt".
std::string MakeLoopFileName(std::string_view soundPath);

// 0 with both values when the side file holds a valid pair (start below end),
// -1 otherwise. The text is UTF-16 with its byte-order mark, UTF-8 with its
// mark, or else Shift-JIS.
int ReadLoopFile(std::string_view loopFilePath, std::int64_t& start, std::int64_t& end);
// The same over the file's bytes.
int ParseLoopFile(std::string_view bytes, std::int64_t& start, std::int64_t& end);

// Loads a music file by path (streamed from memory) and, when its stream
// carries no loop tags, takes the loop points of its side file; with
// `sideFileAllowed` false (the caller's gate refused the side file's name)
// the side file is not read. -1 when the file cannot be read or decoded.
int LoadMusicFileAsSound(std::string_view path, bool sideFileAllowed = true);
