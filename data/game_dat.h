// The reader of "Game.dat" into the basic game information.
//
// Layout after the header (Game.dat layout, kind letter 'M', no checksum):
// option count and option bytes; text count and texts; the end offset E; the
// length L of the scattered text; value count and 16-bit values; the offsets
// P and Q of two tables of L 16-bit numbers A and B, character j of the
// scattered text being the byte at offset A[j] + B[j]; the end byte 0xC2 or
// 0xC3 at offset E.
//
// A read overwrites only the slots the file holds; entries beyond the record's
// slots are read and dropped. Reading the option bytes sets gCharacterSet
// (option 17, below 1 counting as 1) and gLanguage (option 20 for the
// Japanese character set, else English) before the texts are read, so the
// file's own texts are converted with its character set.
//
// Damage (a count, length or offset the file cannot back, a text over the
// limit, a wrong end byte) stops the read where it is found; the slots read
// up to there keep their new values, and the final fix-up of the values does
// not run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/basic_info.h"

// The limit of a "Game.dat" text, terminating zero included.
inline constexpr std::int32_t kGameDatTextLimit = 512;

struct GameDatReadResult {
  bool ok = false;
  bool opened = false;      // the file was found and read into memory
  bool valuesRead = false;  // the read got past the values (the version warning applies)
  std::string failure;      // why it failed, for developers and tools; empty when ok
};

// Reads a "Game.dat" held in memory; `path` only names it in reports.
GameDatReadResult ReadGameDatBytes(BasicInfo& info, std::vector<std::uint8_t> bytes,
                                   std::string_view path);

// Reads the file through the platform's file layer (archives included).
GameDatReadResult ReadGameDatFile(BasicInfo& info, std::string_view path);

// The game's read of "Game.dat": 1 when it was read, 0 otherwise.
//   - A file that cannot be opened: with `warn` set, a message box (OK and
//     Cancel, answer unused) names the path; nothing else happens.
//   - Data newer than the program (value 18 above kProgramFileVersion), with
//     `warn` set: a message box gives both versions as "%d.%02d", and the
//     read goes on.
//   - Damaged data: the damaged-Game.dat message through the shell's error
//     report (which shows nothing before the game scene runs), whatever
//     `warn` says.
int LoadGameDat(BasicInfo& info, std::string_view path, int warn);
