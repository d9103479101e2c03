/*
 * Builds a sound-list database type in two forms from one entry list: the stored contents with
 * field names and empty settings, and the loaded records with ten blank spares after the given
 * entries. Both forms use the same four field codes, with the file's code first.
 */
#include "tests/support/sound_list_writer.h"

namespace zark::test {

namespace {

const std::vector<std::int32_t> kFieldCodes = {2000, 1000, 1001, 1002};
constexpr int kSpareEntries = 10;

}  // namespace

DatabaseTypeContents MakeSoundListType(const std::vector<SoundListEntry>& entries) {
  DatabaseTypeContents type;
  type.name = "sounds";
  type.fieldCodes = kFieldCodes;
  type.fieldNames = {"file", "volume", "speed", "start"};
  type.defaults = {0, 0, 0, 0};
  type.settingBytes.assign(kFieldCodes.size(), 0);
  type.settingTexts.assign(kFieldCodes.size(), "");
  type.optionTexts.assign(kFieldCodes.size(), {});
  type.optionValues.assign(kFieldCodes.size(), {});
  for (const SoundListEntry& e : entries) {
    // The three numbers go in the int part and the file in the text part, and each entry is also
    // named by its file.
    type.entries.push_back({{e.volume, e.speed, e.start}, {e.file}});
    type.dataNames.push_back(e.file);
  }
  return type;
}

DatabaseTypeData MakeSoundListData(const std::vector<SoundListEntry>& entries) {
  DatabaseTypeData type;
  type.fieldCodes = kFieldCodes;
  type.records.clear();
  for (const SoundListEntry& e : entries) {
    DatabaseRecord record;
    record.ints = {e.volume, e.speed, e.start};
    record.strings = {e.file};
    type.records.push_back(record);
  }
  // The spares are appended even for an empty list, which then gives ten records.
  for (int i = 0; i < kSpareEntries; ++i) {
    DatabaseRecord record;
    record.ints = {0, 0, 0};
    record.strings = {""};
    type.records.push_back(record);
  }
  return type;
}

}  // namespace zark::test
