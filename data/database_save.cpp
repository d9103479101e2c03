#include "data/database_save.h"

#include <algorithm>
#include <span>
#include <string>
#include <utility>

#include "common/paths.h"
#include "data/data_services.h"
#include "data/database_files.h"
#include "data/database_loading.h"
#include "data/database_services.h"
#include "data/database_type_reader.h"
#include "platform/files/file_layer.h"
#include "platform/system/crt_random.h"

namespace {

// The save buffer as a source for the database readers.
class SaveBufferSource {
 public:
  explicit SaveBufferSource(SaveBuffer& buffer) : buffer_(buffer) {}

  bool Int32(std::int32_t& value) { return buffer_.ReadInt32(value); }
  bool Int32s(std::span<std::int32_t> values) { return buffer_.ReadInt32s(values); }
  bool Count(std::int32_t itemSize, std::int32_t& count) {
    return Int32(count) && CheckCount(itemSize, count);
  }
  bool CheckCount(std::int32_t itemSize, std::int32_t count) {
    return buffer_.CheckCount(count, itemSize);
  }
  // Texts of old saves have their old two-byte codes upgraded before the
  // code-page conversion, which would otherwise take an old code's bytes for
  // text.
  bool Text(std::string& text) {
    return buffer_.ReadText(text, SaveTextLength::kInt32, &UpgradeDatabaseTextCodes);
  }
  bool TextOnto(std::vector<std::string>& texts) {
    return buffer_.ReadTextOnto(texts, &UpgradeDatabaseTextCodes);
  }
  std::size_t TextsOver(std::span<std::string> texts) {
    return buffer_.ReadShortTextsOver(texts, &UpgradeDatabaseTextCodes);
  }
  void Fail(std::string_view) { buffer_.Fail(); }

 private:
  SaveBuffer& buffer_;
};

// The definitions last read from the variable database's ".project" file,
// with the bytes and the form they were read from. UTF-8 files only: texts
// in a code page go through a conversion that may change between loads.
struct ProjectDefinitions {
  std::string path;
  std::vector<std::uint8_t> bytes;
  DatabaseFileForm form;
  std::vector<DatabaseTypeDefinition> definitions;
};
ProjectDefinitions gLastProject;
// The ".project" file is read at every load of a save: each read goes over
// the room of the one before.
std::vector<std::uint8_t> gProjectRoom;

// Reads the ".project" bytes into the database's (empty) definitions, or
// copies the definitions they gave last time. Either way the generator is
// left where descrambling the bytes leaves it.
void ReadProjectDefinitions(Database& database, const std::string& path,
                            const std::vector<std::uint8_t>& bytes, const DatabaseFileForm& form) {
  if (form.utf8 && gLastProject.form == form && gLastProject.path == path &&
      gLastProject.bytes == bytes) {
    // Copied over the room the definitions hold: their texts and lists are
    // assigned, not made again.
    database.definitions = gLastProject.definitions;
    if (form.projectScrambled) {
      CrtSrand(CrtStateAfter(ProjectGeneratorSeed(form), bytes.size()));
    }
    return;
  }
  database.definitions.clear();
  std::vector<std::uint8_t> kept;
  if (form.utf8) kept = bytes;
  std::string failure;
  // A damaged ".project" file keeps the definitions it gave completely; the
  // name lookups answer "×NoData" for the rest.
  (void)ReadDatabaseProjectBytes(database, std::vector<std::uint8_t>(bytes), form, failure);
  gLastProject = {};
  if (form.utf8) gLastProject = {path, std::move(kept), form, database.definitions};
}

// The room of a dropped database's types and definitions (one set), which
// the next read of a save part reads over instead of allocating afresh.
std::vector<DatabaseTypeData> gTypesRoom;
std::vector<DatabaseTypeDefinition> gDefinitionsRoom;

// A type the save lacks, in the current layout: every field of its kind,
// one entry with the defaults.
DatabaseTypeData NewSavedType() {
  DatabaseTypeData type;
  type.records.assign(1, DatabaseRecord());
  return type;
}

}  // namespace

