// The readers of a database's ".dat" and ".project" files.
#include "data/database_files.h"

#include <utility>

#include "data/data_file_cursor.h"
#include "data/database_source.h"
#include "data/database_type_reader.h"
#include "platform/system/crt_random.h"
#include "platform/text/format.h"

namespace {

// Smallest ".dat" type block: the first value and the data count.
constexpr std::int32_t kMinTypeBlockSize = 8;
// Smallest ".project" type block: name, two counts, memo.
constexpr std::int32_t kMinDefinitionSize = 16;

// The same three bytes are accepted at the start and at the end of a ".dat" file, and the two need
// not match.
bool IsFormatByte(std::int32_t value) {
  return value == kDatabaseFormatOld || value == kDatabaseFormatC1 || value == kDatabaseFormatC2;
}

DatabaseDatResult Damaged(DatabaseDatResult result, const DataFileCursor& cursor) {
  result.status = DatabaseDatStatus::kDamaged;
  result.failure = cursor.FailureText();
  return result;
}

// A list of `count` texts (count read already).
bool ReadTexts(DatabaseCursorSource& in, std::int32_t count, std::vector<std::string>& texts) {
  // Every text starts empty, so a read that fails part way leaves the rest empty.
  texts.resize(static_cast<std::size_t>(count));
  for (std::string& text : texts) {
    if (!in.Text(text)) return false;
  }
  return true;
}

// A count of at most `limit` items of at least `itemSize` bytes.
bool ReadLimitedCount(DatabaseCursorSource& in, std::int32_t itemSize, std::int32_t limit,
                      std::int32_t& count) {
  // After the cursor's own count check, a count above the limit fails the cursor with a message.
  if (!in.Count(itemSize, count)) return false;
  if (count > limit) {
    in.Fail(FormatText("a list of %d entries where at most %d may stand", {count, limit}));
    return false;
  }
  return true;
}

bool ReadDefinition(DatabaseCursorSource& in, DatabaseTypeDefinition& definition,
                    std::int32_t format) {
  std::int32_t fieldCount = 0;
  std::int32_t dataCount = 0;
  if (!in.Text(definition.name) || !in.Count(4, fieldCount) ||
      !ReadTexts(in, fieldCount, definition.fieldNames) || !in.Count(4, dataCount) ||
      !ReadTexts(in, dataCount, definition.dataNames) || !in.Text(definition.memo)) {
    return false;
  }
  // One slot per read field in each of these four lists, reset to empty or 0. The old format stops
  // with them so, keeping the default setting bytes.
  const auto fields = static_cast<std::size_t>(fieldCount);
  definition.fieldSettingTexts.assign(fields, std::string());
  definition.fieldOptionTexts.assign(fields, {});
  definition.fieldOptionValues.assign(fields, {});
  definition.fieldDefaults.assign(fields, 0);
  if (format == kDatabaseFormatOld) return true;

  std::int32_t count = 0;
  // fieldSettingBytes keeps its fixed 100 bytes. Only the first count are read; the rest keep
  // their earlier values (0 in a new definition).
  if (!ReadLimitedCount(in, 1, kDatabaseMaxFields, count)) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    if (!in.Byte(definition.fieldSettingBytes[static_cast<std::size_t>(i)])) return false;
  }
  // Each later list may be shorter than the field count, and fields past it keep the empty text,
  // empty lists or 0 default set above. The fieldCount limit keeps every index inside the lists
  // sized above.
  if (!ReadLimitedCount(in, 4, fieldCount, count)) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    if (!in.Text(definition.fieldSettingTexts[static_cast<std::size_t>(i)])) return false;
  }
  if (!ReadLimitedCount(in, 4, fieldCount, count)) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t texts = 0;
    if (!in.Count(4, texts) ||
        !ReadTexts(in, texts, definition.fieldOptionTexts[static_cast<std::size_t>(i)])) {
      return false;
    }
  }
  if (!ReadLimitedCount(in, 4, fieldCount, count)) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t values = 0;
    if (!in.Count(4, values)) return false;
    std::vector<std::int32_t>& list = definition.fieldOptionValues[static_cast<std::size_t>(i)];
    list.assign(static_cast<std::size_t>(values), 0);
    for (std::int32_t& value : list) {
      if (!in.Int32(value)) return false;
    }
  }
  if (!ReadLimitedCount(in, 4, fieldCount, count)) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    if (!in.Int32(definition.fieldDefaults[static_cast<std::size_t>(i)])) return false;
  }
  return true;
}

}  // namespace

