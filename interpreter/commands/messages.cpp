// Message, choice and debug-text commands. A message or choices command
// leaves its compiled text in gAppState and waits; the windows open on it in
// the same frame and release the interpreter, or write the choice into its
// branch marker, when they close.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/clipboard_exchange.h"
#include "common/coded_text.h"
#include "common/debug_log.h"
#include "common/error_report.h"
#include "common/int_range.h"
#include "common/settings_file.h"
#include "common/string_utils.h"
#include "common/text_encoding.h"
#include "common/variable_ids.h"
#include "interpreter/commands/handlers.h"
#include "interpreter/event_interpreter.h"
#include "platform/text/crt_text.h"
#include "platform/text/format.h"
#include "platform/window/message_box.h"
#include "presentation/game_system_state.h"
#include "presentation/text_compiler.h"

namespace {

// The code of the choices command; CmdMessage looks for it on the command right after a message so
// that both show together.
constexpr std::int32_t kChoicesCode = 102;

// Compiles text in this interpreter's event and map context, without the message prefix and suffix
// that CmdMessage adds.
std::string Compile(const EventInterpreter& in, const std::string& text) {
  return CompileMessageText(in.mapEventId, in.commonEventId, in.startMap, 0, 0, nullptr, nullptr, 0,
                            text);
}

std::string FirstText(const EventCommand& command) {
  return command.texts.empty() ? std::string() : command.texts[0];
}

// Each line ends in CRLF; nothing is kept while the debug window is off, and the dirty flag is
// raised after every line.
void AppendDebugLine(std::string_view line) {
  if (gDebugWindow < 1) return;
  AppendDebugLogUtf8(line);
  gDebugLogText += "\r\n";
  gDebugWindowDirty = 1;
}

// The rest of a watch text: whether it switches on, and the text after
// "ON=" or "OFF=" (anything else switches off).
bool TakeSwitch(std::string& rest) {
  // For example "ON=12" leaves "12" and gives true, "OFF=12" leaves "12" and gives false, and "12"
  // stays whole and gives false.
  if (rest.starts_with("ON=")) {
    rest.erase(0, 3);
    return true;
  }
  if (rest.starts_with("OFF=")) rest.erase(0, 4);
  return false;
}

// Switching on adds a value once, so a repeated watch adds no duplicate; switching off removes
// every copy and does nothing for a value not watched.
void Watch(std::vector<std::int32_t>& watched, std::int32_t value, bool on) {
  const auto found = std::find(watched.begin(), watched.end(), value);
  if (on && found == watched.end()) watched.push_back(value);
  if (!on) watched.erase(std::remove(watched.begin(), watched.end(), value), watched.end());
}

void WatchPicture(const EventInterpreter& in, std::string rest) {
  const bool on = TakeSwitch(rest);
  const std::int32_t number = CrtAtoi(Compile(in, rest));
  Watch(gWatchedPictureNumbers, number, on);
  AppendDebugLine(FormatText(on ? TranslateTextUtf8(u"# 開始 ﾋﾟｸﾁｬ番号監視 %d")
                                : TranslateTextUtf8(u"# 終了 ﾋﾟｸﾁｬ番号監視 %d"),
                             {number}));
}

void WatchVariable(const EventInterpreter& in, std::string rest) {
  const bool on = TakeSwitch(rest);
  std::int32_t id = CrtAtoi(Compile(in, rest));
  // Relative self-variable ids become absolute ids of the calling event: map self ids keep their
  // last digit and add ten per map event id, so event 3 with last digit 7 gives kMapSelfFirst +
  // 37; common self ids keep their last two digits and add a hundred per common event id. Sums are
  // 64-bit, then wrapped to int32.
  if (InRangeFirstCount(id, kRelativeMapSelfFirst, kRelativeMapSelfCount)) {
    if (in.mapEventId == -1) {
      ReportError(FormatText(TranslateTextUtf8(u"マップEvのセルフ変数に格納しようとしましたが、"
                                               u"呼出元マップEvがありませんでした => %d"),
                             {id}),
                  ProcessingLocationText(), "");
      // With no calling map event nothing is watched or logged beyond the error.
      return;
    }
    id = WrapToInt32(kMapSelfFirst + std::int64_t{in.mapEventId} * 10 + id % 10);
  } else if (InRangeFirstCount(id, kRelativeCommonSelfFirst, kRelativeCommonSelfCount)) {
    id = WrapToInt32(kCommonSelfFirst + std::int64_t{in.commonEventId} * 100 + id % 100);
  } else if (InRangeFirstCount(id, kRelativePropertyFirst, kRelativePropertyCount)) {
    id = WrapToInt32(kMapEventPropertyFirst + std::int64_t{in.mapEventId} * 10 + id % 10);
  }
  Watch(gWatchedVariableIds, id, on);
  AppendDebugLine(FormatText(
      on ? TranslateTextUtf8(u"# 開始 変数監視=> %d") : TranslateTextUtf8(u"# 停止 変数監視=> %d"),
      {id}));
}

// The plain text with where it was written, for the debug window.
void AppendDebugText(const EventInterpreter& in, const std::string& text) {
  if (gDebugWindow < 1) return;
  // Line breaks become CRLF and text codes are stripped before the running event's location is
  // appended.
  std::string line = StripTextCodes(ReplaceAll(Compile(in, text), "\n", "\r\n"));
  line += DebugLocationSuffix(gRunningMapEventId, gRunningCommonEventId, gRunningLine);
  AppendDebugLine(line);
}

}  // namespace

