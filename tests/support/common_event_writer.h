// Writers of common events: one stored record, "CommonEvent.dat" and
// ".common" files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/common_event.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/event_writer.h"
#include "tests/support/temp_dir.h"

namespace zark::test {

// A valid marker chain that stores the first `blocks` extension blocks (0 to
// 4): {0x8E}, {0x8F, 0x8F}, {0x90, 0x90, 0x90}, {0x90, 0x90, 0x91, 0x91},
// {0x90, 0x90, 0x91, 0x92, 0x92}.
std::vector<std::uint8_t> CommonEventMarkers(int blocks);

struct StoredCommonEvent {
  CommonEvent record;
  std::uint8_t startByte = 1;
  // Marker k is followed by extension block k (A to D) whenever another
  // marker follows it, whatever its value.
  std::vector<std::uint8_t> markers = CommonEventMarkers(4);
};

// The record's fields in their stored order: the command count is the
// number of commands, the byte count the number of bytes (the note text
// follows when it is not 0); every block-A list is written at its length.
void WriteCommonEvent(ByteWriter& out, const StoredCommonEvent& event, const TextStorage& storage);

struct CommonEventFileContents {
  std::uint8_t versionByte = 0x90;
  std::vector<StoredCommonEvent> events;
  std::uint8_t endByte = 0x8F;
};

// The header options of "CommonEvent.dat" (kind letter 'C').
DataFileHeaderOptions CommonEventFileHeader(DataFileForm form = DataFileForm::kScrambled,
                                            bool utf8 = true);

// A whole "CommonEvent.dat". Texts are stored in UTF-8 or, when the header
// says otherwise, in the code page of `characterSet`.
std::vector<std::uint8_t> WriteCommonEventFile(
    const CommonEventFileContents& contents, DataFileHeaderOptions header = CommonEventFileHeader(),
    int characterSet = 1);

// A whole ".common" file: the magic of the text storage, the count, the
// records.
std::vector<std::uint8_t> WriteCommonFile(const std::vector<StoredCommonEvent>& events,
                                          const TextStorage& storage = {});

// A common event named `name` with the given commands (an end command of
// code 0 is added after them) and every field that a test can tell apart set
// to a value of its own, derived from `seed`.
StoredCommonEvent SampleCommonEvent(int seed, std::string name,
                                    std::vector<EventCommand> commands = {});

// SampleCommonEvent(seed, ...) that starts by `startKind` (the trigger's low
// nibble) while variable `variable` equals `value`.
StoredCommonEvent CommonEventWhile(int seed, std::string name, std::vector<EventCommand> commands,
                                   std::uint8_t startKind, std::int32_t variable,
                                   std::int32_t value);

// Writes "Data/BasicData/CommonEvent.dat" below `folder` of `dir` ("" or a
// relative folder ending in "/") with one common event, `name`, of the given
// commands, that runs by itself while normal variable 0 is 0.
void WriteAutoRunCommonEvent(const TempDir& dir, const std::vector<EventCommand>& commands,
                             std::string name = "auto run", std::string_view folder = "");

}  // namespace zark::test
