#include "save/save_file.h"

#include <algorithm>
#include <ctime>
#include <span>
#include <utility>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "common/paths.h"
#include "common/replay.h"
#include "common/string_utils.h"
#include "data/basic_info.h"
#include "data/damaged_data_file.h"
#include "data/data_file_scrambling.h"
#include "platform/files/file_layer.h"
#include "platform/files/file_replace.h"
#include "platform/files/files.h"
#include "platform/system/crt_random.h"
#include "platform/text/format.h"
#include "save/save_manager.h"
#include "save/snapshot.h"

namespace {

std::optional<std::uint32_t> gSeedForTests;
std::optional<std::array<std::uint8_t, 3>> gKeysForTests;

constexpr auto& kKeyOffsets = kSaveFileKeyOffsets;
constexpr std::size_t kCheckByteOffset = kSaveFileCheckByteOffset;
constexpr std::size_t kFormatOffset = kSaveFileFormatOffset;
constexpr std::size_t kZeroOffset = 8;

void WriteBody(SaveBuffer& buffer, GameSnapshot& snapshot) {
  buffer.Skip(kSaveFileHeaderSize);
  buffer.WriteByte(kSaveFileMarker);
  WriteSaveHeader(buffer);
  SerializeSnapshot(snapshot, buffer);
  buffer.WriteByte(kSaveFileMarker);
}

std::array<std::uint8_t, 3> DrawKeys() {
  CrtSrand(gSeedForTests.value_or(static_cast<std::uint32_t>(std::time(nullptr))));
  std::array<std::uint8_t, 3> keys{};
  for (std::uint8_t& key : keys) key = static_cast<std::uint8_t>(CrtRand() >> 4);
  if (keys == std::array<std::uint8_t, 3>{}) {
    for (std::uint8_t& key : keys) key = static_cast<std::uint8_t>(CrtRand() >> 4);
  }
  if (gKeysForTests) keys = *gKeysForTests;
  return keys;
}

// Damage of a file that looked like a save (a wrong marker, a part that does
// not read, too much after the end): the snapshot goes back to fresh records
// and the file is set aside, never deleted.
bool Damaged(const std::string& path, bool withPath) {
  (void)gSaveManager.FreshSnapshotFor(path);
  (void)RenameDamagedFile(path);
  // Set aside or not (a folder that cannot be written keeps it), the slot
  // reads as missing until the next load asked for: a load menu that reads
  // it every frame would report it every frame.
  gSaveManager.fileMissing[path] = true;
  ReportDamagedSave(withPath ? path : std::string());
  return false;
}

// A file the header refuses is renamed aside under the suffix; the report
// names the new name (or the old one when the rename failed).
std::string RenameRefused(const std::string& path) {
  std::string renamed = RenameDamagedFile(path, ".anotherGame");
  gSaveManager.fileMissing[path] = true;  // as for a damaged slot
  return renamed.empty() ? path : renamed;
}

// The live game takes the snapshot that was read: the owners of the parts
// replace their live records and read the same bytes again.
bool ApplyReadState(SaveBuffer& buffer, std::int32_t bodyStart, int slot) {
  const SaveStateServices& services = CurrentSaveStateServices();
  gCurrentInterpreter = nullptr;
  if (services.beginApply) services.beginApply();
  buffer.Seek(bodyStart);
  (void)ReadLiveParts(buffer);
  if (services.endApply && !services.endApply()) {
    // The report must show, so the stop is lifted for it; then the game ends.
    gStopInterpreters = 0;
    gSceneNumber = 1;
    ReportError(
        TranslateTextUtf8(u"マップならびに可変DB情報が保存されていないセーブデータをロードし"
                          u"ました、ゲームを終了します"),
        ProcessingLocationText(), "", true);
    gSceneNumber = -1;
    gStopInterpreters = 1;
    return false;
  }
  if (services.setSaveSlot) services.setSaveSlot(slot);
  gSaveManager.Clear();
  return true;
}

// Gives a load's file room back for the next read, however the load ends.
struct KeepRoomOnReturn {
  explicit KeepRoomOnReturn(SaveBuffer& read) : buffer(read) {}
  KeepRoomOnReturn(const KeepRoomOnReturn&) = delete;
  KeepRoomOnReturn& operator=(const KeepRoomOnReturn&) = delete;
  ~KeepRoomOnReturn() {
    std::vector<std::uint8_t> room = buffer.TakeData();
    KeepReadRoom(room);
  }
  SaveBuffer& buffer;
};

}  // namespace