// Marks the interpreter as waiting on a window and registers it as the message waiter; the text is
// left for the windows to show.
void ShowMessageText(EventInterpreter& in, const std::string& text) {
  in.waitWindow = 1;
  gAppState.SetMessageWaiter(1, &in);
  gAppState.pendingMessage = text;
}

// Reads the options word as nibbles: bits 0 to 3 the choice count, bits 4 to 7 the cancel kind
// plus 2, bits 8 to 11 the choice option; 0x123 gives three choices, cancel kind 0, option 1.
// Compiled texts are appended to pendingChoice one per line. Returns false when every text
// compiled empty and the raw cancel field was delivered at once.
bool ShowChoices(EventInterpreter& in, const EventCommand& command) {
  const std::int32_t options = command.arguments.size() > 1 ? command.arguments[1] : 0;
  gAppState.choiceCloseRequest = 0;
  gAppState.choiceCount = options & 15;
  for (std::string& text : gAppState.lastChoiceTexts) text.clear();
  bool anyText = false;
  for (std::size_t i = 0; i < command.texts.size(); ++i) {
    std::string compiled = Compile(in, command.texts[i]);
    gAppState.pendingChoice += compiled;
    gAppState.pendingChoice += '\n';
    anyText = anyText || !compiled.empty();
    // Only ten are kept for the system strings; every text still shows.
    if (i < gAppState.lastChoiceTexts.size()) gAppState.lastChoiceTexts[i] = std::move(compiled);
  }
  in.waitWindow = 1;
  gAppState.choiceCancelKind = ((options >> 4) & 15) - 2;
  gAppState.choiceOption = (options >> 8) & 15;
  const int indent = command.indent;
  if (anyText) {
    gAppState.SetChoiceTarget(indent, &in);
    return true;
  }
  gAppState.choiceCloseRequest = 1;
  gAppState.messageState3 = 0;
  gAppState.pendingChoice.clear();
  gAppState.SetChoiceTarget(indent, &in);
  gAppState.DeliverChoice(gAppState.choiceCancelKind + 2);
  return false;
}

