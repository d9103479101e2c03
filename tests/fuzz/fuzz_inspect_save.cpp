// Arbitrary bytes as a save file dumped by zark-inspect: the header, the
// game's seven parts read as the save cache reads them, the judgement of the
// markers, trailing bytes and check byte, and the dump in both forms. A save
// the dump accepts must dump to something.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/text_encoding.h"
#include "tests/fuzz/fuzz_seeds.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/database_writer.h"
#include "tests/support/map_save_part_writer.h"
#include "tests/support/picture_save_part_writer.h"
#include "tests/support/replay_writer.h"
#include "tests/support/save_file_writer.h"
#include "tests/support/save_part_writer.h"
#include "tools/inspect/dump_save.h"

namespace {

using zark::test::SaveFileSpec;

void Append(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& bytes) {
  to.insert(to.end(), bytes.begin(), bytes.end());
}

std::string SaveFile(SaveFileSpec spec) {
  const std::int16_t version = spec.version;
  zark::test::SavedMapFields map;
  map.cells.assign(3 * 2 * 2, 5);
  map.tilesetImage = "MapChip/a.png";
  map.events = {Game_Character{}};
  Append(spec.parts, zark::test::WriteMapSavePart(map, version));
  GameSystemFields system;
  system.FontSlotNames = {"A", "B"};
  Append(spec.parts, zark::test::WriteGameSystemSavePart(system, version));
  zark::test::SavedVariableTables variables;
  variables.mapSelf = {{}, {{1, 2}}};
  variables.groups = {{1, 2, 3}};
  variables.strings = {"名前", "\x01\x03\x10\x20"};
  variables.commonValues = {{4}};
  variables.commonStrings = {{"s"}};
  Append(spec.parts, zark::test::WriteVariableStoreSavePart(variables, version));
  Append(spec.parts, zark::test::WritePlayerSavePart(Game_Player{}, 5, version));
  Picture picture;
  picture.number = 1;
  picture.sourceName = "Picture/a.png";
  picture.filters = {{1, 2}};
  Append(spec.parts, zark::test::WritePictureSavePart({picture}, version));
  Append(spec.parts, zark::test::WriteDatabaseSavePart(zark::test::MakeDatabase(2, 2, 2)));
  ReplayRecorder recorder;
  recorder.entryCounts.push_back(3);
  recorder.entryValues.push_back(17);
  Append(spec.parts, zark::test::WriteReplaySavePart(recorder));
  return zark::test::AsText(zark::test::WriteSaveFileBytes(spec));
}

std::vector<std::string> Seeds() {
  // Mostly stored plain (all keys 0), so that a change of one byte is a
  // change of one value.
  SaveFileSpec plain;
  plain.keys = {0, 0, 0};
  std::vector<std::string> seeds;
  seeds.push_back(SaveFile(plain));
  SaveFileSpec old = plain;
  old.version = 105;
  old.utf8 = false;
  seeds.push_back(SaveFile(old));
  SaveFileSpec oldest = plain;
  oldest.version = 96;
  seeds.push_back(SaveFile(oldest));
  seeds.push_back(SaveFile({}));
  SaveFileSpec tampered;
  tampered.tampered = true;
  seeds.push_back(SaveFile(tampered));
  const std::string whole = seeds.front();
  seeds.push_back(whole.substr(0, whole.size() / 2));
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallCommonServices();
  zark::fuzz::WriteSeedsIfAsked(Seeds());
  gCharacterSet = 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DumpOutput output(size % 2 == 0);
  std::string error;
  const bool dumped =
      DumpSaveBytes(std::vector<std::uint8_t>(data, data + size), "fuzz.sav", output, error);
  if (dumped == !error.empty()) __builtin_trap();
  if (dumped && output.Finish().empty()) __builtin_trap();
  return 0;
}
