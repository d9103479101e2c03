// Arbitrary bytes as the game-data list file, found and read by the search
// start-up runs: beside the program for inputs of even length, in the data
// folder for odd ones. The program's folder is a folder of our own
// (ZARK_PROGRAM_FOLDER).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/paths.h"
#include "tests/fuzz/fuzz_seeds.h"
#include "tests/support/game_data_list_writer.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr std::string_view kDefaultExtension = ".zark";

zark::test::TempDir* gFolder = nullptr;

std::vector<std::string> Seeds() {
  using zark::test::BuildGameDataList;
  using zark::test::GameDataListSpec;
  return {
      BuildGameDataList({.extension = 1, .seed = 9, .key = "key text"}),
      BuildGameDataList({.extension = 7, .seed = 200, .key = std::string(127, 'k')}),
      BuildGameDataList({.extension = 3, .seed = 0, .key = ""}),
      // A key cut by a zero byte, a key length the key does not fill.
      BuildGameDataList({.extension = 2, .seed = 5, .key = std::string("ab\0cd", 5)}),
      BuildGameDataList({.extension = 0, .seed = 77, .key = "abc", .keyLength = 40}),
      // Damaged: no marker, an extension and a key length out of range, a
      // file one byte short, a longer file.
      BuildGameDataList({.extension = 1, .seed = 9, .key = "k", .marker = 0}),
      BuildGameDataList({.extension = 8, .seed = 9, .key = "k"}),
      BuildGameDataList({.extension = 1, .seed = 9, .key = "k", .keyLength = 128}),
      BuildGameDataList({.extension = 1, .seed = 9, .key = "k", .size = kGameDataListSize - 1}),
      BuildGameDataList({.extension = 4, .seed = 31, .key = "k", .size = kGameDataListSize + 99}),
  };
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zark::fuzz::WriteSeedsIfAsked(Seeds());
  static zark::test::TempDir folder;
  gFolder = &folder;
  setenv("ZARK_PROGRAM_FOLDER", folder.Text().c_str(), 1);
  gDataFolder = "Data/";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int place = size % 2 == 0 ? -1 : 0;
  gFolder->Write(place == -1 ? "Game.zark" : "Data/Game.zark",
                 std::string_view(reinterpret_cast<const char*>(data), size));
  std::string extension(kDefaultExtension);
  const std::string key = FindGameDataList(place, extension);
  if (key.size() > kGameDataListMaxKeyLength) __builtin_trap();
  if (key.find('\0') != std::string::npos) __builtin_trap();
  // The extension is one of the list's, or the caller's default when
  // nothing was found.
  if (extension.empty() || extension[0] != '.') __builtin_trap();
  if (!key.empty() && size < kGameDataListSize) __builtin_trap();
  return 0;
}
