/*
 * Builds save files byte by byte. A 20-byte head comes first, followed by the start marker, the
 * title, the version, the plain parts and the end marker. Everything from byte 20 on is scrambled
 * with three seeded C-runtime streams, and the keys, check byte and format byte are then placed in
 * the head. PlainSaveBody undoes the scrambling with the keys the head holds. The rest supplies
 * two fake save parts: a byte writer for tests, plus readers and services registered through
 * SetSaveStateServices that all act on gFakeLiveGame.
 */
#include "tests/support/save_file_writer.h"

#include <any>
#include <utility>

#include "platform/system/crt_random.h"
#include "save/snapshot.h"

namespace zark::test {

namespace {

// Little-endian over `width` bytes, so 0x0102 with width 2 gives 02 01; higher bytes beyond
// `width` are dropped.
void Little(std::vector<std::uint8_t>& out, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The stored length counts the terminating zero: "ab" gives length 3 followed by a, b, 0.
void Text(std::vector<std::uint8_t>& out, const std::string& text, int width) {
  Little(out, static_cast<std::uint32_t>(text.size() + 1), width);
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

// All-zero keys leave the bytes plain. Otherwise each key seeds the C generator and XORs the bytes
// from 20 on with strides 1, 2 and 5 in turn. Because it is XOR, the same call with the same keys
// undoes itself, which PlainSaveBody relies on.
void Scramble(std::vector<std::uint8_t>& bytes, const std::array<std::uint8_t, 3>& keys) {
  if (keys == std::array<std::uint8_t, 3>{}) return;
  constexpr std::size_t kSteps[3] = {1, 2, 5};
  for (std::size_t k = 0; k < 3; ++k) {
    CrtSrand(keys[k]);
    for (std::size_t i = 20; i < bytes.size(); i += kSteps[k]) {
      bytes[i] ^= static_cast<std::uint8_t>(CrtRand() >> 12);
    }
  }
}

// The fake parts' readers, over the save buffer as every part reads.
bool ReadVariables(FakeVariables& into, SaveBuffer& buffer) {
  // Reads into a local so that a failure part way through leaves `into` unchanged; a repeated id
  // keeps its last value.
  FakeVariables read;
  std::int32_t count = 0;
  if (!buffer.ReadCount(count, 8)) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t id = 0, value = 0;
    if (!buffer.ReadInt32(id) || !buffer.ReadInt32(value)) return false;
    read.ints[id] = value;
  }
  if (!buffer.ReadCount(count, 8)) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t id = 0;
    std::string text;
    if (!buffer.ReadInt32(id) || !buffer.ReadText(text)) return false;
    read.texts[id] = std::move(text);
  }
  into = std::move(read);
  return true;
}

bool ReadNote(FakeNote& into, SaveBuffer& buffer) {
  // Before version 111 the note's length is int16, matching the width WriteFakeParts uses.
  const SaveTextLength length =
      buffer.DataVersion() < 111 ? SaveTextLength::kInt16 : SaveTextLength::kInt32;
  return buffer.ReadText(into.text, length);
}

FakeVariables FreshVariables() {
  FakeVariables fresh;
  fresh.ints[2000000] = 7;
  return fresh;
}

}  // namespace

std::vector<std::uint8_t> WriteSaveFileBytes(const SaveFileSpec& spec) {
  // The first 20 bytes are the head, filled here and partly overwritten below; the sum and the
  // scrambling cover only byte 20 on.
  std::vector<std::uint8_t> file(20, 0xEE);
  file.push_back(spec.startMarker);
  Text(file, spec.title, 2);
  Little(file, static_cast<std::uint16_t>(spec.version), 2);
  file.insert(file.end(), spec.parts.begin(), spec.parts.end());
  if (spec.withEndMarker) file.push_back(spec.endMarker);
  std::uint8_t sum = 0;
  // A byte sum that wraps mod 256, taken before the trailing bytes and the tampering so that
  // neither is reflected in it.
  for (std::size_t i = 20; i < file.size(); ++i) sum = static_cast<std::uint8_t>(sum + file[i]);
  file.resize(file.size() + spec.trailing, spec.trailingByte);
  // Flips the low bit of the byte just before the end marker (when there is one); since this
  // happens after the sum, the check byte no longer matches.
  if (spec.tampered) file[file.size() - 2 - spec.trailing] ^= 0x01;
  // Scrambling runs before the head is filled and skips the head, so the keys stay readable for
  // PlainSaveBody.
  Scramble(file, spec.keys);
  file[0] = spec.keys[0];
  file[3] = spec.keys[1];
  file[9] = spec.keys[2];
  // With all-zero keys the check byte is 0 instead of the sum.
  file[2] = spec.keys == std::array<std::uint8_t, 3>{} ? 0 : sum;
  file[6] = spec.utf8 ? 0x55 : 0x00;
  file[8] = 0;
  return file;
}

std::vector<std::uint8_t> PlainSaveBody(std::vector<std::uint8_t> file) {
  // Anything shorter than the head gives an empty body; the keys are read from the same head
  // positions WriteSaveFileBytes uses.
  if (file.size() < 20) return {};
  Scramble(file, {file[0], file[3], file[9]});
  return {file.begin() + 20, file.end()};
}

// Follows the order ReadVariables and ReadNote read: each map's count, then its id and value pairs
// in ascending id order, then the note with a length width chosen by version.
std::vector<std::uint8_t> WriteFakeParts(const FakeVariables& variables, const FakeNote& note,
                                         std::int16_t version) {
  std::vector<std::uint8_t> out;
  Little(out, static_cast<std::uint32_t>(variables.ints.size()), 4);
  for (const auto& [id, value] : variables.ints) {
    Little(out, static_cast<std::uint32_t>(id), 4);
    Little(out, static_cast<std::uint32_t>(value), 4);
  }
  Little(out, static_cast<std::uint32_t>(variables.texts.size()), 4);
  for (const auto& [id, text] : variables.texts) {
    Little(out, static_cast<std::uint32_t>(id), 4);
    Text(out, text, 4);
  }
  Text(out, note.text, version < 111 ? 2 : 4);
  return out;
}

// The services treat snapshot.parts at index 0 as the variables record, so the registration order
// below is relied on.
void InstallFakeSaveParts() {
  SaveStateServices services;
  SavePart variables;
  variables.makeFresh = [] { return std::any(FreshVariables()); };
  variables.copyLive = [] { return std::any(gFakeLiveGame.variables); };
  variables.write = [](const std::any& record, SaveBuffer& buffer) {
    const auto& v = std::any_cast<const FakeVariables&>(record);
    buffer.WriteInt32(static_cast<std::int32_t>(v.ints.size()));
    for (const auto& [id, value] : v.ints) {
      buffer.WriteInt32(id);
      buffer.WriteInt32(value);
    }
    buffer.WriteInt32(static_cast<std::int32_t>(v.texts.size()));
    for (const auto& [id, text] : v.texts) {
      buffer.WriteInt32(id);
      buffer.WriteText(text);
    }
  };
  // The read form is ignored, and both forms read the same bytes.
  variables.read = [](std::any& record, SaveBuffer& buffer, SaveReadForm) {
    return ReadVariables(std::any_cast<FakeVariables&>(record), buffer);
  };
  variables.readLive = [](SaveBuffer& buffer) {
    return ReadVariables(gFakeLiveGame.variables, buffer);
  };
  SavePart note;
  note.makeFresh = [] { return std::any(FakeNote{"new game"}); };
  note.copyLive = [] { return std::any(gFakeLiveGame.note); };
  note.write = [](const std::any& record, SaveBuffer& buffer) {
    buffer.WriteText(std::any_cast<const FakeNote&>(record).text);
  };
  note.read = [](std::any& record, SaveBuffer& buffer, SaveReadForm) {
    return ReadNote(std::any_cast<FakeNote&>(record), buffer);
  };
  note.readLive = [](SaveBuffer& buffer) { return ReadNote(gFakeLiveGame.note, buffer); };
  services.parts = {variables, note};

  // beginApply resets the live records to a fresh game and counts the call; endApply counts as
  // well and reports failure while refuseApply is set.
  services.beginApply = [] {
    ++gFakeLiveGame.applyBegun;
    gFakeLiveGame.variables = FreshVariables();
    gFakeLiveGame.note = FakeNote{"new game"};
  };
  services.endApply = [] {
    ++gFakeLiveGame.applyEnded;
    return !gFakeLiveGame.refuseApply;
  };
  services.startReplay = [](const GameSnapshot& snapshot) {
    ++gFakeLiveGame.replays;
    gFakeLiveGame.replayed = std::any_cast<const FakeVariables&>(snapshot.parts.at(0));
  };
  services.setSaveSlot = [](int slot) { gFakeLiveGame.saveSlot = slot; };
  // A missing id reads as 0 or empty text without adding an entry, while the assign services add
  // or replace entries.
  services.readVariable = [](GameSnapshot& snapshot, std::int32_t id) {
    const auto& v = std::any_cast<const FakeVariables&>(snapshot.parts.at(0));
    const auto found = v.ints.find(id);
    return found == v.ints.end() ? 0 : found->second;
  };
  services.readString = [](GameSnapshot& snapshot, std::int32_t id) {
    const auto& v = std::any_cast<const FakeVariables&>(snapshot.parts.at(0));
    const auto found = v.texts.find(id);
    return found == v.texts.end() ? std::string() : found->second;
  };
  services.assignVariable = [](GameSnapshot& snapshot, std::int32_t id, std::int32_t value) {
    std::any_cast<FakeVariables&>(snapshot.parts.at(0)).ints[id] = value;
  };
  services.assignString = [](GameSnapshot& snapshot, std::int32_t id, const std::string& text) {
    std::any_cast<FakeVariables&>(snapshot.parts.at(0)).texts[id] = text;
  };
  SetSaveStateServices(std::move(services));
}

}  // namespace zark::test
