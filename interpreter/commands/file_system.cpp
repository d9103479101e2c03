// File, URL and system commands: opening a web page or starting a download,
// screenshots and file operations inside the game folder, and the system
// sub-commands (restart, folders, copies, chip-image registration).
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "common/int_range.h"
#include "common/paths.h"
#include "common/string_utils.h"
#include "common/text_encoding.h"
#include "data/basic_info.h"
#include "interpreter/commands/command_arguments.h"
#include "interpreter/commands/handlers.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/shell_services.h"
#include "interpreter/variable_store.h"
#include "platform/drawing/draw_state.h"
#include "platform/files/file_replace.h"
#include "platform/files/files.h"
#include "platform/files/windows_paths.h"
#include "platform/images/graphs.h"
#include "platform/images/screenshots.h"
#include "platform/system/open_program.h"
#include "platform/text/crt_text.h"
#include "presentation/game_system_state.h"
#include "presentation/text_codes.h"
#include "presentation/text_compiler.h"

namespace {

// Result targets of the URL command.
bool OpensInBrowser(std::int32_t target) { return target == -4 || target == -1; }
// This common event's own variables, written as 1600000 + n.
constexpr std::int32_t kOwnCommonVariableFirst = 1600000;
constexpr std::int32_t kOwnCommonVariableEnd = 1700000;

// Bits of the URL command's option argument.
constexpr std::int32_t kUrlStaysUtf8 = 1 << 1;
constexpr std::int32_t kEncodeQuery = 1 << 2;
constexpr std::int32_t kPostRequest = 1 << 4;
constexpr std::int32_t kPostStaysUtf8 = 1 << 5;
constexpr std::int32_t kEncodePost = 1 << 6;
constexpr std::int32_t kResponseIsUtf8 = 1 << 8;

// No chip number reaches a slot above this one.
constexpr int kHighestChipImageNumber = 100031;

constexpr char16_t kOutsideGameFolder[] =
    u"エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)";

// Value references replaced, display codes kept in compiled form.
std::string Compiled(const EventInterpreter& in, const std::string& text) {
  return CompileMessageText(in.mapEventId, in.commonEventId, in.startMap, 1, 0, nullptr, nullptr, 0,
                            text);
}

void Report(const char16_t* key, const std::string& detail) {
  ReportError(TranslateTextUtf8(key), detail, ProcessingLocationText(), true);
}

// Paths of the game: "\" separates as "/" does.
std::string GamePath(const std::string& path) { return gGameFolder + ToSlashSeparators(path); }

// The game-folder test of every path a command writes or reads.
bool InsideGameFolder(const std::string& path) {
  if (IsSafeRelativePath(1, path)) return true;
  Report(kOutsideGameFolder, path);
  return false;
}

// A download's destination is written after the game folder, so one
// separator in front of it still names a folder of the game (not the root of
// the disk, as for the other commands' paths); the rest is judged as ever.
bool DestinationInsideGameFolder(const std::string& destination) {
  const bool leadingSeparator =
      !destination.empty() && (destination.front() == '/' || destination.front() == '\\');
  if (IsSafeRelativePath(1, leadingSeparator ? destination.substr(1) : destination)) return true;
  Report(kOutsideGameFolder, destination);
  return false;
}

// Copies through a temporary file beside the destination, renamed over it
// only when the copy is complete: a missing or unreadable source leaves the
// destination as it was.
bool CopyReplacing(const std::string& from, const std::string& to) {
  StdioFile source = OpenStdioFile(from, "rb");
  if (source == nullptr) return false;
  StagedFile staged;
  if (!staged.Begin(to)) return false;
  std::array<char, 65536> buffer{};
  for (;;) {
    const std::size_t read = std::fread(buffer.data(), 1, buffer.size(), source.get());
    if (read > 0 && !staged.Write(buffer.data(), read)) return false;
    if (read < buffer.size()) break;
  }
  if (std::ferror(source.get()) != 0) return false;
  return staged.Commit(false);
}

int SavePngScreenshot(const std::string& file) {
  const int graph = CreateDrawableGraph(gScreenWidth, gScreenHeight, 0);
  if (graph == -1) return -1;
  (void)CopyDrawTargetToGraph(0, 0, gScreenWidth, gScreenHeight, graph, 1);
  const int result = SaveGraphAreaAsPng(graph, 0, 0, gScreenWidth, gScreenHeight, file, 6);
  (void)ReleaseLibraryHandle(graph, 0);
  return result;
}

void Screenshot(const std::string& path, bool png) {
  const std::string file = GamePath(path);
  const int result = png ? SavePngScreenshot(file)
                         : SaveScreenAreaAsJpeg(0, 0, gScreenWidth, gScreenHeight, file, 85, 1);
  if (result == -1) {
    Report(u"スクリーンショットの保存に失敗しました.", path);
    return;
  }
  ReleaseWrittenGameFile(path);
}

// The text before and after the first `separator`; false without one.
bool SplitAt(const std::string& text, std::string_view separator, std::string& before,
             std::string& after) {
  const std::size_t at = text.find(separator);
  if (at == std::string::npos) return false;
  before = text.substr(0, at);
  after = text.substr(at + separator.size());
  return true;
}

// The next field of a registration: the text up to `separator`. Without
// one, `keepRest` leaves the rest to be read again, else nothing is left.
std::string CutField(std::string& rest, char separator, bool keepRest) {
  const std::size_t at = rest.find(separator);
  if (at == std::string::npos) {
    std::string field = rest;
    if (!keepRest) rest.clear();
    return field;
  }
  std::string field = rest.substr(0, at);
  rest.erase(0, at + 1);
  return field;
}

void RegisterChipImage(const std::string& text) {
  GameSystemState& state = gGameSystem;
  if (text == "RESET") {
    state.ChipImageFiles.clear();
    state.ChipImageOffsetX.clear();
    state.ChipImageOffsetY.clear();
    state.ChipImageFrames.clear();
    state.ChipImageFrameLength.clear();
    return;
  }
  std::string file;
  std::string rest;
  if (!SplitAt(text, "=>", file, rest)) {
    ReportError("[MapSetting Error] Not found \"=>\"", ProcessingLocationText(), "", true);
    return;
  }
  const std::string a = CutField(rest, ',', true);
  const std::string b = CutField(rest, ',', true);
  const std::string c = CutField(rest, '/', false);
  const std::string d = CutField(rest, ',', false);
  const std::string e = CutField(rest, ',', false);
  const int n = CrtAtoi(a);
  // A larger number names no chip, and its slot would overflow the lists.
  if (n <= 0 || n > kHighestChipImageNumber) return;
  const std::size_t slot = static_cast<std::size_t>(n) + 1;
  if (state.ChipImageFiles.size() <= slot) {
    state.ChipImageFiles.resize(slot + 1);
    state.ChipImageOffsetX.resize(slot + 1, 0);
    state.ChipImageOffsetY.resize(slot + 1, 0);
    state.ChipImageFrames.resize(slot + 1, 0);
    state.ChipImageFrameLength.resize(slot + 1, 0);
  }
  // The other lists may have been left shorter by an old save.
  state.ChipImageOffsetX.resize(std::max(state.ChipImageOffsetX.size(), slot + 1), 0);
  state.ChipImageOffsetY.resize(std::max(state.ChipImageOffsetY.size(), slot + 1), 0);
  state.ChipImageFrames.resize(std::max(state.ChipImageFrames.size(), slot + 1), 0);
  state.ChipImageFrameLength.resize(std::max(state.ChipImageFrameLength.size(), slot + 1), 0);
  state.ChipImageFiles[slot] = file;
  state.ChipImageOffsetX[slot] = CrtAtoi(b);
  state.ChipImageOffsetY[slot] = CrtAtoi(c);
  state.ChipImageFrames[slot] = std::max(1, CrtAtoi(d));
  state.ChipImageFrameLength[slot] = std::max(1, CrtAtoi(e));
  // The next frame step loads the chip's images.
  gAppState.tilesetReload = 1;
}

}  // namespace

