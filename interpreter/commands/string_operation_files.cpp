// The string operation's file, folder and query operations. Every name
// from an event must stay inside the game folder: names that could leave it
// (an absolute path, "..", ":", a link leading out) are refused, reported in
// test play only, and nothing is stored.
#include "interpreter/commands/string_operation_files.h"

#include <cstdint>
#include <span>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/coded_text.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "common/paths.h"
#include "common/string_utils.h"
#include "common/text_encoding.h"
#include "data/basic_info.h"
#include "data/common_events.h"
#include "interpreter/event_interpreter.h"
#include "pictures/picture_queries.h"
#include "platform/files/file_layer.h"
#include "platform/files/file_replace.h"
#include "platform/files/files.h"
#include "platform/files/folder_listing.h"
#include "platform/sound/sounds.h"
#include "platform/system/handles.h"
#include "platform/text/crt_text.h"
#include "presentation/loop_points.h"
#include "presentation/text_codes.h"
#include "presentation/text_compiler.h"
#include "world/map_state.h"

namespace string_ops {

namespace {

constexpr std::string_view kNoFile = "<NoFile>";
constexpr std::string_view kNotFound = "<<NotFound>>";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

std::string OutsideFolderText() {
  return TranslateTextUtf8(
      u"エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)");
}

// A name that could leave the game folder: ":" and ".." as the game always
// refused, and everything the event path check refuses (absolute paths,
// links leading out).
bool RefusedName(const std::string& name) {
  return Contains(name, ":") || Contains(name, "..") || !IsSafeRelativePath(1, name);
}

void ReportRefusedInTestPlay() {
  if (gTestPlay == 0) return;
  ReportError(TranslateTextUtf8(
                  u"[文字列操作] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。"),
              OutsideFolderText(), ProcessingLocationText(), true);
}

std::string_view UpTo(std::string_view text, std::string_view word) {
  return text.substr(word.size());
}

// Names leading out of the game folder answer as missing files do: the game
// learns nothing of what lies outside.
std::string SoundLength(std::string_view name) {
  if (!IsSafeRelativePath(1, std::string(name))) return "-1";
  // The side file with the loop points passes the same gate.
  const int handle = LoadMusicFileAsSound(name, IsSafeRelativePath(1, MakeLoopFileName(name)));
  if (handle == -1) return "-1";
  const std::int64_t samples = GetSoundTotalSamples(handle);
  const int rate = GetSoundFrequency(handle);
  CloseLibraryHandle(handle);
  if (samples < 0 || rate <= 0) return "-1";
  return std::to_string(samples * 1000 / rate);
}

std::string FileExists(std::string_view name) {
  if (!IsSafeRelativePath(1, std::string(name))) return "0";
  FindRecord record;
  const int find = FindFirstFileEntry(name, &record);
  if (find == -1) return "0";
  CloseFileFind(find);
  return "1";
}

std::string MapEventName(int id) {
  const Game_Event* found = nullptr;
  for (const Game_Event& event : gMapState.events) {
    if (event.mapEvent.id == id) found = &event;
  }
  return found != nullptr ? found->mapEvent.name : std::string(kNotFound);
}

std::string MapEventFiles(int id) {
  for (const Game_Event& event : gMapState.events) {
    if (event.mapEvent.id != id) continue;
    if (event.tileGraphic >= 0)
      return "<TILE>" + std::to_string(std::int64_t{event.tileGraphic} + 32);
    std::string text = event.graphicFile;
    for (const std::string& file : event.overlayFiles) text += "\n" + file;
    return text;
  }
  return std::string(kNotFound);
}

std::string TileFileName(int slot) {
  if (slot == 0) return gMapState.tilesetImage;
  if (slot >= 1 && slot <= 31) return gMapState.autotileImages[static_cast<std::size_t>(slot - 1)];
  return std::string(kNotFound);
}

std::string StringWidth(EventInterpreter& in, std::string_view argument) {
  std::string text = ReplaceAll(ReplaceAll(std::string(argument), "\x01\x02\x01", "X"), "\\", "X");
  text = CompileMessageText(in.mapEventId, in.commonEventId, in.startMap, 0, 0, nullptr, nullptr, 0,
                            std::move(text));
  text = ReplaceAll(ReplaceAll(StripTextCodes(text), "\r\n", ""), "\n", "");
  return std::to_string(TextDisplayWidth(text));
}

std::optional<std::string> Query(EventInterpreter& in, std::string_view s) {
  struct Word {
    std::string_view word;
    int kind;
  };
  static constexpr Word kWords[] = {
      {"<<GET_SOUNDTIME>>", 0},
      {"<<GET_FILE_EXIST>>", 1},
      {"<<GET_MAPEVENT_ID_FROM_NAME>>", 2},
      {"<<GET_MAPEVENT_NAME_FROM_ID>>", 3},
      {"<<GET_COMMONEVENT_ID_FROM_NAME>>", 4},
      {"<<GET_FILENAME_FROM_PICTURE>>", 5},
      {"<<GET_TILE_FILENAME>>", 6},
      {"<<GET_MAPEV_FILENAME>>", 7},
      {"<<GET_STRING_WIDTH_COUNT>>", 8},
  };
  for (const Word& w : kWords) {
    if (!s.starts_with(w.word)) continue;
    const std::string_view a = UpTo(s, w.word);
    switch (w.kind) {
      case 0:
        return SoundLength(a);
      case 1:
        return FileExists(a);
      case 2: {
        const auto it = gMapState.eventIdByName.find(std::string(a));
        return it == gMapState.eventIdByName.end() ? "-1" : std::to_string(it->second);
      }
      case 3:
        return MapEventName(CrtAtoi(a));
      case 4: {
        const auto it = gCommonEventNameIndex.find(std::string(a));
        return it == gCommonEventNameIndex.end() ? "-1" : std::to_string(it->second);
      }
      case 5:
        // A string picture answers with its text.
        return PictureTextByNumber(CrtAtoi(a));
      case 6:
        return TileFileName(CrtAtoi(a));
      case 7:
        return MapEventFiles(CrtAtoi(a));
      default:
        return StringWidth(in, a);
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadFileOrQuery(EventInterpreter& in, const std::string& source,
                                           int encoding) {
  if (std::optional<std::string> answer = Query(in, source)) return answer;
  const std::string name = TextCodesToSource(source);
  if (RefusedName(name)) {
    ReportRefusedInTestPlay();
    return std::nullopt;
  }
  const std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFileToMemory(name);
  if (!bytes) return std::string(kNoFile);
  return DecodeTextFile(std::string(bytes->begin(), bytes->end()), encoding);
}

std::string DecodeTextFile(std::string text, int encoding) {
  text.resize(std::min(text.size(), text.find('\0')));
  const bool marked = text.starts_with(kByteOrderMark);
  bool convert = IsGameDataUtf8(gBasicInfo) != 1;
  if (!convert) {
    convert = (!marked && encoding == 2) || (encoding == 0 && !IsValidUtf8(text.c_str()));
  }
  // The mark goes before any conversion: a game in a code page writes it in
  // front of code-page text, and converted it would be three other letters.
  if (marked) text.erase(0, kByteOrderMark.size());
  if (convert) text = CodePageToUtf8(text, GameLocale());
  return text;
}

void WriteTextFile(const std::string& source, const std::string& contents, int encoding) {
  if (source.empty()) {
    if (gTestPlay != 0) {
      ReportError(
          TranslateTextUtf8(
              u"[文字列操作] テスト専用エラー:書き込み先が空欄です。ファイル出力しませんでした。"),
          ProcessingLocationText(), "", true);
    }
    return;
  }
  if (Contains(source, ":") || Contains(source, "..")) {
    ReportRefusedInTestPlay();
    return;
  }
  const std::string path = TextCodesToSource(source);
  if (!IsSafeRelativePath(1, path)) {
    ReportError(OutsideFolderText(), source, ProcessingLocationText(), true);
    return;
  }
  CreateSubfolders(path, gGameFolder);
  std::string upper = path;
  for (char& ch : upper) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  if ((Contains(upper, "BASICDATA\\") || Contains(upper, "BASICDATA/")) &&
      (Contains(upper, ".DAT") || Contains(upper, ".PROJECT"))) {
    ReportError(TranslateTextUtf8(u"【文字列操作】Basicdataと名の付くフォルダ内に.datや."
                                  u"projectファイルを出力することはできません。"),
                path, ProcessingLocationText(), true);
    return;
  }
  std::string text = TextCodesToSource(contents);
  // In the game's code page when its data is, or when the command asks for
  // it (as a read with the same choice takes the file).
  if (IsGameDataUtf8(gBasicInfo) != 1 || encoding == 2) {
    text = WideToCodePage(Utf8ToWide(text), GameLocale());
  }
  if (encoding == 1 && !text.starts_with(kByteOrderMark)) text.insert(0, kByteOrderMark);
  // Written as a text-mode stream writes it: each line feed as CR LF.
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 16);
  for (const char ch : text) {
    if (ch == '\n') bytes.push_back('\r');
    bytes.push_back(ch);
  }
  // Replaced in one step: a failed write leaves the old file as it was.
  if (!ReplaceFileContents(path, bytes)) {
    ReportError(
        TranslateTextUtf8(u"【テキスト出力】 ファイルを出力できませんでした。"),
        TranslateTextUtf8(u"フォルダが存在しないか、アクセス制限されている可能性があります"), path,
        true);
  }
}

std::optional<std::string> ListFolderText(const std::string& source) {
  std::string folder = TextCodesToSource(source);
  // A leading "/" reads as the game folder's root here: a folder that is
  // there gives the name itself, after the checks every name passes.
  const bool fromRoot = folder.starts_with("/") && !folder.starts_with("//");
  const std::string below = fromRoot ? folder.substr(1) : folder;
  if (!IsSafeRelativePath(1, below)) {
    if (gTestPlay != 0) {
      ReportError(
          TranslateTextUtf8(
              u"[文字列操作] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。"),
          folder, ProcessingLocationText(), true);
    }
    return std::nullopt;
  }
  if (!below.empty() && !FileOrFolderExists(below)) {
    ReportError(TranslateTextUtf8(u"【文字列操作】指定されたフォルダが存在しません。"), folder,
                ProcessingLocationText(), true);
    return std::nullopt;
  }
  if (fromRoot) {
    if (gTestPlay != 0) {
      ReportError(TranslateTextUtf8(u"[文字列操作] ﾃｽﾄ専用ｴﾗｰ:フォルダのファイルリスト取得では"),
                  TranslateTextUtf8(u"先頭に「/」を入れても機能しません。"),
                  ProcessingLocationText(), true);
    }
    return folder;
  }
  for (char& ch : folder) {
    if (ch == '\x01') ch = '\\';
  }
  const std::optional<std::vector<FindRecord>> entries =
      ListFolder(folder.empty() ? std::string("*") : folder + "/*");
  if (!entries) return std::string("<<ERROR>>");
  std::string list;
  bool first = true;
  for (const FindRecord& entry : *entries) {
    if (entry.name == u"." || entry.name == u"..") continue;
    if (!first) list += "\n";
    list += WideToUtf8(entry.name);
    first = false;
  }
  return list;
}

std::optional<std::string> FileBase64(const std::string& source) {
  const std::string name = TextCodesToSource(source);
  if (RefusedName(name)) {
    ReportRefusedInTestPlay();
    return std::nullopt;
  }
  const std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFileToMemory(name);
  if (!bytes) return std::string(kNoFile);
  return BytesToBase64(std::span<const std::uint8_t>(*bytes));
}

}  // namespace string_ops
