// Save files: the scrambled file that holds one whole game state.
//
// Layout: 20 header bytes (key bytes at 0, 3 and 9; the check byte, the
// 8-bit sum of the plain bytes from 20 on, at 2; 0x55 at 6 when the texts
// are UTF-8; 0 at 8; the rest filler), then from offset 20 on, scrambled
// with the three keys: the marker 0x19, the game title (a text with an int16
// length), the int16 save version, the snapshot's parts, the marker 0x19.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "save_buffer/save_buffer.h"

inline constexpr std::int16_t kSaveFileVersion = 140;
inline constexpr std::uint8_t kSaveFileMarker = 0x19;
inline constexpr std::uint8_t kSaveFileUtf8 = 0x55;
inline constexpr std::int32_t kSaveFileHeaderSize = 20;
// Where the 20 header bytes keep the key bytes, the check byte and the
// format byte.
inline constexpr std::size_t kSaveFileKeyOffsets[3] = {0, 3, 9};
inline constexpr std::size_t kSaveFileCheckByteOffset = 2;
inline constexpr std::size_t kSaveFileFormatOffset = 6;
// Bytes after the end marker that a load still accepts.
inline constexpr std::int32_t kSaveFileMostTrailing = 200;

// A save file's header bytes, and the rest of its bytes descrambled into a
// buffer that stands at the start marker, ready for the header record.
struct OpenedSaveFile {
  std::array<std::uint8_t, 3> keys{};
  std::uint8_t check = 0;
  std::uint8_t format = 0;
  // The 8-bit sum of the descrambled bytes from the header's end to the
  // file's end, trailing bytes included.
  std::uint8_t bodySum = 0;
  SaveBuffer buffer;

  bool Utf8() const { return format == kSaveFileUtf8; }
  // The 8-bit sum of the descrambled bytes from the header's end to the
  // buffer's position (the end marker, once read): the trailing bytes taken
  // back out of bodySum.
  std::uint8_t SumToPosition() const;
};
// Opens the bytes of a save file, which must be more than its header.
OpenedSaveFile OpenSaveFileBytes(std::vector<std::uint8_t> bytes);

// What a load makes of a save file: the first of its checks, in the order
// the load runs them, that the file fails; kSound when it passes them all.
// The loader acts on it (renames, reports); the inspector says it.
enum class SaveFileVerdict {
  kSound,
  kTooShort,        // no room for the start marker: refused without a word
  kStartMarker,     // damaged
  kHeaderCutShort,  // ends inside the header record: refused without a word
  kAnotherGame,     // another game's title: set aside
  kNewerPlayer,     // a version above kSaveFileVersion: set aside
  kPartsCutShort,   // a part read past the end: damaged
  kEndCutShort,     // ends before the end marker: refused without a word
  kEndMarker,       // damaged
  kTrailing,        // more than kSaveFileMostTrailing bytes past the end marker
                    // (or where it should be): damaged
  kCheckByte,       // the sum differs from the check byte (keys present): damaged
};

// The header record as read: the title as the game's texts are (converted
// from the code page when the save is not UTF-8) and the save version.
struct SaveFileHeader {
  std::string title;
  std::int16_t version = 0;
};

// The checks of a load, in its order: the file's size; then, from the opened
// file, the start marker; the header record against the running game's
// title; the parts (read by the caller); the end.
SaveFileVerdict JudgeSaveFileSize(std::size_t size);
SaveFileVerdict JudgeSaveStartMarker(SaveBuffer& buffer);
// Reads the header record; its version becomes the buffer's data version.
// The title is judged before the version: a save whose key bytes changed
// reads a garbled title and version, and is another game's.
SaveFileVerdict JudgeSaveHeader(SaveBuffer& buffer, std::string_view gameTitle,
                                SaveFileHeader& header);
// After the parts were read: an overrun in them, the end marker, the bytes
// after it, the check byte.
SaveFileVerdict JudgeSaveEnd(OpenedSaveFile& opened);

// The full path of a save: the game folder, then the name with the slot
// printed with at least two digits and ".sav" (a negative slot with its
// sign: "SaveData-01.sav"), or for slot 0 the name alone.
std::string SaveFilePath(int slot, const std::string& name);

// Saves the running game to the file of the slot and name. True while a
// replay plays (nothing is saved). A slot-0 name holding ":" or ".." is
// refused (reported in test play only): false. A save that is not written
// leaves the slot's cache to be read from the file again.
bool SaveGame(int slot, const std::string& name);

// Reads the file of the slot and name into its cached snapshot; with
// `apply` the read state becomes the running game, with `replay` the input
// record it holds starts to play from the title. Neither: a cached and valid
// file is not read again, and a missing one is not tried again.
//
// The file is read whole and checked (markers, header, parts, trailing
// bytes, check byte) before anything live changes: a refused or damaged file
// leaves the running game as it was. Damage renames the file with ".broken",
// another game's or a newer program's file with ".anotherGame", and both are
// reported; a failed check byte ends the program after its report.
bool LoadGame(int slot, bool apply, bool replay, const std::string& name);

// The report of a save file that could not be written or made, with its
// path; the game goes on.
void ReportSaveNotWritten(const std::string& path);

// The report of a damaged save set aside as ".broken"; `pathLine` is its
// second line (the file's path, or empty).
void ReportDamagedSave(const std::string& pathLine);

// Writes the cached snapshot of the path to its file, replacing the old one
// in one step only when the whole file was written. `report` shows failures
// (too little disk space, a file that cannot be written). False on failure,
// the old file then as it was.
bool WriteSaveFile(bool report, const std::string& path);

// The header record: the game title (int16 length) and the save version,
// which is also set as the buffer's data version.
void WriteSaveHeader(SaveBuffer& buffer);
// Reads the header record and accepts the file or refuses it (another
// game's title, a version above kSaveFileVersion: renamed and reported; a
// record cut short: without a word).
bool CheckSaveHeader(SaveBuffer& buffer);

// Test hooks: a fixed seed instead of the time, and fixed key bytes instead
// of the drawn ones (the filler is drawn as ever). Nothing restores the
// usual ways.
void SetSaveFileSeedForTests(std::optional<std::uint32_t> seed);
void SetSaveFileKeysForTests(std::optional<std::array<std::uint8_t, 3>> keys);