DatabaseDatResult ReadDatabaseDatBytes(Database& database, std::vector<std::uint8_t> bytes,
                                       std::string_view path) {
  DatabaseDatResult result;
  DataFileCursor cursor(std::move(bytes));
  DataFileHeader header;
  if (!cursor.ReadHeader(DataFileLayout::kCommon, 'M', path, header)) {
    return Damaged(result, cursor);
  }
  // In a protected file the seed is the first byte of the protected block, or 0 when the block is
  // empty.
  if (header.form == DataFileForm::kProtected) {
    result.form.projectScrambled = true;
    result.form.projectSeed =
        header.protectedSize > 0 ? cursor.ByteAt(header.protectedStart) : std::uint8_t{0};
  }
  result.form.utf8 = header.utf8;
  // From here on, a failure before the format byte is accepted leaves gDatabaseFormat at 0xC0. A
  // header failure returns earlier and leaves it untouched.
  gDatabaseFormat = kDatabaseFormatOld;

  const std::uint8_t format = cursor.ReadByte();
  if (cursor.Failed()) return Damaged(result, cursor);
  if (!IsFormatByte(format)) {
    result.status = DatabaseDatStatus::kBadFormatByte;
    result.failure = FormatText("format byte 0x%02X", {format});
    return result;
  }
  gDatabaseFormat = format;
  result.form.format = format;

  DatabaseCursorSource in(cursor, header.utf8);
  std::int32_t typeCount = 0;
  if (!in.Count(kMinTypeBlockSize, typeCount)) return Damaged(result, cursor);
  database.types.reserve(static_cast<std::size_t>(typeCount));
  for (std::int32_t t = 0; t < typeCount; ++t) {
    DatabaseTypeData type;
    // Types read before a failure stay in database.types.
    if (!database_reading::ReadDatabaseTypeData(in, type)) return Damaged(result, cursor);
    database.types.push_back(std::move(type));
  }
  // The end byte is checked only against the accepted set, not against the format byte at the
  // start.
  const std::uint8_t endByte = cursor.ReadByte();
  if (cursor.Failed()) return Damaged(result, cursor);
  if (!IsFormatByte(endByte)) {
    result.status = DatabaseDatStatus::kDamaged;
    result.failure = FormatText("end byte 0x%02X", {endByte});
    return result;
  }
  // The checksum is checked last, so when it fails every type read stays in the database.
  if (!cursor.VerifyChecksum(header, path)) {
    result.status = DatabaseDatStatus::kChecksumFailed;
    result.failure = "the checksum does not match";
    return result;
  }
  return result;
}

// Example: projectSeed 0x80 widens to -128, giving 0xFFFFFF80.
std::uint32_t ProjectGeneratorSeed(const DatabaseFileForm& form) {
  // The byte read as signed and widened: 255 seeds -1.
  return static_cast<std::uint32_t>(
      static_cast<std::int32_t>(static_cast<std::int8_t>(form.projectSeed)));
}

bool ReadDatabaseProjectBytes(Database& database, std::vector<std::uint8_t> bytes,
                              const DatabaseFileForm& form, std::string& failure) {
  // Seeds the generator, then XORs each byte with the low 8 bits of successive CrtRand results, so
  // the same seed reproduces the same stream. This also changes the generator's state for later
  // CrtRand callers.
  if (form.projectScrambled) {
    CrtSrand(ProjectGeneratorSeed(form));
    for (std::uint8_t& byte : bytes) byte ^= static_cast<std::uint8_t>(CrtRand());
  }
  DataFileCursor cursor(std::move(bytes));
  DatabaseCursorSource in(cursor, form.utf8);
  std::int32_t typeCount = 0;
  // A failed count reads no definitions. A definition that fails stops the loop and keeps the ones
  // before it.
  if (in.Count(kMinDefinitionSize, typeCount)) {
    database.definitions.reserve(static_cast<std::size_t>(typeCount));
    for (std::int32_t t = 0; t < typeCount; ++t) {
      DatabaseTypeDefinition definition;
      if (!ReadDefinition(in, definition, form.format)) break;
      database.definitions.push_back(std::move(definition));
    }
  }
  // Success depends only on whether the cursor failed, not on how many definitions were read.
  if (!cursor.Failed()) {
    // Records the seed only for a scrambled file; otherwise 0.
    database.projectSeed = form.projectScrambled ? form.projectSeed : std::uint8_t{0};
    return true;
  }
  failure = cursor.FailureText();
  return false;
}
