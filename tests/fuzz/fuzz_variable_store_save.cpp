// Arbitrary bytes as the variable store's save part, read in the cached form
// (the game's random state is never touched), then written back: a store
// that read without damage must measure and write alike, and read back from
// its own bytes to the same tables.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/text_encoding.h"
#include "data/common_events.h"
#include "interpreter/interpreter_wiring.h"
#include "interpreter/variable_store.h"
#include "interpreter/variable_store_save.h"
#include "save_buffer/save_buffer.h"
#include "tests/fuzz/fuzz_seeds.h"
#include "tests/fuzz/versioned_save_input.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/save_part_writer.h"

namespace {

using zark::test::AsText;

// Six seeds: the tables written for versions 110, 111, 124, 125 and 140, each after its version
// prefix, and the first half of the version 140 seed, a cut-off part.
std::vector<std::string> Seeds() {
  zark::test::SavedVariableTables tables;
  tables.mapSelf = {{}, {{1, 2}, std::vector<std::int32_t>(10, 3)}};
  tables.groups.assign(10, std::vector<std::int32_t>(4, -1));
  tables.strings = {"a", "\x82\xA0\x01\x0B", "\x01\x03\x05pre"};
  tables.commonValues.assign(3, std::vector<std::int32_t>(100, 7));
  tables.commonStrings.assign(3, {"x", "", "y", "", "z"});
  std::vector<std::string> seeds;
  for (const std::int16_t version : {110, 111, 124, 125, 140}) {
    seeds.push_back(zark::fuzz::VersionPrefix(version) +
                    AsText(zark::test::WriteVariableStoreSavePart(tables, version)));
  }
  const std::string whole = seeds.back();
  seeds.push_back(whole.substr(0, whole.size() / 2));
  return seeds;
}

// Measures the store, then writes it with the same calls; the write must stop exactly at the
// measured size, and the returned bytes are exactly those measured.
std::vector<std::uint8_t> Written(const VariableStore& store) {
  SaveBuffer out;
  out.BeginMeasure();
  SaveVariableStore(store, out);
  const std::int32_t measured = out.Position();
  out.BeginWrite(measured);
  SaveVariableStore(store, out);
  if (out.Position() != measured) __builtin_trap();
  const auto bytes = out.Data().first(static_cast<std::size_t>(measured));
  return {bytes.begin(), bytes.end()};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallCommonServices();
  InstallInterpreterServices();
  zark::fuzz::WriteSeedsIfAsked(Seeds());
  // Three common events, matching the three rows of commonValues and commonStrings in the seeds.
  gCharacterSet = 0;
  ResizeCommonEventList(gCommonEvents, 3);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SaveBuffer buffer;
  // Inputs shorter than two bytes name no version and are skipped.
  if (!zark::fuzz::BeginVersionedRead(buffer, data, size)) return 0;
  VariableStore store;
  // A read that fails is no fault; only a store read without damage must round-trip.
  if (!LoadVariableStore(store, buffer, false)) return 0;

  const std::vector<std::uint8_t> first = Written(store);
  SaveBuffer again;
  // The store's own bytes are read back as version 140 and must be used up entirely.
  again.BeginRead(first, true, 140);
  VariableStore reread;
  if (!LoadVariableStore(reread, again, false) || again.Remaining() != 0) __builtin_trap();
  // Writing the re-read store must give byte for byte what the first store wrote.
  if (Written(reread) != first) __builtin_trap();
  return 0;
}
