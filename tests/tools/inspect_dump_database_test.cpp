#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/database_writer.h"
#include "tests/support/inspect_run.h"
#include "tests/support/temp_dir.h"

namespace {

using zark::test::RunInspect;
using zark::test::ToolRun;

using zark::test::TempDir;

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(InspectDumpDatabase, DumpsTypesFieldsNamesAndEveryCellAsJson) {
  TempDir dir;
  zark::test::DatabaseContents contents = zark::test::MakeDatabase(2, 3, 2);
  contents.types[1].name = "名前 \"q\"";
  zark::test::WriteDatabaseFiles(
      dir, "", "BasicData/CDataBase", contents,
      zark::test::DatabaseDatHeader(DataFileForm::kProtected, false, {9}));
  for (const char* file : {"CDataBase.dat", "CDataBase.project"}) {
    const ToolRun run =
        RunInspect(dir, "dump '" + dir.Text() + "Data/BasicData/" + file + "' --json");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string& out = run.out;
    EXPECT_TRUE(Has(out, "{\"files\":[{\"kind\":\"variable database\",\"path\":")) << out;
    EXPECT_TRUE(Has(out, "\"projectSeed\":9,\"typeCount\":2,\"definitionCount\":2,"));
    EXPECT_TRUE(Has(out, "\"types[1].name\":\"名前 \\\"q\\\"\""));
    EXPECT_TRUE(Has(out,
                    "\"types[0].fieldCodes\":[{\"slot\":0,\"name\":\"f0\",\"value\":1000},"
                    "{\"slot\":1,\"name\":\"f1\",\"value\":2000},"));
    EXPECT_TRUE(Has(out, "\"types[0].fieldDefaults\":[{\"slot\":0,\"name\":\"f0\",\"value\":0},"));
    EXPECT_TRUE(Has(out, "\"types[1].dataNames\":[{\"slot\":0,\"name\":\"\",\"value\":"));
    EXPECT_TRUE(Has(out,
                    "\"types[1].data[1]\":[{\"slot\":0,\"name\":\"f0\",\"value\":100},"
                    "{\"slot\":1,\"name\":\"f1\",\"value\":\"e1t0\"},"
                    "{\"slot\":2,\"name\":\"f2\",\"value\":101}]"))
        << out;
  }
}

TEST(InspectDumpDatabase, SaysWhatItCouldNotRead) {
  TempDir dir;
  zark::test::DatabaseContents contents = zark::test::MakeDatabase(1, 1, 1);
  contents.formatByte = 0x11;
  zark::test::WriteDatabaseFiles(dir, "", "BasicData/DataBase", contents);
  const ToolRun bad = RunInspect(dir, "dump '" + dir.Text() + "Data/BasicData/DataBase.dat'");
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_TRUE(Has(bad.err, "format byte 0x11")) << bad.err;
  zark::test::WriteDatabaseFiles(dir, "", "BasicData/SysDataBase",
                                 zark::test::MakeDatabase(1, 1, 1));
  std::remove((dir.Text() + "Data/BasicData/SysDataBase.project").c_str());
  const ToolRun missing =
      RunInspect(dir, "dump '" + dir.Text() + "Data/BasicData/SysDataBase.dat'");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(Has(missing.err, "SysDataBase.project cannot be opened")) << missing.err;
}

}  // namespace
