// Arbitrary bytes as a save file, read the way a single variable of a save
// is read: the cache-only load, with the stand-in parts plugged in. No
// report is installed and the program end returns, so damaged and foreign
// files only rename themselves; the renamed files are removed after each run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/text_encoding.h"
#include "data/basic_info.h"
#include "save/save_file.h"
#include "save/save_manager.h"
#include "tests/fuzz/fuzz_seeds.h"
#include "tests/support/save_file_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using zark::test::FakeNote;
using zark::test::FakeVariables;
using zark::test::SaveFileSpec;

// The same title is set as the game's title, so seeds that keep it match this game, and only the
// "Other" seed does not.
constexpr const char* kTitle = "Fuzz Game";

std::string AsText(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

std::string FileOf(SaveFileSpec spec) {
  FakeVariables variables;
  variables.ints = {{2000000, 1}, {2000001, -1}, {9000024, 1}};
  variables.texts = {{3000000, "名前"}, {3000001, std::string("\x01\x03\x10\x20", 4)}};
  // A title still equal to the default is replaced by kTitle, while a title that was set, such as
  // "Other", is kept.
  spec.title = spec.title == SaveFileSpec{}.title ? kTitle : spec.title;
  spec.parts = zark::test::WriteFakeParts(variables, FakeNote{"note"}, spec.version);
  return AsText(zark::test::WriteSaveFileBytes(spec));
}

std::vector<std::string> Seeds() {
  std::vector<std::string> seeds;
  seeds.push_back(FileOf({}));
  SaveFileSpec old;
  old.version = 105;
  old.utf8 = false;
  seeds.push_back(FileOf(old));
  SaveFileSpec plain;
  plain.keys = {0, 0, 0};
  seeds.push_back(FileOf(plain));
  SaveFileSpec trailing;
  trailing.trailing = 200;
  seeds.push_back(FileOf(trailing));
  SaveFileSpec tampered;
  tampered.tampered = true;
  seeds.push_back(FileOf(tampered));
  SaveFileSpec other;
  other.title = "Other";
  seeds.push_back(FileOf(other));
  const std::string whole = FileOf({});
  // The same file with its last 5 bytes cut off.
  seeds.push_back(whole.substr(0, whole.size() - 5));
  return seeds;
}

// A function-local static is made on first use and kept for the whole process, so the setup and
// every run share one folder.
const zark::test::TempDir& Folder() {
  static const zark::test::TempDir folder;
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallCommonServices();
  zark::fuzz::WriteSeedsIfAsked(Seeds());
  setenv("ZARK_PROGRAM_FOLDER", Folder().Text().c_str(), 1);
  gBasicInfo.texts[kTextGameTitle] = kTitle;
  zark::test::InstallFakeSaveParts();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path file = Folder().Path() / "s01.sav";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  // A fresh manager, so no cache from the last input decides this one.
  gSaveManager = SaveManager{};
  const bool loaded = LoadGame(1, false, false, "s");
  const std::string path = SaveFilePath(1, "s");
  // A load must succeed exactly when the manager holds a valid cache for that file.
  if (loaded != gSaveManager.IsCachedValid(path)) __builtin_trap();
  if (loaded) (void)ReadSavedString(1, 3000000, "s");
  std::error_code ignored;
  // Removes the file and its renamed forms; the error_code overload reports a missing file there
  // instead of throwing.
  for (const char* suffix : {"", ".broken", ".anotherGame"}) {
    std::filesystem::remove(file.string() + suffix, ignored);
  }
  return 0;
}