void ReportSaveNotWritten(const std::string& path) {
  ReportError(TranslateTextUtf8(u"エラー：セーブデータが保存できませんでした、ファイルのアクセス"
                                u"権限を確認してください"),
              path, ProcessingLocationText(), false);
}

void ReportDamagedSave(const std::string& pathLine) {
  ReportError(TranslateTextUtf8(u"セーブデータが破損しています、.brokenファイルに置き換えました"),
              pathLine, "", true);
}

void SetSaveFileSeedForTests(std::optional<std::uint32_t> seed) { gSeedForTests = seed; }

void SetSaveFileKeysForTests(std::optional<std::array<std::uint8_t, 3>> keys) {
  gKeysForTests = keys;
}

std::uint8_t OpenedSaveFile::SumToPosition() const {
  const std::uint8_t trailing = DataChecksum(buffer.Data().subspan(
      static_cast<std::size_t>(buffer.Position()), static_cast<std::size_t>(buffer.Remaining())));
  return static_cast<std::uint8_t>(bodySum - trailing);
}

OpenedSaveFile OpenSaveFileBytes(std::vector<std::uint8_t> bytes) {
  OpenedSaveFile opened;
  for (std::size_t k = 0; k < opened.keys.size(); ++k) opened.keys[k] = bytes[kKeyOffsets[k]];
  opened.check = bytes[kCheckByteOffset];
  opened.format = bytes[kFormatOffset];
  opened.buffer.BeginRead(std::move(bytes), opened.Utf8(), kSaveFileVersion);
  const std::span<std::uint8_t> body = opened.buffer.MutableData().subspan(
      std::min<std::size_t>(kSaveFileHeaderSize, opened.buffer.MutableData().size()));
  opened.bodySum = DescrambleAndSum(body, opened.keys);
  opened.buffer.Seek(kSaveFileHeaderSize);
  return opened;
}

std::string SaveFilePath(int slot, const std::string& name) {
  if (slot == 0) return ProgramFolder() + name;
  return ProgramFolder() + FormatText("%s%.2i.sav", {name, slot});
}

void WriteSaveHeader(SaveBuffer& buffer) {
  buffer.WriteText(gBasicInfo.texts[kTextGameTitle], SaveTextLength::kInt16);
  buffer.SetDataVersion(kSaveFileVersion);
  buffer.WriteInt16(kSaveFileVersion);
}

SaveFileVerdict JudgeSaveFileSize(std::size_t size) {
  return size <= static_cast<std::size_t>(kSaveFileHeaderSize) ? SaveFileVerdict::kTooShort
                                                               : SaveFileVerdict::kSound;
}

SaveFileVerdict JudgeSaveStartMarker(SaveBuffer& buffer) {
  std::uint8_t marker = 0;
  if (!buffer.ReadByte(marker)) return SaveFileVerdict::kTooShort;
  return marker == kSaveFileMarker ? SaveFileVerdict::kSound : SaveFileVerdict::kStartMarker;
}

SaveFileVerdict JudgeSaveHeader(SaveBuffer& buffer, std::string_view gameTitle,
                                SaveFileHeader& header) {
  if (!buffer.ReadText(header.title, SaveTextLength::kInt16) || !buffer.ReadInt16(header.version)) {
    return SaveFileVerdict::kHeaderCutShort;
  }
  buffer.SetDataVersion(header.version);
  if (header.title != gameTitle) return SaveFileVerdict::kAnotherGame;
  if (header.version > kSaveFileVersion) return SaveFileVerdict::kNewerPlayer;
  return SaveFileVerdict::kSound;
}

