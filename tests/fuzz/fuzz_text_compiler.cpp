// Arbitrary bytes as source text for the text compiler in both modes (with
// variables whose strings hold codes of their own, and a database whose
// strings do), then a measuring and a drawing pass over the result, and the
// same bytes taken as compiled text as saves and files bring it: the passes,
// the upgrade of old codes and the conversions back to source. The first
// byte picks the leading-number and wrap flags.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/game_setup.h"
#include "data/basic_info.h"
#include "data/database.h"
#include "data/database_files.h"
#include "platform/system/platform.h"
#include "platform/window/display.h"
#include "presentation/font_cache.h"
#include "presentation/game_system_state.h"
#include "presentation/text_codes.h"
#include "presentation/text_compiler.h"
#include "presentation/text_drawer.h"
#include "tests/fuzz/fuzz_seeds.h"
#include "tests/support/database_writer.h"
#include "tests/support/temp_dir.h"

namespace {

// The images that codes name are looked up from the current folder: each
// input runs in a game folder of its own, so that no lookup lists the folder
// the target was started in. It holds an empty "data" folder, which the
// lookups of "Data/..." find by its other case. (Removed when a timed run
// ends through exit().)
const zark::test::TempDir& GameFolder() {
  static const zark::test::TempDir folder;
  return folder;
}

std::vector<std::string> Seeds() {
  return {
      std::string("\x00", 1) + "Hello \\c[2]world\\E\\v[3]\\s[1]<C>\\r[漢字,かんじ]\\i[1]",
      std::string("\x01", 1) + "@12\n\\udb[0:1:1]\\udb[0:1]\\udb[0] \\cself[7]\\self[2]\\pic[1]",
      std::string("\x02", 1) + "\\font[9]\\-[-300]\\sp[0]\\.\\!\\^\\space[4]\\mx[9999]\\f+[3]a",
      std::string("\x00", 1) + "\\img[<CUT/X1-5/Y1-9>Picture/x.png]\\img[<ANIME/X2/Y1/3>y]\\c[",
      std::string("\x00", 1) + UpgradeTextCodes(std::string("a\x01\x02\x0E\x0E\x13\x01z", 8)),
      std::string("\x03", 1) + std::string("\x01\x09\x02\x0E\x01\x02\x15\x01\x05", 9),
      // Messages and choices as the windows take them.
      std::string("\x03", 1) + "@4\nWhere to?\\!\nThe harbour\\.\\.\\^",
      std::string("\x00", 1) + "Yes\n\n\\c[1]No\n<R>Later\n",
      std::string("\x00", 1) + "\n\n\n",
  };
}

void InstallFakes() {
  TextCompilerServices services;
  services.readVariable = [](int id) { return id % 7 == 0 ? -id : id % 1000; };
  services.readStringVariable = [](int id) {
    return id % 3 == 0 ? std::string("\\c[") + std::to_string(id % 50) + "]x\\E"
                       : std::string("<<ERROR>>");
  };
  services.assignVariable = [](int, int) {};
  services.setMapOverride = [](int) {};
  services.pictureText = [](int number) {
    return number == 1 ? std::string("\\v[1]") : std::string("<<NotFound>>");
  };
  SetTextCompilerServices(services);
  zark::test::DatabaseContents contents = zark::test::MakeDatabase(2, 4, 3);
  contents.types[0].entries[1].texts[0] = "\\c[3]\\udb[0:1:1]";
  contents.types[0].dataNames[1] = "\\sdb[1:1]";
  const DatabaseDatResult result =
      ReadDatabaseDatBytes(gUserDatabase, zark::test::WriteDatabaseDat(contents), "");
  std::string failure;
  (void)ReadDatabaseProjectBytes(gUserDatabase, zark::test::WriteDatabaseProject(contents),
                                 result.form, failure);
}

// The choice window's measuring pass: lines counted against a choice count.
void ChoicePass(const std::string& compiled, int count) {
  gAppState.choiceCount = count;
  TextDrawer drawer;
  drawer.choiceMode = 1;
  drawer.instantAtReset = 1;
  drawer.sourceText = compiled;
  DrawMessageText(drawer, 1.0, 1.0, 0, 0.0);
  DrawMessageText(drawer, 1.0, 1.0, 1, 0.0);
}

void Passes(const std::string& compiled) {
  TextDrawer drawer;
  drawer.sourceText = compiled;
  int width = 0;
  int height = 0;
  MeasureText(drawer, &width, &height);
  drawer.baseX = 10;
  drawer.baseY = 10;
  for (int frame = 0; frame < 3; ++frame) {
    drawer.AdvanceTyping();
    DrawMessageText(drawer, frame == 1 ? 1.5 : 1.0, 1.0, 1, frame == 2 ? 0.5 : 0.0);
    drawer.stopped = 0;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  gLanguage = kLanguageEnglish;
  zark::fuzz::WriteSeedsIfAsked(Seeds());
  std::filesystem::create_directory(GameFolder().Path() / "data");
  // The path gate checks names against the same folder.
  setenv("ZARK_PROGRAM_FOLDER", GameFolder().Text().c_str(), 1);
  (void)SetScreenModeSize(320, 240, 32, 60);
  if (InitializePlatform() != 0) std::abort();
  gScreenWidth = 320;
  gScreenHeight = 240;
  gWindowScale = 1;
  gTileSize = 16;
  gFramePeriod = 1;
  gBasicInfo.values[kValueDataVersion] = 300;
  gBasicInfo.options[kOptionTileUnit] = 16;
  gFontHandleCache.defaultFace = "IPAGothic";
  gFontHandleCache.slotFaces.assign(4, "IPAGothic");
  ResetFontCache();
  InstallFakes();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const zark::test::ScopedCurrentDir inGame(GameFolder().Path());
  const std::uint8_t flags = data[0];
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string prefix = "\\c[1]";
  const std::string suffix = "\\^";
  const std::string full =
      CompileMessageText(1, 2, 3, 0, flags & 2, &prefix, &suffix, flags & 1, text);
  const std::string values = CompileMessageText(1, 2, 3, 1, 0, nullptr, nullptr, 0, text);
  // Compiling the source form again must not fail either.
  (void)CompileMessageText(1, 2, 3, 0, 0, nullptr, nullptr, 0, TextCodesToSource(full));
  Passes(full);
  Passes(text);
  Passes(UpgradeTextCodes(text));
  ChoicePass(values, flags >> 4);
  (void)TextCodesToSourceOneLine(text);
  (void)UnescapeBackslashCodes(text);
  if (values.find('\x01') != std::string::npos && text.find('\x01') == std::string::npos) {
    // Values-only mode makes no codes of its own.
    __builtin_trap();
  }
  return 0;
}
