/*
 * Tests the file helpers for existence, folder creation, copying, deleting, renaming, stdio
 * opening, text writing and free disk space. Each test works in a fresh temporary folder made the
 * current directory, so relative paths resolve inside it. Existing names are found ignoring case
 * in every component, with backslash taken as a separator, while new names are created as written
 * inside the folder that was found. TextFileWriter turns every line feed into a carriage return
 * and line feed.
 */
#include "platform/files/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/files/text_file_writer.h"
#include "tests/support/temp_dir.h"

using zark::test::ScopedCurrentDir;
using zark::test::TempDir;

TEST(Files, ExistenceIgnoresCaseForFilesAndFolders) {
  TempDir dir;
  dir.Write("Data/BasicData/Game.dat", "");
  ScopedCurrentDir inside(dir.Path());
  for (const char* path : {"Data", "data", "DATA\\basicdata", "data/BasicData/game.DAT"}) {
    EXPECT_TRUE(FileOrFolderExists(path)) << path;
  }
  // A partial name, a file used as a folder and an empty path all report false.
  for (const char* path : {"Dat", "Data/Game.dat", "", "Data/BasicData/Game.dat/x"}) {
    EXPECT_FALSE(FileOrFolderExists(path)) << path;
  }
}

// Only the last component is created. An existing folder in any case counts as success, while a
// file of that name or a missing parent fails.
TEST(Files, CreatesOneFolderLevel) {
  TempDir dir;
  dir.Write("Save/keep", "");
  dir.Write("file", "");
  ScopedCurrentDir inside(dir.Path());
  EXPECT_TRUE(CreateFolder("save\\Slots"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "Save/Slots"));
  EXPECT_TRUE(CreateFolder("SAVE"));  // existing, in another case
  EXPECT_FALSE(CreateFolder("file"));
  EXPECT_FALSE(CreateFolder("a/b"));  // the parent is missing
}

// Without overwrite, copying onto a name that matches an existing file ignoring case fails and
// keeps it. With overwrite, the existing A.TXT is rewritten in place. Copying a file onto itself
// fails even with overwrite, as does copying a folder.
TEST(Files, CopyDeleteAndRemove) {
  TempDir dir;
  dir.Write("Src/a.txt", "new");
  dir.Write("Dst/A.TXT", "old");
  dir.Write("Dst/empty/", "");
  ScopedCurrentDir inside(dir.Path());
  EXPECT_FALSE(CopyFile("src/a.txt", "dst/a.txt", false));
  EXPECT_EQ(dir.Read("Dst/A.TXT"), "old");
  EXPECT_TRUE(CopyFile("src/a.txt", "dst/a.txt", true));
  EXPECT_EQ(dir.Read("Dst/A.TXT"), "new");
  EXPECT_TRUE(CopyFile("Src\\A.txt", "Dst/b.txt", false));
  EXPECT_EQ(dir.Read("Dst/b.txt"), "new");
  EXPECT_FALSE(CopyFile("src/a.txt", "SRC/A.TXT", true));  // onto itself
  EXPECT_EQ(dir.Read("Src/a.txt"), "new");
  EXPECT_FALSE(CopyFile("src/missing.txt", "dst/c.txt", true));
  EXPECT_FALSE(CopyFile("src", "dst/c.txt", true));

  // DeleteFile removes only existing, writable files, never folders. RemoveFolder removes only
  // empty folders.
  EXPECT_TRUE(DeleteFile("DST/b.TXT"));
  EXPECT_FALSE(DeleteFile("Dst/b.txt"));
  std::filesystem::permissions(dir.Path() / "Dst/A.TXT", std::filesystem::perms::owner_read);
  EXPECT_FALSE(DeleteFile("Dst/A.TXT"));  // read-only
  EXPECT_EQ(dir.Read("Dst/A.TXT"), "new");
  EXPECT_FALSE(DeleteFile("Dst/empty"));
  EXPECT_FALSE(RemoveFolder("Src"));  // not empty
  EXPECT_TRUE(RemoveFolder("dst/EMPTY"));
  EXPECT_FALSE(FileOrFolderExists("Dst/empty"));
}

// The target is checked ignoring case, so "brokenx" collides with "brokenX" and nothing is
// overwritten. The source is also found in any case, and once it has moved a second rename of it
// fails.
TEST(Files, RenameNeverReplacesAnExistingFile) {
  TempDir dir;
  dir.Write("Save/SaveData01.sav", "damaged");
  dir.Write("Save/SaveData01.sav.broken", "older");
  dir.Write("Save/savedata01.sav.brokenX", "older still");
  ScopedCurrentDir inside(dir.Path());
  EXPECT_FALSE(RenameFile("Save/SaveData01.sav", "Save/SaveData01.sav.broken"));
  EXPECT_FALSE(RenameFile("Save/SaveData01.sav", "Save/SaveData01.sav.brokenx"));  // any case
  EXPECT_EQ(dir.Read("Save/SaveData01.sav.broken"), "older");
  EXPECT_TRUE(RenameFile("save\\savedata01.SAV", "Save/SaveData01.sav.brokenxx"));
  EXPECT_EQ(dir.Read("Save/SaveData01.sav.brokenxx"), "damaged");
  EXPECT_FALSE(FileOrFolderExists("Save/SaveData01.sav"));
  EXPECT_FALSE(RenameFile("Save/SaveData01.sav", "Save/other"));
}