SaveFileVerdict JudgeSaveEnd(OpenedSaveFile& opened) {
  SaveBuffer& buffer = opened.buffer;
  if (buffer.Overrun()) return SaveFileVerdict::kPartsCutShort;
  std::uint8_t marker = 0;
  if (!buffer.ReadByte(marker)) return SaveFileVerdict::kEndCutShort;
  // Reading that stopped far from the end (a part refused what it read)
  // is damage that names the file, whatever byte stands there.
  if (buffer.Remaining() > kSaveFileMostTrailing) return SaveFileVerdict::kTrailing;
  if (marker != kSaveFileMarker) return SaveFileVerdict::kEndMarker;
  // A save stored plain (all keys 0) has no check byte to compare; the sum
  // covers the body up to the end marker.
  if (opened.keys != std::array<std::uint8_t, 3>{} && opened.SumToPosition() != opened.check) {
    return SaveFileVerdict::kCheckByte;
  }
  return SaveFileVerdict::kSound;
}

bool CheckSaveHeader(SaveBuffer& buffer) {
  SaveFileHeader header;
  const SaveFileVerdict verdict = JudgeSaveHeader(buffer, gBasicInfo.texts[kTextGameTitle], header);
  if (verdict == SaveFileVerdict::kSound || verdict == SaveFileVerdict::kHeaderCutShort) {
    return verdict == SaveFileVerdict::kSound;
  }
  const std::string renamed = RenameRefused(gSaveManager.currentPath);
  if (verdict == SaveFileVerdict::kAnotherGame) {
    ReportError(
        TranslateTextUtf8(u"【セーブエラー】"),
        FormatText(TranslateTextUtf8(u"異なるゲーム「%s」のセーブデータをロードしようとしまし"
                                     u"た。セーブファイル名を変更します"),
                   {header.title}),
        FormatText(TranslateTextUtf8(u"ファイル 「%s」 を削除して下さい"), {renamed}), true);
  } else {
    ReportError(
        TranslateTextUtf8(u"【セーブエラー】"),
        TranslateTextUtf8(u"新しい実行ファイルで生成されたセーブデータをロードしようとしまし"
                          u"た。\n読み込めないためセーブファイル名を変更します。"),
        FormatText(TranslateTextUtf8(u"ファイル 「%s」 を削除して下さい"), {renamed}), true);
  }
  return false;
}

bool SaveGame(int slot, const std::string& name) {
  if (gReplayPlaying != 0) return true;
  if (slot == 0 && (name.find(':') != std::string::npos || name.find("..") != std::string::npos)) {
    if (gTestPlay != 0) {
      ReportError(TranslateTextUtf8(u"[セーブ処理] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が"
                                    u"行われています。"),
                  TranslateTextUtf8(u"ゲームフォルダ外部にはファイル出力できません。"),
                  ProcessingLocationText());
    }
    return false;
  }
  const std::string path = SaveFilePath(slot, name);
  gSaveManager.snapshots[path] = CopyLiveSnapshot();
  if (CurrentSaveStateServices().setSaveSlot) CurrentSaveStateServices().setSaveSlot(slot);
  if (WriteSaveFile(true, path)) return true;
  // The cache holds what the file holds: a state that did not reach the file
  // leaves it, or the next write of one value of the slot would put all of
  // it on disk. The next read reads the file again.
  (void)gSaveManager.FreshSnapshotFor(path);
  gSaveManager.cachedValid[path] = false;
  return false;
}

