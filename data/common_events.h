// The game's common events: the list the game runs, "CommonEvent.dat", read
// whole at start-up and at every title restart, and ".common" files, whose
// records an event command appends to the running list.
//
// "CommonEvent.dat": the ten-byte data-file header (kind letter 'C'), a
// version byte (0x8F, 0x90 or 0xC9), a signed 32-bit record count, the
// records (common_event.h), an end byte (0x8F or 0x90); the closing check
// covers the body through the end byte.
//
// ".common": a 32-bit magic (kCommonFileMagicCodePage: texts in the game's
// code page; kCommonFileMagicUtf8: texts in UTF-8), a signed 32-bit record
// count, the records. No header, no scrambling, no closing check.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/common_event.h"
#include "data/data_read_result.h"

// Common events indexed from 0; after every read the record at index i has
// id i.
using CommonEventList = std::vector<CommonEvent>;

// The list the game runs; one new record (id 0) until a file is read.
extern CommonEventList gCommonEvents;
// Name → index into gCommonEvents; of two equal names the later wins. Kept
// by start-up and the call-by-name command, not by the readers.
extern std::map<std::string, int> gCommonEventNameIndex;
// ".common" file name, as the call-by-name command gave it → index of the
// first common event its insertion added. Emptied with the name index.
extern std::map<std::string, int> gInsertedCommonFiles;

// Builds gCommonEventNameIndex from gCommonEvents in list order; empty
// names are left out.
void RebuildCommonEventNameIndex();

// Gives an empty list one new record with id 0; otherwise does nothing.
void EnsureCommonEventEntry(CommonEventList& list);

// Makes the list exactly `count` records long (new records appended, surplus
// ones dropped from the end), then gives every record its index as id. A
// negative count empties the list.
void ResizeCommonEventList(CommonEventList& list, std::int32_t count);

inline constexpr std::int32_t kCommonFileMagicCodePage = 0x30C386C;
inline constexpr std::int32_t kCommonFileMagicUtf8 = 0x30C386D;

// Reads a "CommonEvent.dat" held in memory into `list`; `path` names it in
// the messages and the damaged-file handling. The list is sized to the
// stored count and its records are read in place, each getting its index as
// id. Not ok when:
//   - the version byte or the end byte is wrong (no message);
//   - the record count is negative or more than the data can hold, or a
//     record fails: a system-modal box captioned "Error" says the file is
//     broken, and no further record is read (the list keeps the stored
//     length; later records stay as they were);
//   - the closing check fails (the file is set aside, reported and the
//     program ends, where the shell installed an end).
DataFileReadResult ReadCommonEventsBytes(CommonEventList& list, std::vector<std::uint8_t> bytes,
                                         std::string_view path);

// The same from a file read through the platform's file layer; a file that
// cannot be opened leaves the list alone and shows nothing.
DataFileReadResult ReadCommonEventsFile(CommonEventList& list, std::string_view path);

// The game's load of "CommonEvent.dat" from `path` (the data folder followed
// by "BasicData/CommonEvent.dat"). A file that cannot be opened shows a box
// (OK, no owner) saying the common events could not be read. True when the
// file was read whole.
bool LoadCommonEvents(CommonEventList& list, std::string_view path);

struct CommonEventInsertResult {
  // The file's record count, or -1 when it cannot be opened, its magic is
  // wrong, or its count is negative or more than the data can hold.
  std::int32_t count = -1;
  std::string failure;  // empty when every record was read
  bool utf8 = false;    // the magic says the texts are UTF-8
};

// Reads ".common" bytes into `list` from `firstIndex` on. The list grows to
// firstIndex + count when shorter (never shrinks) and every record gets its
// index as id; each record is read in place over the one it replaces, so
// blocks a stored record lacks keep the replaced record's values. Reading
// stops at a failed record (the records after it stay as they were, with
// their ids); the count is still given. A negative first index, or one that
// would take the list past 2^31 - 1 records, gives -1 and changes nothing.
CommonEventInsertResult InsertCommonEventBytes(CommonEventList& list,
                                               std::vector<std::uint8_t> bytes,
                                               std::int32_t firstIndex);

// The event command's insert: the ".common" file at `path` (through the
// platform's file layer) into `list` from `firstIndex`. The file's record
// count, or -1 as above.
std::int32_t InsertCommonEventFile(CommonEventList& list, std::string_view path,
                                   std::int32_t firstIndex);
