#include "tools/inspect/dump_save.h"

#include <any>
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <utility>

#include "common/replay.h"
#include "common/text_encoding.h"
#include "data/basic_info.h"
#include "data/database.h"
#include "data/database_save.h"
#include "interpreter/variable_store.h"
#include "pictures/picture_list.h"
#include "platform/files/file_layer.h"
#include "platform/text/format.h"
#include "presentation/game_system_state.h"
#include "save/save_file.h"
#include "save/snapshot.h"
#include "save_buffer/save_buffer.h"
#include "shell/save_services.h"
#include "tools/inspect/dump_tree.h"
#include "tools/inspect/save_part_nodes.h"
#include "tools/inspect/stored_text.h"
#include "world/game_player.h"
#include "world/map_save.h"

namespace {

// The parts by their place in the file (SnapshotPartIndex).
constexpr std::array<std::string_view, 7> kPartNames = {
    "map", "system", "variables", "party", "pictures", "variableDatabase", "replay"};

// How the reading of each part went, and what the cached readers read past.
struct SaveReading {
  struct Part {
    std::int32_t start = -1;  // where it began; -1 when the reading never came to it
    bool overran = false;     // a read passed the end, or a count could not be right
    bool refused = false;     // its reader found a value that cannot be right
  };
  std::vector<Part> parts;
  std::int32_t randomState = 0;
};

std::string Damaged(std::string_view what) { return "the save is damaged: " + std::string(what); }

template <typename Record>
Record& RecordIn(std::any& slot) {
  auto* record = std::any_cast<Record>(&slot);
  return record != nullptr ? *record : slot.emplace<Record>();
}

// The game's parts in their order, read as the save cache reads them, with
// these differences: the variable database's part gives the types the save
// holds (the loader adds names and later fields from the game's ".project"
// file), the random state that the cached variables reader passes over is
// kept, a replay part without a recording shows none (not the fresh
// record's), the map of a save older than its own chip attributes keeps
// what it stores (the loader takes the attributes of the game's tileset),
// and every part notes where it began and whether it failed.
void InstallWatchedParts(const std::shared_ptr<SaveReading>& reading) {
  InstallGameSaveServices();
  SetMapTileSetIdReader([](std::int32_t) { return -1; });
  SaveStateServices services = CurrentSaveStateServices();

  SavePart& database = services.parts.at(kSnapshotDatabasePart);
  database.read = [](std::any& record, SaveBuffer& buffer, SaveReadForm) {
    return ReadSavedDatabaseTypes(buffer, RecordIn<Database>(record).types);
  };
  SavePart& variables = services.parts.at(kSnapshotVariablesPart);
  variables.read = [reading, read = variables.read](std::any& record, SaveBuffer& buffer,
                                                    SaveReadForm form) {
    const std::int32_t start = buffer.Position();
    std::int32_t random = 0;
    if (buffer.ReadInt32(random)) reading->randomState = random;
    buffer.Seek(start);
    return read(record, buffer, form);
  };
  SavePart& replay = services.parts.at(kSnapshotReplayPart);
  replay.read = [read = replay.read](std::any& record, SaveBuffer& buffer, SaveReadForm form) {
    ReplayRecorder& recorder = RecordIn<ReplayRecorder>(record);
    recorder.entryCounts.clear();
    recorder.entryValues.clear();
    return read(record, buffer, form);
  };

  reading->parts.assign(services.parts.size(), {});
  for (std::size_t i = 0; i < services.parts.size(); ++i) {
    SavePart& part = services.parts[i];
    part.read = [reading, i, read = part.read](std::any& record, SaveBuffer& buffer,
                                               SaveReadForm form) {
      reading->parts[i].start = buffer.Position();
      const bool readWhole = !read || read(record, buffer, form);
      reading->parts[i].overran = buffer.Overrun();
      reading->parts[i].refused = !readWhole;
      return readWhole;
    };
  }
  SetSaveStateServices(std::move(services));
}

// Where the parts failed, for the report of a damaged save: the part in
// which the data failed, else the first that refused a value.
std::string PartsDamage(const SaveReading& reading, const SaveBuffer& buffer) {
  const auto failed = [&](bool SaveReading::Part::*how) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < reading.parts.size(); ++i) {
      if (reading.parts[i].*how) return i;
    }
    return std::nullopt;
  };
  std::optional<std::size_t> part = failed(&SaveReading::Part::overran);
  if (!part) part = failed(&SaveReading::Part::refused);
  if (!part) {
    return Damaged(FormatText("its parts cannot be read whole (stopped at byte %d of %d)",
                              {buffer.Position(), buffer.Size()}));
  }
  return Damaged(FormatText(
      "part %d (%s), from byte %d, cannot be read whole: the reading stopped at byte %d of %d",
      {static_cast<std::int64_t>(*part + 1), *part < kPartNames.size() ? kPartNames[*part] : "",
       reading.parts[*part].start, buffer.Position(), buffer.Size()}));
}