bool WriteSaveFile(bool report, const std::string& path) {
  GameSnapshot& snapshot = gSaveManager.SnapshotFor(path);
  SaveBuffer buffer;
  buffer.BeginMeasure();
  WriteBody(buffer, snapshot);
  const std::int32_t size = buffer.Position();
  buffer.BeginWrite(size);
  WriteBody(buffer, snapshot);

  const std::array<std::uint8_t, 3> keys = DrawKeys();
  const std::span<std::uint8_t> data = buffer.MutableData().first(static_cast<std::size_t>(size));
  std::uint8_t check = 0;
  (void)DescrambleDataFile(data, kSaveFileHeaderSize, size, keys, -1, &check, path);
  for (std::int32_t i = 0; i < kSaveFileHeaderSize; ++i) {
    data[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(CrtRand() >> 8);
  }
  for (std::size_t k = 0; k < keys.size(); ++k) data[kKeyOffsets[k]] = keys[k];
  data[kCheckByteOffset] = check;
  data[kZeroOffset] = 0;
  data[kFormatOffset] = kSaveFileUtf8;

  const std::string folder = ProgramFolder();
  if (!folder.empty()) (void)CreateSubfolders(ReplaceAll(path, folder, ""), folder);
  // The whole file must fit: a save cut short by a full disk would be lost.
  if (const std::optional<std::uint64_t> free = FreeDiskSpace(path);
      free && *free < static_cast<std::uint64_t>(size)) {
    if (report) {
      ReportError(TranslateTextUtf8(u"セーブ処理エラー：ハードディスク容量が足りませんでした"),
                  TranslateTextUtf8(u"不要なデータを削除して、ファイル容量を増やしてください"),
                  ProcessingLocationText(), true);
    }
    return false;
  }
  const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
  if (!ReplaceFileContents(path, bytes)) {
    if (report) ReportSaveNotWritten(path);
    return false;
  }
  // A text cut on writing reads back cut: the cache then no longer holds
  // what the file holds, and the next read takes the file's.
  gSaveManager.cachedValid[path] = !buffer.TextsCut();
  gSaveManager.fileMissing[path] = false;
  ClearSaveFilePending(path);
  return true;
}

bool LoadGame(int slot, bool apply, bool replay, const std::string& name) {
  const std::string path = SaveFilePath(slot, name);
  if (!apply && !replay) {
    if (gSaveManager.IsCachedValid(path)) return true;
    if (gSaveManager.IsMissing(path)) return false;
  }
  gSaveManager.currentPath = path;
  // The room of the last file read is read over: saves are read one after
  // another, megabytes each.
  std::vector<std::uint8_t> file = TakeReadRoom();
  if (!ReadWholeFileInto(path, file)) {
    gSaveManager.fileMissing[path] = true;
    return false;
  }
  gSaveManager.fileMissing[path] = false;
  gSaveManager.cachedValid.erase(path);
  (void)gSaveManager.FreshSnapshotFor(path);

  // Too short to hold the start marker: nothing to judge, nothing renamed.
  if (JudgeSaveFileSize(file.size()) != SaveFileVerdict::kSound) return false;
  OpenedSaveFile opened = OpenSaveFileBytes(std::move(file));
  const KeepRoomOnReturn keepRoom{opened.buffer};
  SaveBuffer& buffer = opened.buffer;

  const SaveFileVerdict start = JudgeSaveStartMarker(buffer);
  if (start == SaveFileVerdict::kStartMarker) return Damaged(path, false);
  if (start != SaveFileVerdict::kSound) return false;
  if (!CheckSaveHeader(buffer)) return false;
  const std::int32_t bodyStart = buffer.Position();

  // The whole file is read into its snapshot and judged before anything
  // live changes.
  GameSnapshot& snapshot = gSaveManager.SnapshotFor(path);
  (void)ReadSnapshot(snapshot, buffer);
  switch (JudgeSaveEnd(opened)) {
    case SaveFileVerdict::kPartsCutShort:
    case SaveFileVerdict::kTrailing:
      return Damaged(path, true);
    case SaveFileVerdict::kEndMarker:
      return Damaged(path, false);
    case SaveFileVerdict::kCheckByte:
      HandleDamagedDataFile(path);
      // Reported and renamed; the program ends unless no end is installed.
      (void)gSaveManager.FreshSnapshotFor(path);
      return false;
    case SaveFileVerdict::kSound:
      break;
    default:  // no end marker: refused without a word
      return false;
  }
  GameSnapshot& read = gSaveManager.SnapshotFor(path);
  read.saved = true;
  gSaveManager.cachedValid[path] = true;

  if (replay) {
    gCurrentInterpreter = nullptr;
    gSceneNumber = 0;
    gReplayPlaying = 1;
    gReplayStopRequested = 0;
    if (CurrentSaveStateServices().startReplay) CurrentSaveStateServices().startReplay(read);
    return true;
  }
  if (apply) return ApplyReadState(buffer, bodyStart, slot);
  return true;
}