void WriteDatabaseRecord(const DatabaseRecord& record, std::int32_t ints, std::int32_t texts,
                         SaveBuffer& buffer) {
  for (std::int32_t i = 0; i < ints; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    buffer.WriteInt32(slot < record.ints.size() ? record.ints[slot] : 0);
  }
  for (std::int32_t i = 0; i < texts; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    buffer.WriteText(slot < record.strings.size() ? std::string_view(record.strings[slot])
                                                  : std::string_view());
  }
}

void WriteDatabaseTypeData(const DatabaseTypeData& type, SaveBuffer& buffer) {
  const DatabaseSlotCounts slots = CountDatabaseSlots(type.fieldCodes);
  buffer.WriteInt32(-2);
  buffer.WriteInt32(type.dataNameMode);
  buffer.WriteInt32(static_cast<std::int32_t>(type.fieldCodes.size()));
  for (const std::int32_t code : type.fieldCodes) buffer.WriteInt32(code);
  buffer.WriteInt32(static_cast<std::int32_t>(type.records.size()));
  for (const DatabaseRecord& record : type.records) {
    WriteDatabaseRecord(record, slots.ints, slots.texts, buffer);
  }
}

bool SaveDatabase(const Database& database, SaveBuffer& buffer) {
  buffer.WriteByte(kDatabaseSaveMarker);
  buffer.WriteInt32(static_cast<std::int32_t>(database.types.size()));
  for (const DatabaseTypeData& type : database.types) WriteDatabaseTypeData(type, buffer);
  return true;
}

void SetDatabaseTypeCount(Database& database, std::int32_t n) {
  const auto count = static_cast<std::size_t>(std::max(n, 0));
  if (database.types.size() >= count) {
    database.types.resize(count);
    database.definitions.resize(count);
    return;
  }
  database.types.resize(count, NewSavedType());
  if (database.definitions.size() < count) database.definitions.resize(count);
}

void UpgradeDatabaseTypeFields(Database& database, std::int32_t t,
                               const std::vector<std::int32_t>& kinds, std::int32_t n,
                               const std::vector<std::int32_t>& defaults) {
  if (t < 0 || t >= database.GetDatabaseTypeCount() || n < 0) return;
  DatabaseTypeData& type = database.types[static_cast<std::size_t>(t)];
  const auto fields = static_cast<std::size_t>(n);
  type.fieldCodes.resize(fields, 0);
  if (t < static_cast<std::int32_t>(database.definitions.size())) {
    DatabaseTypeDefinition& definition = database.definitions[static_cast<std::size_t>(t)];
    definition.fieldNames.resize(fields);
    definition.fieldOptionTexts.resize(fields);
    definition.fieldOptionValues.resize(fields);
    definition.fieldSettingTexts.resize(fields);
    definition.fieldDefaults.resize(fields, 0);
  }
  std::int32_t nextInt = 1000;
  std::int32_t nextText = 2000;
  for (std::size_t i = 0; i < fields && i < kinds.size(); ++i) {
    if (kinds[i] == 1) type.fieldCodes[i] = nextInt++;
    if (kinds[i] == 2) type.fieldCodes[i] = nextText++;
  }
  // Each slot's default, by the field that now names it.
  const DatabaseSlotCounts slots = CountDatabaseSlots(type.fieldCodes);
  std::vector<std::int32_t> slotDefaults(static_cast<std::size_t>(slots.ints), 0);
  for (std::size_t i = 0; i < fields; ++i) {
    const std::int32_t code = type.fieldCodes[i];
    if (IsDatabaseIntCode(code) && code - 1000 < slots.ints) {
      slotDefaults[static_cast<std::size_t>(code - 1000)] = i < defaults.size() ? defaults[i] : 0;
    }
  }
  for (DatabaseRecord& record : type.records) {
    for (std::size_t slot = record.ints.size(); slot < slotDefaults.size(); ++slot) {
      record.ints.push_back(slotDefaults[slot]);
    }
    if (record.strings.size() < static_cast<std::size_t>(slots.texts)) {
      record.strings.resize(static_cast<std::size_t>(slots.texts));
    }
  }
}

