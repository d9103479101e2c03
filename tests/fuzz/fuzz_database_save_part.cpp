// Arbitrary bytes as the variable database's save part, read against the
// game's variable ".project" file, then every value asked for. The data
// services are left empty, so nothing is reported and the program never
// ends.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/paths.h"
#include "common/text_encoding.h"
#include "data/database.h"
#include "data/database_save.h"
#include "save_buffer/save_buffer.h"
#include "tests/fuzz/fuzz_seeds.h"
#include "tests/support/database_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using zark::test::AsText;

// The variable database the game's ".project" file describes.
zark::test::DatabaseContents Game() { return zark::test::MakeDatabase(3, 4, 2); }

std::vector<std::string> Seeds() {
  std::vector<std::string> seeds;
  zark::test::DatabaseContents contents = Game();
  seeds.push_back(AsText(zark::test::WriteDatabaseSavePart(contents)));
  contents.types[0].entries[0].texts[0] = "名前";
  contents.types[1].marker = -1;
  seeds.push_back(AsText(zark::test::WriteDatabaseSavePart(contents, false)));
  // Shapes the game's file does not have: more types, fields and entries,
  // and a type without a marker.
  zark::test::DatabaseContents other = zark::test::MakeDatabase(5, 7, 4);
  other.types[2].marker = 0;
  seeds.push_back(AsText(zark::test::WriteDatabaseSavePart(other)));
  // Damaged: cut in half.
  const std::string whole = seeds[0];
  seeds.push_back(whole.substr(0, whole.size() / 2));
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallCommonServices();
  zark::fuzz::WriteSeedsIfAsked(Seeds());
  // The save part reads the game's variable ".project" file: one of ours in
  // a folder of our own, so the load goes all the way through.
  static zark::test::TempDir folder;
  gDataFolder = folder.Text();
  folder.Write("BasicData/CDataBase.project", AsText(zark::test::WriteDatabaseProject(Game())));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  gCharacterSet = 1;
  gLanguage = kLanguageEnglish;

  // The length picks the save's text encoding and data version, so that
  // both encodings and many versions reach every input.
  SaveBuffer buffer;
  buffer.BeginRead(bytes, size % 2 == 0, static_cast<std::int16_t>(size % 200));
  Database saved;
  (void)LoadVariableDatabase(saved, buffer);
  // A read outside the database builds its error report, the same for every
  // cell beyond the same edge: one cell stands for all of them (a missing
  // type, a field below 0, the first field past the last), so that an input
  // spends its time on the cells the part filled.
  for (std::int32_t t = -1; t <= saved.GetDatabaseTypeCount() && t < 6; ++t) {
    const bool typeThere = t >= 0 && t < saved.GetDatabaseTypeCount();
    const std::int32_t fields = saved.GetDatabaseFieldCount(t);
    for (std::int32_t d = typeThere ? -1 : 0; d < (typeThere ? 5 : 1); ++d) {
      (void)saved.GetDatabaseDataName(t, d, 0);
      for (std::int32_t f = typeThere ? -1 : 0; f < (typeThere ? 8 : 1); ++f) {
        if (typeThere && f > fields) break;
        (void)saved.ReadDatabaseInt(t, d, f);
        (void)saved.ReadDatabaseString(t, d, f);
      }
    }
  }
  return 0;
}