// The title a save is judged against: that of the game whose "Game.dat"
// was read for the dump (dump_command.cpp); none when none was read.
std::optional<std::string> TitleOfGameAbove() {
  if (IsGameDataUtf8(gBasicInfo) < 0) return std::nullopt;
  return gBasicInfo.texts[kTextGameTitle];
}

template <typename Record>
const Record* PartRecord(const GameSnapshot& snapshot, int index) {
  const auto at = static_cast<std::size_t>(index);
  return at < snapshot.parts.size() ? std::any_cast<Record>(&snapshot.parts[at]) : nullptr;
}

void DumpParts(const GameSnapshot& snapshot, const SaveReading& reading, int codePage,
               DumpOutput& output) {
  const auto tree = [&](int index, const DumpNode& node) {
    const std::string_view name = kPartNames[static_cast<std::size_t>(index)];
    output.Tree(name, FormatText("part %d, %s", {index + 1, name}), node);
  };
  if (const auto* map = PartRecord<SavedMapState>(snapshot, kSnapshotMapPart)) {
    tree(kSnapshotMapPart, SavedMapNode(*map, codePage));
  }
  if (const auto* system = PartRecord<GameSystemState>(snapshot, kSnapshotSystemPart)) {
    tree(kSnapshotSystemPart, GameSystemNode(*system, codePage));
  }
  if (const auto* store = PartRecord<VariableStore>(snapshot, kSnapshotVariablesPart)) {
    tree(kSnapshotVariablesPart, VariableStoreNode(*store, reading.randomState, codePage));
  }
  if (const auto* player = PartRecord<Game_Player>(snapshot, kSnapshotPartyPart)) {
    tree(kSnapshotPartyPart, PartyNode(*player, codePage));
  }
  if (const auto* pictures = PartRecord<PictureList>(snapshot, kSnapshotPicturesPart)) {
    tree(kSnapshotPicturesPart, PictureListNode(*pictures, codePage));
  }
  if (const auto* database = PartRecord<Database>(snapshot, kSnapshotDatabasePart)) {
    tree(kSnapshotDatabasePart, SavedDatabaseNode(*database, codePage));
  }
  if (const auto* replay = PartRecord<ReplayRecorder>(snapshot, kSnapshotReplayPart)) {
    tree(kSnapshotReplayPart, ReplayNode(*replay));
  }
}

}  // namespace

bool IsSaveFileName(std::string_view fileName) {
  std::string name(fileName);
  for (char& c : name) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  // A save the player set aside: the suffix of its kind, and an "x" for each
  // rename that found the name taken.
  std::size_t end = name.size();
  while (end > 0 && name[end - 1] == 'x') --end;
  for (const std::string_view aside :
       {std::string_view(".broken"), std::string_view(".anothergame")}) {
    if (std::string_view(name).substr(0, end).ends_with(aside)) {
      name.resize(end - aside.size());
      break;
    }
  }
  constexpr std::string_view kExtension = ".sav";
  return name.size() > kExtension.size() && std::string_view(name).ends_with(kExtension);
}

bool DumpSaveFile(std::string_view path, DumpOutput& output, std::string& error) {
  std::optional<std::vector<std::uint8_t>> file = ReadWholeFileToMemory(path);
  if (!file) {
    error = "the file cannot be opened";
    return false;
  }
  return DumpSaveBytes(std::move(*file), path, output, error);
}