// "wb" on a name matched ignoring case truncates that file. A new name is created inside the
// folder found for "data". A missing file to read or a missing folder to write both fail.
TEST(Files, StdioOpensFindExistingNamesInAnyCase) {
  TempDir dir;
  dir.Write("Data/List.zark", "header");
  ScopedCurrentDir inside(dir.Path());
  {
    StdioFile in = OpenStdioFile("DATA\\list.ZARK", "rb");
    ASSERT_TRUE(in);
    char buffer[6];
    EXPECT_EQ(std::fread(buffer, 1, 6, in.get()), 6u);
    EXPECT_EQ(std::string(buffer, 6), "header");
  }
  {
    StdioFile out = OpenStdioFile("data/LIST.zark", "wb");  // the existing file
    ASSERT_TRUE(out);
    std::fputs("new", out.get());
  }
  EXPECT_EQ(dir.Read("Data/List.zark"), "new");
  {
    StdioFile out = OpenStdioFile("data/Export.csv", "wb");
    ASSERT_TRUE(out);
  }
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "Data/Export.csv"));
  EXPECT_FALSE(OpenStdioFile("data/missing.txt", "rb"));
  EXPECT_FALSE(OpenStdioFile("missing/new.txt", "w"));
}

// Every "\n" becomes "\r\n", even one already after "\r", so "[DEFAULT]\r\n" comes out as
// "[DEFAULT]\r\r\n".
TEST(TextFileWriter, WritesEveryLineFeedAsCarriageReturnLineFeed) {
  TempDir dir;
  ScopedCurrentDir inside(dir.Path());
  TextFileWriter writer;
  ASSERT_TRUE(writer.Open("Game.ini", TextFileWriter::Mode::kWrite));
  ASSERT_TRUE(writer.Write("[DEFAULT]\r\nStart=1\nProxy=\n"));
  ASSERT_TRUE(writer.Close());
  EXPECT_EQ(dir.Read("Game.ini"), "[DEFAULT]\r\r\nStart=1\r\nProxy=\r\n");

  // Write mode empties the file; append mode adds after its end.
  ASSERT_TRUE(writer.Open("GAME.INI", TextFileWriter::Mode::kWrite));
  ASSERT_TRUE(writer.Write("a\n"));
  ASSERT_TRUE(writer.Close());
  ASSERT_TRUE(writer.Open("game.ini", TextFileWriter::Mode::kAppend));
  ASSERT_TRUE(writer.Write("line"));
  ASSERT_TRUE(writer.Write("\r\n"));
  ASSERT_TRUE(writer.Close());
  // The append adds "line", then "\r\n" becomes "\r\r\n", after the "a\r\n" of the write.
  EXPECT_EQ(dir.Read("Game.ini"), "a\r\nline\r\r\n");

  ASSERT_TRUE(writer.Open("Game_ErrorLog.txt", TextFileWriter::Mode::kAppend));
  ASSERT_TRUE(writer.Write("\n\n"));
  ASSERT_TRUE(writer.Close());
  EXPECT_EQ(dir.Read("Game_ErrorLog.txt"), "\r\n\r\n");
}

// After a failed open the writer stays closed, and both writing and closing report false.
TEST(TextFileWriter, ReportsFilesThatCannotBeOpened) {
  TempDir dir;
  ScopedCurrentDir inside(dir.Path());
  TextFileWriter writer;
  EXPECT_FALSE(writer.Open("missing/DebugLog.txt", TextFileWriter::Mode::kWrite));
  EXPECT_FALSE(writer.IsOpen());
  EXPECT_FALSE(writer.Write("x"));
  EXPECT_FALSE(writer.Close());
}

// With the file and its folders missing, the answer comes from the nearest folder that exists.
// When ZARK_FREE_DISK_SPACE is set, its number replaces the answer. The variable is cleared before
// and after, so the machine's environment cannot sway this test or later ones.
TEST(Files, FreeDiskSpaceAsksTheNearestFolderAndTakesTheTestHook) {
  TempDir dir;
  unsetenv("ZARK_FREE_DISK_SPACE");
  const std::string missing = dir.Text() + "Save/Deeper/SaveData01.sav";
  const std::optional<std::uint64_t> free = FreeDiskSpace(missing);
  ASSERT_TRUE(free.has_value()) << "a folder above the file answers";
  EXPECT_GT(*free, 0u);
  setenv("ZARK_FREE_DISK_SPACE", "1234", 1);
  EXPECT_EQ(FreeDiskSpace(missing), 1234u);
  unsetenv("ZARK_FREE_DISK_SPACE");
}
