// Loading the three databases of a large game (100 types x 1,000 entries x
// 50 fields each, half integer and half text fields) from disk, and reading
// one cell by number and by name through the name index.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/paths.h"
#include "data/database.h"
#include "data/database_loading.h"
#include "data/database_name_index.h"
#include "data/database_save.h"
#include "save_buffer/save_buffer.h"

namespace {

// Each database holds kTypes x kEntries = 100,000 records, each with kFields / 2 = 25 integer and
// 25 text cells; the reading benchmarks keep their numbers in range by taking them modulo these
// constants.
constexpr std::int32_t kTypes = 100;
constexpr std::int32_t kEntries = 1000;
constexpr std::int32_t kFields = 50;

// One database in memory: fields alternate integer and text.
Database MakeDatabase() {
  Database db;
  for (std::int32_t t = 0; t < kTypes; ++t) {
    DatabaseTypeData type;
    DatabaseTypeDefinition definition;
    type.fieldCodes.clear();
    definition.fieldNames.clear();
    definition.dataNames.clear();
    definition.name = "type" + std::to_string(t);
    for (std::int32_t f = 0; f < kFields; ++f) {
      // Even fields get code 1000 + f / 2 and odd ones 2000 + f / 2, so field 4 gets 1002 and
      // field 5 gets 2002; each half counts 25 fields, as many as a record's ints and strings.
      type.fieldCodes.push_back(f % 2 == 0 ? 1000 + f / 2 : 2000 + f / 2);
      definition.fieldNames.push_back("field" + std::to_string(f));
    }
    definition.fieldDefaults.assign(kFields, 0);
    DatabaseRecord record;
    record.ints.assign(kFields / 2, 0);
    record.strings.assign(kFields / 2, std::string());
    // One zeroed record is copied kEntries times, and the loop below then fills each copy.
    type.records.assign(kEntries, record);
    for (std::int32_t d = 0; d < kEntries; ++d) {
      for (std::int32_t i = 0; i < kFields / 2; ++i) {
        // Integer cell i of entry d holds d * i (entry 7, cell 3 holds 21), and all its text cells
        // hold "text" and d, such as "text7".
        type.records[static_cast<std::size_t>(d)].ints[static_cast<std::size_t>(i)] = d * i;
        type.records[static_cast<std::size_t>(d)].strings[static_cast<std::size_t>(i)] =
            "text" + std::to_string(d);
      }
      // Data names take the form "type3-7", the form BM_ReadCellByName builds its names in.
      definition.dataNames.push_back(definition.name + "-" + std::to_string(d));
    }
    db.types.push_back(std::move(type));
    db.definitions.push_back(std::move(definition));
  }
  return db;
}

void WriteBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// The ".dat" file in the plain form with zero keys (no descrambling, no
// check): the type blocks are those of the save part.
std::vector<std::uint8_t> DatFile(const Database& db) {
  SaveBuffer out;
  out.BeginWrite(0);
  // The string_view is given length 10 so that its zero bytes are written too; built from the
  // literal alone it would end at the first zero byte.
  for (const char c : std::string_view("\0Z\0\0ARUKM\0", 10))
    out.WriteByte(static_cast<std::uint8_t>(c));
  // The byte 0xC1 is written both before the type count and after the last type block.
  out.WriteByte(0xC1);
  out.WriteInt32(db.GetDatabaseTypeCount());
  for (const DatabaseTypeData& type : db.types) WriteDatabaseTypeData(type, out);
  out.WriteByte(0xC1);
  // Only the bytes written so far, up to Position(), are copied out.
  return {out.Data().begin(), out.Data().begin() + out.Position()};
}

std::vector<std::uint8_t> ProjectFile(const Database& db) {
  SaveBuffer out;
  out.BeginWrite(0);
  const auto texts = [&out](const std::vector<std::string>& list) {
    out.WriteInt32(static_cast<std::int32_t>(list.size()));
    for (const std::string& text : list) out.WriteText(text);
  };
  out.WriteInt32(static_cast<std::int32_t>(db.definitions.size()));
  for (const DatabaseTypeDefinition& definition : db.definitions) {
    out.WriteText(definition.name);
    texts(definition.fieldNames);
    texts(definition.dataNames);
    out.WriteText("");
    for (int list = 0; list < 4; ++list) out.WriteInt32(0);
    out.WriteInt32(static_cast<std::int32_t>(definition.fieldDefaults.size()));
    for (const std::int32_t value : definition.fieldDefaults) out.WriteInt32(value);
  }
  return {out.Data().begin(), out.Data().begin() + out.Position()};
}

// A game folder holding the three databases, written once.
const std::filesystem::path& GameFolder() {
  // The static lambda runs once, on the first call, and writes the files; later calls only return
  // the path.
  static const std::filesystem::path folder = [] {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "zark-bench-databases";
    std::filesystem::create_directories(path / "BasicData");
    const Database db = MakeDatabase();
    const std::vector<std::uint8_t> dat = DatFile(db);
    const std::vector<std::uint8_t> project = ProjectFile(db);
    // All three databases get the same bytes, so each load reads three identical databases.
    for (const char* base : {"SysDataBase", "DataBase", "CDataBase"}) {
      WriteBytes(path / "BasicData" / (std::string(base) + ".dat"), dat);
      WriteBytes(path / "BasicData" / (std::string(base) + ".project"), project);
    }
    return path;
  }();
  return folder;
}

// The name index is built on top of the loaded databases, so it must come after LoadAllDatabases;
// BM_ReadCellByName reads that index.
void LoadGame() {
  gDataFolder = GameFolder().string() + "/";
  LoadAllDatabases(false);
  BuildDatabaseNameIndex();
}

void BM_LoadAllDatabases(benchmark::State& state) {
  // The first call writes the files here, so writing them is never timed.
  GameFolder();
  for (auto _ : state) {
    gDataFolder = GameFolder().string() + "/";
    LoadAllDatabases(false);
    benchmark::DoNotOptimize(gVariableDatabase.types.data());
  }
  // The bytes on disk are one .dat and .project pair times three, because all three pairs are
  // identical.
  state.counters["bytes on disk"] = static_cast<double>(
      3 * (std::filesystem::file_size(GameFolder() / "BasicData/DataBase.dat") +
           std::filesystem::file_size(GameFolder() / "BasicData/DataBase.project")));
}
BENCHMARK(BM_LoadAllDatabases)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BuildDatabaseNameIndex(benchmark::State& state) {
  LoadGame();
  // Each iteration rebuilds the index from the databases loaded once before the loop.
  for (auto _ : state) BuildDatabaseNameIndex();
}
BENCHMARK(BM_BuildDatabaseNameIndex)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadCellByNumber(benchmark::State& state) {
  LoadGame();
  std::uint32_t i = 0;
  for (auto _ : state) {
    ++i;
    // At i = 13 this reads type 13, entry 91, field 26; the field number (i * 2) % 50 is always
    // even.
    benchmark::DoNotOptimize(
        gVariableDatabase.ReadDatabaseInt(i % kTypes, (i * 7) % kEntries, (i * 2) % kFields));
  }
}
BENCHMARK(BM_ReadCellByNumber);

void BM_ReadCellByName(benchmark::State& state) {
  LoadGame();
  // Names chosen before the loop: the lookup is what is measured.
  std::vector<std::string> typeNames, dataNames, fieldNames;
  // At k = 3 the names are "type11", "type11-393" and "field6". Each data name carries its own
  // type's number, so it is found in that type's data index.
  for (std::int32_t k = 0; k < 64; ++k) {
    const std::int32_t t = (k * 37) % kTypes;
    typeNames.push_back("type" + std::to_string(t));
    dataNames.push_back("type" + std::to_string(t) + "-" + std::to_string((k * 131) % kEntries));
    fieldNames.push_back("field" + std::to_string((k * 2) % kFields));
  }
  std::size_t k = 0;
  for (auto _ : state) {
    // k steps through 1 to 63 and then wraps to 0, so all 64 prepared names are used in turn.
    k = (k + 1) % typeNames.size();
    const DatabaseNameMap& types = gDatabaseTypeNameIndex[kDatabaseNumberVariable];
    // The find results are used without a check. Every lookup must succeed, which holds because
    // the names follow MakeDatabase's forms.
    const std::int32_t t = types.find(typeNames[k])->second;
    const auto& data = gDatabaseDataNameIndex[kDatabaseNumberVariable][static_cast<std::size_t>(t)];
    const auto& fields =
        gDatabaseFieldNameIndex[kDatabaseNumberVariable][static_cast<std::size_t>(t)];
    benchmark::DoNotOptimize(gVariableDatabase.ReadDatabaseInt(t, data.find(dataNames[k])->second,
                                                               fields.find(fieldNames[k])->second));
  }
}
BENCHMARK(BM_ReadCellByName);

}  // namespace
