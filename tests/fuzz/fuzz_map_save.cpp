// Arbitrary bytes as the map part followed by the party part of a save, read
// in the cached form (the live game is never touched), then written back: a
// record that read without damage must measure and write alike.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/game_setup.h"
#include "common/text_encoding.h"
#include "save_buffer/save_buffer.h"
#include "tests/fuzz/fuzz_seeds.h"
#include "tests/fuzz/versioned_save_input.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/map_save_part_writer.h"
#include "world/map_save.h"

namespace {

using zark::test::AsText;

// One move command with an argument and text, plus extra values, an overlay and a slide, so the
// seeds reach those fields of the record.
Game_Character SeedCharacter(int id) {
  Game_Character c;
  c.characterId = id;
  c.x = 3;
  c.y = 4;
  c.graphicFile = "CharaChip/a.png";
  MoveCommand command;
  command.code = 14;
  command.arguments.push_back(5);
  command.text = "t";
  c.route.commands.push_back(command);
  c.extraValues = {1, 2};
  c.overlayFiles = {"o"};
  c.slideX = 3;
  return c;
}

// One seed per listed save version, each a version prefix, then the map part, then the player
// part. The last seed uses a hand-written two-byte head followed by a map part with no cells and
// no player part.
std::vector<std::string> Seeds() {
  zark::test::SavedMapFields map;
  map.cells.assign(12, 7);
  map.autotileImages = {"a", "b"};
  map.chipAttributes.assign(40, 3);
  map.events = {SeedCharacter(0), SeedCharacter(1)};
  map.mapExtraValues = {4};
  Game_Player player;
  player.stepHistory = {2, 4};
  player.slideHistoryX = {1};
  player.slideHistoryY = {2};
  std::vector<std::string> seeds;
  for (const std::int16_t version : {99, 104, 105, 112, 114, 115, 120, 133, 138, 139, 140}) {
    seeds.push_back(zark::fuzz::VersionPrefix(version) +
                    AsText(zark::test::WriteMapSavePart(map, version)) +
                    AsText(zark::test::WritePlayerSavePart(player, 5, version)));
  }
  map.cells.clear();
  seeds.push_back(std::string("\x8c\x00", 2) + AsText(zark::test::WriteMapSavePart(map, 140)));
  return seeds;
}

// Returns -1 for every id. It is installed as the tile-set id reader, so loading never looks up a
// map file.
std::int32_t NoMapFile(std::int32_t) { return -1; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallCommonServices();
  zark::fuzz::WriteSeedsIfAsked(Seeds());
  gCharacterSet = 1;
  gTileSize = 32;
  SetMapTileSetIdReader(&NoMapFile);
  return 0;
}

// Stops early when the head or the map part fails. Whether the player part read decides whether it
// is written back. The follower count must always be kFollowerCount after loading.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SaveBuffer buffer;
  if (!zark::fuzz::BeginVersionedRead(buffer, data, size)) return 0;
  SavedMapState map;
  if (!LoadMapState(map, buffer)) return 0;
  Game_Player player;
  const bool withPlayer = LoadPlayer(player, buffer, MapSaveReadForm::kCached);
  if (player.followers.size() != kFollowerCount) __builtin_trap();

  SaveBuffer out;
  const auto write = [&] {
    SaveMapState(map, out);
    if (withPlayer) SavePlayer(player, out);
  };
  // The first pass only measures. The second writes into a buffer of the measured size and must
  // end at the same position, or the run traps.
  out.BeginMeasure();
  write();
  const std::int32_t measured = out.Position();
  out.BeginWrite(measured);
  write();
  if (out.Position() != measured) __builtin_trap();
  return 0;
}