bool CmdOpenUrl(EventInterpreter& in) {
  const EventCommand& command = *in.currentCommand;
  std::string url = Compiled(in, TextAt(command, 0));
  const std::string destination = TextCodesToSource(Compiled(in, TextAt(command, 1)));
  const std::int32_t flags = ArgumentAt(command, 1);
  std::int32_t target = ArgumentAt(command, 2);
  if (target >= kOwnCommonVariableFirst && target < kOwnCommonVariableEnd) {
    target = kCommonSelfFirst + in.commonEventId * 100 + target % 100;
  }
  const bool hasOptions = command.arguments.size() > 3;
  const std::int32_t options = hasOptions ? ArgumentAt(command, 3) : 0;
  const bool utf8Data = IsGameDataUtf8(gBasicInfo) == 1;
  const bool urlInCodePage = !(hasOptions && (options & kUrlStaysUtf8) != 0 && utf8Data);
  if (urlInCodePage) url = Utf8ToCodePage(url, GameLocale());
  const bool convertText = !(hasOptions && (options & kResponseIsUtf8) != 0 && utf8Data);
  bool post = false;
  std::string postText;
  if (hasOptions) {
    const std::size_t query = url.find('?');
    if ((options & kEncodeQuery) != 0 && query != std::string::npos) {
      url = url.substr(0, query + 1) + UrlEncode(std::string_view(url).substr(query + 1));
    }
    if ((options & kPostRequest) != 0 && command.texts.size() >= 3) {
      post = true;
      postText = TextCodesToSource(Compiled(in, TextAt(command, 2)));
      if (!((options & kPostStaysUtf8) != 0 && utf8Data)) {
        postText = Utf8ToCodePage(postText, GameLocale());
      }
      if ((options & kEncodePost) != 0) postText = UrlEncode(postText);
    }
  }

  if (OpensInBrowser(target)) {
    if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) {
      // Handed over as one argument; no shell ever reads it. The system
      // takes its texts in UTF-8, not in the game's code page.
      (void)OpenWithAssociatedProgram(urlInCodePage ? CodePageToUtf8(url, GameLocale()) : url);
    } else {
      // This message is the same in every language.
      ReportError(
          "【ダウンロード】「http://」または「https://」から始まるURL以外を開くことはできません。",
          url, ProcessingLocationText(), true);
    }
    return true;
  }

  if (!DestinationInsideGameFolder(destination)) return true;
  const InterpreterShellServices& services = InstalledInterpreterShellServices();
  if (services.startDownload == nullptr) return true;
  DownloadRequest request;
  request.url = url;
  request.destination = destination;
  request.stringOnly = (flags & 1) != 0;
  request.resultTarget = target;
  // The download raises the flag and lowers it when it ends.
  request.waitFlag = (flags & 2) != 0 ? &in.waitDownload : nullptr;
  request.postRequest = post;
  request.postText = postText;
  request.convertText = convertText;
  request.caller = {in.mapEventId, in.commonEventId, in.startMap};
  if (!services.startDownload(request)) {
    ReportError(
        TranslateTextUtf8(u"前のインターネット接続が未終了です、以下のURLに接続できませんでした"),
        TextAt(command, 0), "", true);
  }
  return true;
}

