/*
 * Builds the per-map settings database type in two forms from one list of maps. One is the on-disk
 * contents form, with placeholder field names, defaults and settings; the other is the loaded
 * record form. Both use kFieldCodes and EntryOf, so each map's four ints and four texts land in
 * the same order in either form.
 */
#include "tests/support/map_settings_writer.h"

namespace zark::test {

namespace {

const std::vector<std::int32_t> kFieldCodes = {2000, 1000, 1001, 1002, 1003, 2001, 2002, 2003};

DatabaseEntryContents EntryOf(const MapSettingsEntry& map) {
  DatabaseEntryContents entry;
  entry.ints = {map.music, map.sound, map.loop, map.panorama};
  entry.texts = {map.file, map.musicFile, map.soundFile, map.panoramaText};
  return entry;
}

}  // namespace

DatabaseTypeContents MakeMapSettingsType(const std::vector<MapSettingsEntry>& maps) {
  DatabaseTypeContents type;
  type.name = "maps";
  type.fieldCodes = kFieldCodes;
  // Each field gets a placeholder name, a zero default, an empty setting text and empty option
  // lists. This keeps every per-field vector as long as the field code list.
  for (std::size_t f = 0; f < kFieldCodes.size(); ++f) {
    type.fieldNames.push_back("field" + std::to_string(f));
    type.defaults.push_back(0);
    type.settingTexts.push_back("");
    type.optionTexts.push_back({});
    type.optionValues.push_back({});
  }
  type.settingBytes.assign(kFieldCodes.size(), 0);
  // Data names follow the order of the entries: map0, map1, and so on.
  for (std::size_t m = 0; m < maps.size(); ++m) {
    type.entries.push_back(EntryOf(maps[m]));
    type.dataNames.push_back("map" + std::to_string(m));
  }
  return type;
}

DatabaseTypeData MakeMapSettingsData(const std::vector<MapSettingsEntry>& maps) {
  DatabaseTypeData type;
  type.fieldCodes = kFieldCodes;
  // Clearing the records leaves only the given maps, whatever a default DatabaseTypeData holds.
  type.records.clear();
  for (const MapSettingsEntry& map : maps) {
    const DatabaseEntryContents entry = EntryOf(map);
    DatabaseRecord record;
    record.ints = entry.ints;
    record.strings = entry.texts;
    type.records.push_back(std::move(record));
  }
  return type;
}

}  // namespace zark::test
