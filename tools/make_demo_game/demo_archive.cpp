// The demo game packed as "Data.zark", the archive that stands in for its
// data folder: made with the key text of key scheme 0, which start-up
// supplies itself, so no game-data list is needed.
#include <string>
#include <string_view>

#include "data/archive_keys.h"
#include "tests/support/archive_writer.h"
#include "tools/make_demo_game/demo_game.h"

namespace zark::demo {

DemoFile DemoDataArchive(const std::vector<DemoFile>& files) {
  constexpr std::string_view kDataFolder = "Data/";
  test::ArchiveWriterOptions options;
  options.keyText = ArchiveKeyTextForKind(kArchiveKindScheme0);
  options.keyScheme = 0;
  test::ArchiveWriter archive(options);
  for (const DemoFile& file : files) {
    if (!file.path.starts_with(kDataFolder)) continue;
    // The data files compress well through both coders; the images, whose
    // pixels are stored plainly, through the LZ coder alone.
    const test::ArchiveCoding coding =
        file.path.ends_with(".png") ? test::ArchiveCoding::kLz : test::ArchiveCoding::kLzHuffman;
    archive.AddFile(std::string_view(file.path).substr(kDataFolder.size()), file.bytes, coding);
  }
  return {"Data.zark", archive.Build()};
}

}  // namespace zark::demo
