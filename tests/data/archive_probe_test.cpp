/*
 * Checks ProbeArchiveKind, which classifies a path from the archive header alone. The kind comes
 * from the version and the high 16 bits of the flags; -2 means the file is no archive and -3 means
 * an unknown scheme. When no archive file exists, the result is 0 or -1, depending on whether the
 * folder named by the path without its extension exists.
 */
#include "data/archive_probe.h"

#include <gtest/gtest.h>

#include "tests/support/archive_writer.h"
#include "tests/support/temp_dir.h"

namespace zark::test {
namespace {

// Builds a one-file archive and then overwrites its version and flags, so any pair can be probed.
std::string ArchiveWith(std::uint16_t version, std::uint32_t flags) {
  ArchiveWriter writer;
  writer.AddFile("f", "x");
  writer.TamperHeader([=](ArchiveHeader& header) {
    header.version = version;
    header.flags = flags;
  });
  return writer.Build();
}

TEST(ArchiveProbe, ClassifiesByTheHeaderAlone) {
  TempDir dir;
  // At version 8, scheme 0 gives 10, scheme 300 gives 11 and scheme 314 gives 12. Version 7 or 9
  // gives 9 whatever the flags say.
  struct Case {
    const char* name;
    std::string bytes;
    int expected;
  } cases[] = {
      {"scheme0.zark", ArchiveWith(8, 0), 10},
      {"scheme300.zark", ArchiveWith(8, 300u << 16 | 1), 11},  // lower bits do not matter
      {"scheme314.zark", ArchiveWith(8, 314u << 16 | 2), 12},
      {"unknown.zark", ArchiveWith(8, 301u << 16), -3},
      {"version7.zark", ArchiveWith(7, 300u << 16), 9},
      {"version9.zark", ArchiveWith(9, 0), 9},
      {"text.zark", "plain text, not an archive", -2},
      {"empty.zark", "", -2},
      {"half-magic.zark", "\x44", -2},
      {"short.zark", std::string("\x44\x58\x08\x00", 4), 10},  // the rest reads as zero
      // Only the header counts: a damaged rest is still classified.
      {"damaged.zark", ArchiveWith(8, 314u << 16).substr(0, 70), 12},
  };
  for (const Case& c : cases) {
    dir.Write(c.name, c.bytes);
    // The file name goes into the failure message to show which row failed.
    EXPECT_EQ(ProbeArchiveKind(dir.Text() + c.name), c.expected) << c.name;
  }
}

TEST(ArchiveProbe, WithoutAnArchiveTellsWhetherItsFolderExists) {
  TempDir dir;
  dir.Write("Data/BasicData/Game.dat", "x");
  dir.Write("my.game/Data/file", "x");
  EXPECT_EQ(ProbeArchiveKind(dir.Text() + "Data.zark"), 0);
  EXPECT_EQ(ProbeArchiveKind(dir.Text() + "data.ZARK"), 0);  // Windows paths: any case
  EXPECT_EQ(ProbeArchiveKind(dir.Text() + "Other.zark"), -1);
  EXPECT_EQ(ProbeArchiveKind(dir.Text() + "Data"), 0);  // no "." : the whole path
  EXPECT_EQ(ProbeArchiveKind(dir.Text() + "Nothing"), -1);
  // A dot in a folder name is no extension.
  EXPECT_EQ(ProbeArchiveKind(dir.Text() + "my.game/Data"), 0);
  EXPECT_EQ(ProbeArchiveKind(dir.Text() + "my.game/Other"), -1);
  {
    // Inside this block a relative path resolves against the temporary folder.
    ScopedCurrentDir current(dir.Path());
    EXPECT_EQ(ProbeArchiveKind("Data.zark"), 0);
  }
}

}  // namespace
}  // namespace zark::test
