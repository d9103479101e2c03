// Arbitrary bytes as the parts of a whole save, loaded into the running game
// by the load command and then played for the frames that remain, keys
// pressed now and then: the loaded map, its events and their pages, the
// variables, pictures, sounds and the party all go through the frame loop.
// The input is a flags byte (bit 0: UTF-8 texts), the int16 save version
// (low byte first) and the parts; the target wraps them in a save file of the
// game's title with a correct check byte, so that every input reaches the
// parts. The seeds are saves that the game itself wrote in the middle of play.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/basic_info.h"
#include "data/event_command.h"
#include "tests/fuzz/command_fuzz_run.h"
#include "tests/fuzz/fuzz_seeds.h"
#include "tests/support/event_writer.h"
#include "tests/support/save_file_writer.h"

namespace {

using zark::fuzz::CommandFuzzPlan;
using zark::test::MakeCommand;

constexpr const char* kSaveFile = "Save/SaveData01.sav";
constexpr std::int32_t kSaveLoadCode = 220;
constexpr std::int32_t kSave = 0;
constexpr std::int32_t kLoad = 1;
constexpr std::size_t kInputHeader = 3;

// Decide, the arrows and cancel now and then, so that the loaded game moves,
// talks and chooses.
CommandFuzzPlan PlanOf(std::vector<EventCommand> commands) {
  CommandFuzzPlan plan;
  plan.keys = {0, 0, 0, 1, 3, 0, 5, 1, 0, 4, 2, 6};
  plan.commands = std::move(commands);
  return plan;
}

// The game's own save after `commands`, turned into an input.
std::string SeedAfter(std::vector<EventCommand> commands) {
  commands.push_back(MakeCommand(kSaveLoadCode, {kSave, 1}));
  std::vector<std::uint8_t> file;
  // The save is read before the game folder is put back.
  zark::fuzz::RunCommandFuzzPlan(PlanOf(std::move(commands)), {}, [&] {
    std::ifstream in(kSaveFile, std::ios::binary);
    file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  });
  const std::vector<std::uint8_t> body = zark::test::PlainSaveBody(file);
  // The start marker, the title (int16 length), the version, the parts,
  // the end marker.
  if (body.size() < 6) std::abort();
  const std::size_t titleEnd = 3 + static_cast<std::size_t>(body[1] | (body[2] << 8));
  if (body.size() < titleEnd + 3) std::abort();
  std::string input(1, '\x01');
  input += static_cast<char>(body[titleEnd]);
  input += static_cast<char>(body[titleEnd + 1]);
  input.append(body.begin() + static_cast<std::ptrdiff_t>(titleEnd + 2), body.end() - 1);
  return input;
}

std::vector<std::string> Seeds() {
  std::vector<std::string> seeds;
  // Variables, texts, a picture and a moving player on the start map.
  seeds.push_back(
      SeedAfter({MakeCommand(121, {2000000, 3000000, 0, 0}),
                 MakeCommand(122, {3000001, 0, 0}, {"saved text"}),
                 MakeCommand(150, {0, 7, 0, 1, 1, 1, 255, 30, 30, 100}, {zark::fuzz::kPictureA}),
                 MakeCommand(201, {-1, 0})}));
  // On the second map after a transfer, with music playing.
  seeds.push_back(SeedAfter({MakeCommand(140, {0, 0, 0, 0}, {zark::fuzz::kMusicFile}),
                             MakeCommand(130, {-1, 2, 2, 1}), MakeCommand(180, {2})}));
  // The parallel common event counting, the auto-run one armed.
  seeds.push_back(SeedAfter({MakeCommand(121, {2000007, 1, 0, 0}), MakeCommand(180, {1})}));
  // The first seed's parts under an older version and in the old text form.
  std::string old = seeds[0];
  old[0] = '\0';
  old[1] = 105;
  old[2] = 0;
  seeds.push_back(old);
  return seeds;
}

}  // namespace

// An undefined-behaviour report ends the run as a crash does, so that it is
// found and kept as an input.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
extern "C" const char* __asan_default_options() { return zark::fuzz::kWholeGameAsanOptions; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zark::fuzz::SetUpCommandFuzzGame();
  if (const char* folder = std::getenv("ZARK_FUZZ_WRITE_SEEDS"); folder != nullptr && *folder) {
    zark::fuzz::WriteSeedsIfAsked(Seeds());
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kInputHeader) return 0;
  zark::test::SaveFileSpec spec;
  spec.title = gBasicInfo.texts[kTextGameTitle];
  spec.utf8 = (data[0] & 1) != 0;
  spec.version = static_cast<std::int16_t>(data[1] | (data[2] << 8));
  spec.parts.assign(data + kInputHeader, data + size);
  const std::vector<std::uint8_t> file = zark::test::WriteSaveFileBytes(spec);
  static const CommandFuzzPlan load = PlanOf({MakeCommand(kSaveLoadCode, {kLoad, 1})});
  zark::fuzz::RunCommandFuzzPlan(load, [&] {
    std::filesystem::create_directories("Save");
    std::ofstream out(kSaveFile, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
  });
  return 0;
}
