// Arbitrary bytes as the game-system state's save part, read in the cached
// form (the live game is never touched), then written back: a record that
// read without damage must measure and write alike.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/text_encoding.h"
#include "presentation/game_system_save.h"
#include "save_buffer/save_buffer.h"
#include "tests/fuzz/fuzz_seeds.h"
#include "tests/fuzz/versioned_save_input.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/save_part_writer.h"

namespace {

using zark::test::AsText;

// Builds one save part for each version in the list, each behind the prefix VersionPrefix gives
// that version. A copy of the version-140 seed cut to half its length is then added, giving a
// record that ends early.
std::vector<std::string> Seeds() {
  GameSystemState state;
  state.PartyGraphicFiles = {"Hero", "Ally"};
  state.MessagePrefixText = "\x01\x03\x05pre";
  state.CurrentBgmFile = "BGM/Theme.ogg";
  state.FiltersActive = 1;
  state.TitleOverride = "Title";
  state.FontSlotNames = {"A", "B", "C", "D", "E", "F"};
  std::vector<std::string> seeds;
  for (const std::int16_t version : {96, 99, 100, 108, 124, 125, 137, 138, 140}) {
    seeds.push_back(zark::fuzz::VersionPrefix(version) +
                    AsText(zark::test::WriteGameSystemSavePart(state, version, 9)));
  }
  // Taken by value: the push_back below may move the vector's elements, and a reference to back()
  // would then dangle.
  const std::string whole = seeds.back();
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
  SaveBuffer buffer;
  // Inputs the versioned read turns away end here, as do records that fail to load, so only
  // records read without damage go on to be written.
  if (!zark::fuzz::BeginVersionedRead(buffer, data, size)) return 0;
  GameSystemState state;
  if (!LoadGameSystemState(state, buffer, GameSystemReadForm::kCached)) return 0;

  SaveBuffer out;
  // Two passes over the same state: the first only counts bytes, the second writes into room of
  // that count. Both must end at the same position, or the run traps.
  out.BeginMeasure();
  SaveGameSystemState(state, out);
  const std::int32_t measured = out.Position();
  out.BeginWrite(measured);
  SaveGameSystemState(state, out);
  if (out.Position() != measured) __builtin_trap();
  return 0;
}
