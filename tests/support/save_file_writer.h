// Save files written by the tests' own hand: any title, version, text form
// and keys, with markers, a check byte and trailing bytes that may be wrong
// on purpose. It shares no code with the save-file writer and reader beyond
// the C runtime generator, so a fault in them cannot agree with itself here.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zark::test {

struct SaveFileSpec {
  // Stored as given (the caller gives code-page bytes for an old file).
  std::string title = "Save Test Game";
  std::int16_t version = 140;
  bool utf8 = true;  // the format byte 0x55
  std::array<std::uint8_t, 3> keys = {0x21, 0x43, 0x65};
  std::uint8_t startMarker = 0x19;
  std::uint8_t endMarker = 0x19;
  bool withEndMarker = true;
  // The parts, plain.
  std::vector<std::uint8_t> parts;
  // Bytes after the end marker, and their plain value.
  std::size_t trailing = 0;
  std::uint8_t trailingByte = 0;
  // A body byte changed after the check byte was taken.
  bool tampered = false;
};

std::vector<std::uint8_t> WriteSaveFileBytes(const SaveFileSpec& spec);

// The plain body of a stored file, bytes 20 on (descrambled with its keys).
std::vector<std::uint8_t> PlainSaveBody(std::vector<std::uint8_t> file);

// The records of the stand-in parts that the save tests plug into the save
// file: integer and text variables by id, and a note whose text is stored
// with an int16 length before version 111 and an int32 length after.
struct FakeVariables {
  std::map<std::int32_t, std::int32_t> ints;
  std::map<std::int32_t, std::string> texts;
  bool operator==(const FakeVariables&) const = default;
};
struct FakeNote {
  std::string text;
  bool operator==(const FakeNote&) const = default;
};

// The two parts' bytes in the form of the version.
std::vector<std::uint8_t> WriteFakeParts(const FakeVariables& variables, const FakeNote& note,
                                         std::int16_t version = 140);

// The live records of the stand-in game and what the save services did to
// them.
struct FakeLiveGame {
  FakeVariables variables;
  FakeNote note;
  int applyBegun = 0;
  int applyEnded = 0;
  bool refuseApply = false;  // the loaded state cannot run
  int saveSlot = -999;
  FakeVariables replayed;
  int replays = 0;
};
inline FakeLiveGame gFakeLiveGame;

// Installs the two stand-in parts, in that order, with the live game above.
// A fresh game holds variable 2000000 = 7 and the note "new game".
void InstallFakeSaveParts();

}  // namespace zark::test