bool DumpSaveBytes(std::vector<std::uint8_t> bytes, std::string_view path, DumpOutput& output,
                   std::string& error) {
  if (JudgeSaveFileSize(bytes.size()) != SaveFileVerdict::kSound) {
    error = Damaged(FormatText("it holds %d bytes, too few for the start marker at byte %d",
                               {bytes.size(), kSaveFileHeaderSize}));
    return false;
  }
  OpenedSaveFile opened = OpenSaveFileBytes(std::move(bytes));
  const std::array<std::uint8_t, 3>& keys = opened.keys;
  const bool utf8 = opened.Utf8();
  SaveBuffer& buffer = opened.buffer;
  const int codePage = StoredTextCodePage(utf8);
  if (JudgeSaveStartMarker(buffer) != SaveFileVerdict::kSound) {
    error = Damaged(
        FormatText("the start marker at byte %d is 0x%02X, not 0x%02X",
                   {kSaveFileHeaderSize, buffer.Data()[kSaveFileHeaderSize], kSaveFileMarker}));
    return false;
  }

  // The header is judged as the loader reads it (the title converted from
  // the game's code page), against the title of the game above the save.
  const std::int32_t headerStart = buffer.Position();
  InstallCommonServices();
  const std::optional<std::string> gameTitle = TitleOfGameAbove();
  SaveFileHeader header;
  SaveFileVerdict verdict = JudgeSaveHeader(buffer, gameTitle.value_or(""), header);
  if (verdict == SaveFileVerdict::kHeaderCutShort) {
    error = Damaged("it ends inside the header record (the game title and the save version)");
    return false;
  }
  // Another game's save, or one whose game is not known, is judged on as
  // its own game's loader judges it.
  const bool anotherGame = gameTitle && verdict == SaveFileVerdict::kAnotherGame;
  if (verdict == SaveFileVerdict::kAnotherGame) {
    const std::string ownTitle = header.title;  // the read below replaces it
    buffer.Seek(headerStart);
    verdict = JudgeSaveHeader(buffer, ownTitle, header);
  }
  // Texts are kept as stored, so that the dump shows bytes that do not
  // convert instead of what a conversion made of them: the title too.
  const std::int32_t partsStart = buffer.Position();
  SetSaveTextDecoder(nullptr);
  std::string title;
  buffer.Seek(headerStart);
  (void)buffer.ReadText(title, SaveTextLength::kInt16);
  buffer.Seek(partsStart);
  const StoredText storedTitle = DecodeStoredText(title, codePage);
  const auto refuse = [&](const std::string& what) {
    error = anotherGame ? FormatText(
                              "the save is another game's: its title is %s, the game's is "
                              "%s; read as that game's save, %s",
                              {storedTitle.quoted, TextQuoted(*gameTitle), what})
                        : what;
    return false;
  };
  if (verdict == SaveFileVerdict::kNewerPlayer) {
    return refuse(
        FormatText("the save was made by a newer player: save version %d, this player reads "
                   "up to %d",
                   {header.version, kSaveFileVersion}));
  }

  const auto reading = std::make_shared<SaveReading>();
  InstallWatchedParts(reading);
  GameSnapshot snapshot = MakeFreshSnapshot();
  (void)ReadSnapshot(snapshot, buffer);
  const std::int32_t endMarkerAt = buffer.Position();
  switch (JudgeSaveEnd(opened)) {
    case SaveFileVerdict::kPartsCutShort:
      return refuse(PartsDamage(*reading, buffer));
    case SaveFileVerdict::kEndCutShort:
      return refuse(
          Damaged(FormatText("it ends at byte %d, before the end marker", {endMarkerAt})));
    case SaveFileVerdict::kEndMarker:
      return refuse(
          Damaged(FormatText("the end marker at byte %d is 0x%02X, not 0x%02X",
                             {endMarkerAt, buffer.Data()[endMarkerAt], kSaveFileMarker})));
    case SaveFileVerdict::kTrailing:
      if (buffer.Data()[endMarkerAt] != kSaveFileMarker) {
        return refuse(Damaged(FormatText(
            "its parts end at byte %d, %d bytes before the file does, without an end marker",
            {endMarkerAt, buffer.Remaining() + 1})));
      }
      return refuse(Damaged(FormatText("%d bytes follow the end marker; a save may hold %d at most",
                                       {buffer.Remaining(), kSaveFileMostTrailing})));
    case SaveFileVerdict::kCheckByte:
      return refuse(Damaged(
          FormatText("the check byte is 0x%02X, but the bytes from %d to the end marker sum to "
                     "0x%02X",
                     {opened.check, kSaveFileHeaderSize, opened.SumToPosition()})));
    default:
      break;
  }

  output.BeginFile("save", path);
  DumpNode node = DumpNode::Group();
  node.Add("keys", DumpNode::NumberList(keys));
  node.Add("checkByte", opened.check);
  node.Add("formatByte", opened.format);
  node.Add("utf8", utf8 ? 1 : 0);
  node.Add("title", storedTitle);
  node.Add("version", header.version);
  // The player refuses it and sets it aside; the dump shows what it holds.
  if (anotherGame) {
    node.Add("anotherGame", 1);
    node.Add("gameTitle", *gameTitle);
  }
  output.Tree("header", "header", node);
  DumpParts(snapshot, *reading, codePage, output);
  output.EndFile();
  return true;
}
