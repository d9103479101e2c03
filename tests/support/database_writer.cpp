/*
 * Builds the bytes of a database's ".dat" and ".project" files and of the variable database's save
 * part from plain contents, and makes up such contents for tests. MakeDatabase and
 * MakeDatabaseType fill the contents. WriteDatabaseDat and WriteDatabaseSavePart both write each
 * type through WriteTypeBlock, which holds the markers, field codes and entries.
 * WriteDatabaseProject writes the names, memo and settings side. The header's utf8 flag decides
 * whether texts stay UTF-8 or go to the game locale's code page, so the ".dat" and ".project"
 * writers must get the same header to agree on encoding and protection.
 */
#include "tests/support/database_writer.h"

#include <utility>

#include "common/text_encoding.h"
#include "platform/system/crt_random.h"

namespace zark::test {

namespace {

// The ByteWriter frames the text; only the encoding is chosen here.
void WriteText(ByteWriter& out, std::string_view text, bool utf8) {
  out.Text(utf8 ? std::string(text) : Utf8ToCodePage(text, GameLocale()));
}

void WriteTypeBlock(ByteWriter& out, const DatabaseTypeContents& type, bool utf8) {
  // A negative marker is written first, and -2 or lower also writes the data-name mode. A marker
  // of 0 or above writes nothing, so the field count leads the block.
  if (type.marker < 0) {
    out.Int32(type.marker);
    if (type.marker <= -2) out.Int32(type.dataNameMode);
  }
  out.Int32(static_cast<std::int32_t>(type.fieldCodes.size()));
  for (const std::int32_t code : type.fieldCodes) out.Int32(code);
  out.Int32(static_cast<std::int32_t>(type.entries.size()));
  // Each entry is written as all of its integers and then all of its texts, with no count of its
  // own. Nothing here checks that these lists match the split between integer and text field
  // codes.
  for (const DatabaseEntryContents& entry : type.entries) {
    for (const std::int32_t value : entry.ints) out.Int32(value);
    for (const std::string& text : entry.texts) WriteText(out, text, utf8);
  }
}

// The count, then each text in the chosen encoding.
void WriteTexts(ByteWriter& out, const std::vector<std::string>& texts, bool utf8) {
  out.Int32(static_cast<std::int32_t>(texts.size()));
  for (const std::string& text : texts) WriteText(out, text, utf8);
}

}  // namespace

DatabaseTypeContents MakeDatabaseType(std::string_view name, std::int32_t fields,
                                      std::int32_t entries) {
  DatabaseTypeContents type;
  type.name = std::string(name);
  type.memo = "memo of " + type.name;
  std::int32_t ints = 0;
  std::int32_t texts = 0;
  // Even field indexes are integer fields with codes from 1000 and odd ones are text fields with
  // codes from 2000. For fields = 3 the codes are 1000, 2000, 1001, so ints = 2 and texts = 1, and
  // the defaults are 0, 0, 14.
  for (std::int32_t f = 0; f < fields; ++f) {
    const bool integer = f % 2 == 0;
    type.fieldCodes.push_back(integer ? 1000 + ints++ : 2000 + texts++);
    type.fieldNames.push_back("f" + std::to_string(f));
    type.defaults.push_back(integer ? f * 7 : 0);
    type.settingTexts.push_back("s" + std::to_string(f));
    type.optionTexts.push_back({"o" + std::to_string(f)});
    type.optionValues.push_back({f, -f});
  }
  // One setting byte per field, each set to 1.
  type.settingBytes.assign(static_cast<std::size_t>(fields), 1);
  for (std::int32_t e = 0; e < entries; ++e) {
    DatabaseEntryContents entry;
    // Entry e holds `ints` integers and `texts` texts from the counts above. For e = 2, ints = 2
    // and texts = 1, it holds 200 and 201 and the text "e2t0", and its data name is "<name>-2".
    for (std::int32_t i = 0; i < ints; ++i) entry.ints.push_back(e * 100 + i);
    for (std::int32_t i = 0; i < texts; ++i) {
      entry.texts.push_back("e" + std::to_string(e) + "t" + std::to_string(i));
    }
    type.entries.push_back(std::move(entry));
    type.dataNames.push_back(type.name + "-" + std::to_string(e));
  }
  return type;
}

DatabaseContents MakeDatabase(std::int32_t types, std::int32_t fields, std::int32_t entries) {
  DatabaseContents contents;
  for (std::int32_t t = 0; t < types; ++t) {
    contents.types.push_back(MakeDatabaseType("type" + std::to_string(t), fields, entries));
  }
  return contents;
}

DataFileHeaderOptions DatabaseDatHeader(DataFileForm form, bool utf8,
                                        std::vector<std::uint8_t> protectedData) {
  DataFileHeaderOptions header;
  header.layout = DataFileLayout::kCommon;
  header.kindLetter = 'M';
  header.form = form;
  header.utf8 = utf8;
  header.protectedData = std::move(protectedData);
  return header;
}

std::vector<std::uint8_t> WriteDatabaseDat(const DatabaseContents& contents,
                                           const DataFileHeaderOptions& header) {
  ByteWriter body;
  // The body is the format byte, the type count, the type blocks and the end byte. WriteDataFile
  // then wraps it in the header's framing.
  body.Byte(contents.formatByte);
  body.Int32(static_cast<std::int32_t>(contents.types.size()));
  for (const DatabaseTypeContents& type : contents.types) WriteTypeBlock(body, type, header.utf8);
  body.Byte(contents.endByte);
  return WriteDataFile(header, body.Data());
}

std::vector<std::uint8_t> WriteDatabaseProject(const DatabaseContents& contents,
                                               const DataFileHeaderOptions& header) {
  const bool utf8 = header.utf8;
  ByteWriter out;
  out.Int32(static_cast<std::int32_t>(contents.types.size()));
  for (const DatabaseTypeContents& type : contents.types) {
    WriteText(out, type.name, utf8);
    WriteTexts(out, type.fieldNames, utf8);
    WriteTexts(out, type.dataNames, utf8);
    WriteText(out, type.memo, utf8);
    // With format byte 0xC0 a type carries only its name, field names, data names and memo, so the
    // settings, options and defaults are not written.
    if (contents.formatByte == 0xC0) continue;
    out.Int32(static_cast<std::int32_t>(type.settingBytes.size()));
    out.Bytes(type.settingBytes);
    WriteTexts(out, type.settingTexts, utf8);
    out.Int32(static_cast<std::int32_t>(type.optionTexts.size()));
    for (const std::vector<std::string>& texts : type.optionTexts) WriteTexts(out, texts, utf8);
    out.Int32(static_cast<std::int32_t>(type.optionValues.size()));
    for (const std::vector<std::int32_t>& values : type.optionValues) {
      out.Int32(static_cast<std::int32_t>(values.size()));
      for (const std::int32_t value : values) out.Int32(value);
    }
    out.Int32(static_cast<std::int32_t>(type.defaults.size()));
    for (const std::int32_t value : type.defaults) out.Int32(value);
  }
  std::vector<std::uint8_t> bytes = std::move(out.Data());
  if (header.form == DataFileForm::kProtected) {
    // The seed is the first protected byte, or 0 when the protected data is empty.
    const std::uint8_t seed = header.protectedData.empty() ? 0 : header.protectedData[0];
    // Going through int8_t makes bytes 0x80 to 0xFF negative before the conversion to unsigned.
    // For example, 0xFF becomes -1 and then UINT_MAX.
    CrtSrand(static_cast<unsigned>(static_cast<std::int32_t>(static_cast<std::int8_t>(seed))));
    // Each byte is XORed with the low 8 bits of the next CrtRand value. The same seed and the same
    // pass restore the bytes.
    for (std::uint8_t& byte : bytes) byte ^= static_cast<std::uint8_t>(CrtRand());
  }
  return bytes;
}

void WriteDatabaseFiles(const TempDir& dir, std::string_view folder, std::string_view baseName,
                        const DatabaseContents& contents, const DataFileHeaderOptions& header) {
  // `folder` is "" or ends in "/". For example, "g/" and "BasicData/SysDataBase" give
  // "g/Data/BasicData/SysDataBase".
  const std::string base = std::string(folder) + "Data/" + std::string(baseName);
  dir.Write(base + ".dat", AsText(WriteDatabaseDat(contents, header)));
  dir.Write(base + ".project", AsText(WriteDatabaseProject(contents, header)));
}

std::vector<std::uint8_t> WriteDatabaseSavePart(const DatabaseContents& contents, bool utf8) {
  ByteWriter out;
  // The save part is marker 111, the type count and the blocks. Unlike the ".dat" body it has no
  // end byte and no file header.
  out.Byte(111);
  out.Int32(static_cast<std::int32_t>(contents.types.size()));
  for (const DatabaseTypeContents& type : contents.types) WriteTypeBlock(out, type, utf8);
  return std::move(out.Data());
}

// For each type, the record count followed by every record's integers in order. Two types with one
// record {0, 1} each give 1, 0, 1, 1, 0, 1.
std::vector<std::int32_t> DatabaseInts(const Database& db) {
  std::vector<std::int32_t> out;
  for (const DatabaseTypeData& type : db.types) {
    out.push_back(static_cast<std::int32_t>(type.records.size()));
    for (const DatabaseRecord& record : type.records) {
      out.insert(out.end(), record.ints.begin(), record.ints.end());
    }
  }
  return out;
}

}  // namespace zark::test