bool CmdFileOperation(EventInterpreter& in) {
  const EventCommand& command = *in.currentCommand;
  const std::int32_t operation = ArgumentAt(command, 1);
  if (operation == 5) {
    // Added up wide: two long waits give the longest one held instead of
    // overflowing.
    gExtraFrameWait = std::max(
        0, ClampToInt32(std::int64_t{gExtraFrameWait} + OperandValue(in, ArgumentAt(command, 2))));
    return true;
  }
  if (operation < 0 || operation > 4) return true;
  const std::string path = Compiled(in, TextAt(command, 0));
  if (!InsideGameFolder(path)) return true;
  switch (operation) {
    case 0:
      Screenshot(path, false);
      break;
    case 1:
      if (path.find("../") != std::string::npos) {
        Report(u"上位フォルダ(../)のファイルは操作できません。", path);
        break;
      }
      (void)CreateFolder(GamePath(path));
      break;
    case 2: {
      const std::string copy = Compiled(in, TextAt(command, 1));
      if (!InsideGameFolder(copy)) break;
      if (!CopyReplacing(GamePath(path), GamePath(copy))) {
        Report(u"ファイルのコピーに失敗しました。", path + " => " + copy);
      }
      break;
    }
    case 3:
      // "Data\..." names the data folder as "Data/..." does.
      if (BeginsWithIgnoringCase(ToSlashSeparators(path), gDataFolder) ||
          path.find("../") != std::string::npos || path.find("./") != std::string::npos) {
        Report(u"Dataフォルダ内の操作、または上位フォルダ(../)や(./)の指定はできません。", path);
        break;
      }
      (void)DeleteFile(GamePath(path));
      break;
    case 4:
      Screenshot(path, true);
      break;
    default:
      break;
  }
  return true;
}

bool CmdSystemCommand(EventInterpreter& in) {
  const EventCommand& command = *in.currentCommand;
  switch (ArgumentAt(command, 1)) {
    case 14: {
      // The same restart as the restart command's.
      const InterpreterShellServices& services = InstalledInterpreterShellServices();
      if (services.restartGame == nullptr) return true;
      services.restartGame();
      return true;
    }
    case 16: {
      // Folders, screenshots and copies stay inside the game folder too.
      const std::string path = TextAt(command, 0);
      if (InsideGameFolder(path)) (void)CreateFolder(GamePath(path));
      return true;
    }
    case 17: {
      const std::string path = Compiled(in, TextAt(command, 0));
      if (InsideGameFolder(path)) {
        (void)SaveScreenAreaAsJpeg(0, 0, gScreenWidth, gScreenHeight, GamePath(path), 95, 1);
      }
      return true;
    }
    case 18: {
      std::string from;
      std::string to;
      if (!SplitAt(Compiled(in, TextAt(command, 0)), ">>", from, to)) {
        ReportError("[Copy Error] Not found \">>\"", ProcessingLocationText(), "", true);
        return true;
      }
      if (InsideGameFolder(from) && InsideGameFolder(to)) {
        (void)CopyReplacing(GamePath(from), GamePath(to));
      }
      return true;
    }
    case 20:
      RegisterChipImage(Compiled(in, TextAt(command, 0)));
      return true;
    default:
      return true;
  }
}

void StoreDownloadText(int variableId, const std::string& text, const std::array<int, 3>& caller) {
  // A stand-in of the calling event: the store rebases and traces as that
  // event's own stores do.
  EventInterpreter event;
  event.mapEventId = caller[0];
  event.commonEventId = caller[1];
  event.startMap = caller[2];
  StoreStringVariableTraced(event, variableId, text);
}

namespace {

constexpr std::array kRows = {
    CommandRow{260, CmdOpenUrl, CommandKind::kResult, 1, "file-system"},
    CommandRow{1000, CmdFileOperation, CommandKind::kContinue, 1, "file-system"},
    CommandRow{10001, CmdSystemCommand, CommandKind::kResult, 1, "file-system"},
};

}  // namespace

std::span<const CommandRow> FileSystemCommandRows() { return kRows; }