bool CmdMessage(EventInterpreter& in) {
  // Returns false without showing anything while an earlier message or choice is still pending.
  if (!gAppState.pendingMessage.empty() || !gAppState.pendingChoice.empty()) return false;
  const std::string text = CompileMessageText(
      in.mapEventId, in.commonEventId, in.startMap, 0, 1, &gGameSystem.MessagePrefixText,
      &gGameSystem.MessageSuffixText, 1, FirstText(*in.currentCommand));
  // An empty text is shown as one space so that pendingMessage is not empty for a real message;
  // lastMessageText keeps the empty text.
  ShowMessageText(in, text.empty() ? std::string(" ") : text);
  gAppState.lastMessageText = text;
  gAppState.messageTextValue = gGameSystem.MessageWait;
  // Copying needs both the main-text-to-clipboard and clipboard-use settings on.
  if (gMainTextToClipboard >= 1 && gClipboardUse >= 1) {
    CopyMessageTextToClipboard(StripTextCodes(text));
  }
  gAppState.messageState3 = 0;
  const std::vector<EventCommand>* list = ResolveCommands(in);
  const std::size_t next = static_cast<std::size_t>(in.pc) + 1;
  // A choices command right after the message is taken here: pc and currentCommand move onto it,
  // so the interpreter goes on after it.
  if (list != nullptr && in.pc >= 0 && next < list->size() &&
      (*list)[next].Code() == kChoicesCode) {
    ++in.pc;
    in.currentCommand = &(*list)[next];
    gAppState.messageWithChoices = 1;
    gAppState.messageFlag2 = 0;
    const EventCommand choices = (*list)[next];
    // Choices that show nothing put their result in the marker at once and
    // end the wait: the event runs on while the message is still shown.
    if (!ShowChoices(in, choices)) gAppState.messageWithChoices = 0;
  }
  return true;
}

bool CmdChoices(EventInterpreter& in) {
  if (!gAppState.pendingMessage.empty() || !gAppState.pendingChoice.empty()) return false;
  // Choices shown alone are not tied to a message; the result of ShowChoices is not needed because
  // empty choices are already delivered.
  gAppState.messageWithChoices = 0;
  gAppState.messageFlag2 = 0;
  const EventCommand command = *in.currentCommand;
  (void)ShowChoices(in, command);
  return true;
}

bool CmdCloseChoices(EventInterpreter&) {
  gAppState.choiceCloseRequest = 1;
  return true;
}

bool CmdCloseMessage(EventInterpreter&) {
  gAppState.messageState3 = 1;
  return true;
}

bool CmdDebugText(EventInterpreter& in) {
  const std::string text = FirstText(*in.currentCommand);
  // The prefix lengths 11, 13 and 9 match "MessageBox:", "PictureWatch:" and "ValWatch:". A
  // message box shows only the compiled rest, yet the full text with its prefix still goes to the
  // debug window; the watch commands return before that.
  if (text.starts_with("MessageBox:")) {
    const std::string shown = Compile(in, text.substr(11));
    (void)ShowMessageBox(Utf8ToWide(shown), u"Message", MessageBoxButtons::kOk);
  } else if (text.starts_with("PictureWatch:")) {
    WatchPicture(in, text.substr(13));
    return true;
  } else if (text.starts_with("ValWatch:")) {
    WatchVariable(in, text.substr(9));
    return true;
  }
  AppendDebugText(in, text);
  return true;
}

bool CmdClearDebugText(EventInterpreter&) {
  if (gDebugWindow < 1) return true;
  gDebugLogText.clear();
  gDebugWindowDirty = 1;
  return true;
}

namespace {

// Each row ties a command code to its handler and kind; the two debug-text rows are kContinue, the
// rest kResult.
constexpr std::array kRows = {
    CommandRow{101, CmdMessage, CommandKind::kResult, 1, "message"},
    CommandRow{102, CmdChoices, CommandKind::kResult, 1, "message"},
    CommandRow{104, CmdCloseChoices, CommandKind::kResult, 1, "message"},
    CommandRow{105, CmdCloseMessage, CommandKind::kResult, 1, "message"},
    CommandRow{106, CmdDebugText, CommandKind::kContinue, 1, "message"},
    CommandRow{107, CmdClearDebugText, CommandKind::kContinue, 1, "message"},
};

}  // namespace

std::span<const CommandRow> MessageCommandRows() { return kRows; }