bool ReadSavedDatabaseTypes(SaveBuffer& buffer, std::vector<DatabaseTypeData>& types) {
  std::uint8_t marker = 0;
  std::int32_t typeCount = 0;
  if (!buffer.ReadByte(marker) || !buffer.ReadInt32(typeCount)) return false;

  SaveBufferSource in(buffer);
  std::size_t whole = 0;
  if (in.CheckCount(8, typeCount)) {
    types.reserve(static_cast<std::size_t>(typeCount));
    for (std::int32_t t = 0; t < typeCount; ++t) {
      // A type the list holds already is read over; a new one is made
      // empty, not with a new type's field and entry: the reader sets both.
      if (whole == types.size()) types.push_back({.fieldCodes = {}, .records = {}});
      if (!database_reading::ReadDatabaseTypeData(in, types[whole])) break;
      ++whole;
    }
  }
  // A type the reader failed on is dropped, as are the list's own beyond.
  types.erase(types.begin() + static_cast<std::ptrdiff_t>(std::min(whole, types.size())),
              types.end());
  return true;
}

void KeepDatabaseRoom(Database&& dropped) {
  if (dropped.types.capacity() > gTypesRoom.capacity()) gTypesRoom = std::move(dropped.types);
  if (dropped.definitions.capacity() > gDefinitionsRoom.capacity()) {
    gDefinitionsRoom = std::move(dropped.definitions);
  }
}

bool LoadVariableDatabase(Database& database, SaveBuffer& buffer) {
  std::vector<DatabaseTypeData> types = std::exchange(gTypesRoom, {});
  const bool read = ReadSavedDatabaseTypes(buffer, types);
  // A damaged save leaves the database as it was.
  if (!read || buffer.Overrun()) {
    gTypesRoom = std::move(types);
    return read;
  }

  const std::string projectPath = gDataFolder + std::string("BasicData/CDataBase.project");
  if (!ReadWholeFileInto(projectPath, gProjectRoom)) {
    EndForMissingDatabaseFile(projectPath);
    return false;
  }
  Database loaded;
  {
    // The rest of the record is copied; its types and definitions, which
    // are replaced, are set aside meanwhile rather than copied.
    std::vector<DatabaseTypeData> keptTypes = std::move(database.types);
    std::vector<DatabaseTypeDefinition> keptDefinitions = std::move(database.definitions);
    loaded.CopyDatabase(database);
    database.types = std::move(keptTypes);
    database.definitions = std::move(keptDefinitions);
  }
  loaded.types = std::move(types);
  loaded.definitions = std::exchange(gDefinitionsRoom, {});
  ReadProjectDefinitions(loaded, projectPath, gProjectRoom, gVariableDatabaseFileForm);
  loaded.projectSeed = database.projectSeed;

  if (!loaded.types.empty()) {
    const auto projectTypes = static_cast<std::int32_t>(loaded.definitions.size());
    const std::int32_t savedTypes = loaded.GetDatabaseTypeCount();
    if (projectTypes > savedTypes) {
      SetDatabaseTypeCount(loaded, projectTypes);
      // A type the save lacks takes the current layout whole.
      for (std::int32_t k = savedTypes; k < projectTypes; ++k) {
        DatabaseTypeData& type = loaded.types[static_cast<std::size_t>(k)];
        type.fieldCodes.clear();
        type.records.assign(1, DatabaseRecord{{}, {}});
      }
    }
    for (std::int32_t k = 0; k < projectTypes; ++k) {
      if (k >= static_cast<std::int32_t>(gVariableDatabaseFieldKinds.size())) break;
      const std::vector<std::int32_t>& current =
          gVariableDatabaseFieldKinds[static_cast<std::size_t>(k)];
      const auto fields =
          static_cast<std::int32_t>(std::min<std::size_t>(current.size(), kDatabaseMaxFields));
      if (fields <= loaded.GetDatabaseFieldCount(k)) continue;
      std::vector<std::int32_t> kinds(static_cast<std::size_t>(fields));
      for (std::size_t l = 0; l < kinds.size(); ++l) kinds[l] = current[l] % 1000;
      const std::vector<std::int32_t> none;
      const std::vector<std::int32_t>& defaults =
          static_cast<std::size_t>(k) < gVariableDatabaseFieldDefaults.size()
              ? gVariableDatabaseFieldDefaults[static_cast<std::size_t>(k)]
              : none;
      UpgradeDatabaseTypeFields(loaded, k, kinds, fields, defaults);
    }
  }
  // The record replaced leaves its room for the next load.
  KeepDatabaseRoom(std::exchange(database, std::move(loaded)));
  return true;
}
