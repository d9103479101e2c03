// Save-data commands: saving and loading the game, and reading or writing
// one variable of a save file without loading it.
#include <array>
#include <cstdint>
#include <string>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/error_report.h"
#include "common/paths.h"
#include "interpreter/commands/handlers.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/save_data_services.h"
#include "interpreter/variable_store.h"
#include "platform/text/format.h"

namespace {

constexpr std::int32_t kOperationSave = 0;
constexpr std::int32_t kOperationLoad = 1;
constexpr std::int32_t kOperationReplay = 2;
// The text a string operand gives for an operand that names no string.
constexpr const char* kNoStringOperand = "<<ERROR>>";
// A backslash as compiled text holds it literally.
constexpr const char* kLiteralBackslash = "\x01\x02\x01";

std::int32_t Arg(const EventCommand& command, std::size_t i) {
  return i < command.arguments.size() ? command.arguments[i] : 0;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

// A name taken from a string: literal backslashes become plain ones, and
// doubled backslashes are merged until none is left.
std::string CleanName(std::string name) {
  ReplaceAll(name, kLiteralBackslash, "\\");
  while (name.find("\\\\") != std::string::npos) ReplaceAll(name, "\\\\", "\\");
  return name;
}

struct SaveFileChoice {
  int slot = 0;
  std::string name = "Save/SaveData";
};

// The file is safe to use; otherwise the report, and false.
bool CheckName(const std::string& name) {
  if (IsSafeRelativePath(1, name)) return true;
  ReportError(TranslateTextUtf8(u"エラー：ゲームフォルダ外部にはファイル出力/読込はできません"
                                u"([./]も使えません)"),
              name, ProcessingLocationText(), true);
  return false;
}

// A slot's numbered file passes the same gate: its folder or the file itself
// may be a link inside the game folder that leads out of it.
bool CheckFile(const SaveFileChoice& file) {
  if (file.slot == 0) return CheckName(file.name);
  return CheckName(FormatText("%s%.2i.sav", {file.name, file.slot}));
}

// The id a read or write names: the argument, or its operand value.
std::int32_t SavedVariableId(EventInterpreter& in, const EventCommand& command) {
  const std::int32_t id = Arg(command, 3);
  const bool byOperand = command.arguments.size() >= 5 && (Arg(command, 4) & 1) != 0;
  return byOperand ? OperandValue(in, id) : id;
}

// Commands 221 and 222: a string variable names a path, anything else a slot.
bool ChooseFileOfVariable(EventInterpreter& in, const EventCommand& command, SaveFileChoice& file) {
  const std::int32_t target = Arg(command, 2);
  if (!IsStringVariableId(target)) {
    file.slot = OperandValue(in, target);
    return CheckFile(file);
  }
  file.name = CleanName(StringOperandValue(in, target));
  return CheckFile(file);
}

}  // namespace

bool CmdSaveLoad(EventInterpreter& in) {
  const SaveDataServices& services = InstalledSaveDataServices();
  if (services.flushSaveFiles != nullptr) (void)services.flushSaveFiles();
  // Every argument is read before a load replaces the running game.
  const EventCommand& command = *in.currentCommand;
  const std::int32_t operation = Arg(command, 1);
  const std::int32_t fileArgument = Arg(command, 2);
  SaveFileChoice file;
  const std::string text = StringOperandValue(in, fileArgument);
  if (text == kNoStringOperand) {
    file.slot = OperandValue(in, fileArgument);
  } else {
    file.name = CleanName(text);
  }
  if (!CheckFile(file)) return true;

  if (operation == kOperationSave) {
    if (services.saveGame != nullptr) (void)services.saveGame(file.slot, file.name);
  } else if (operation == kOperationLoad) {
    if (in.parallelFlag != 0) {
      ReportError(TranslateTextUtf8(u"【エラー】クラッシュの危険があるため、並列実行イベント内"
                                    u"でのロードはできません！"),
                  ProcessingLocationText(), "", true);
      return true;
    }
    if (services.loadGame == nullptr || !services.loadGame(file.slot, true, false, file.name)) {
      return true;
    }
    // `in` may be a record the load set aside: only the new main
    // interpreter is touched.
    (void)CmdExecuteTransition(gMainInterpreter);
    gHaltInterpreters = 1;
    gMainInterpreter.commands = CommandListRef{};
  } else if (operation == kOperationReplay) {
    if (services.loadGame != nullptr && services.loadGame(file.slot, false, true, file.name)) {
      gHaltInterpreters = 1;
    }
  }
  return true;
}

bool CmdReadSaveData(EventInterpreter& in) {
  const EventCommand& command = *in.currentCommand;
  SaveFileChoice file;
  if (!ChooseFileOfVariable(in, command, file)) return true;
  const std::int32_t id = SavedVariableId(in, command);
  const std::int32_t target = Arg(command, 1);
  const SaveDataServices& services = InstalledSaveDataServices();
  if (!IsStringVariableId(target)) {
    const std::int32_t value = services.readSavedVariable != nullptr
                                   ? services.readSavedVariable(file.slot, id, file.name)
                                   : 0;
    StoreVariableTraced(in, target, value);
  } else {
    const std::string text = services.readSavedString != nullptr
                                 ? services.readSavedString(file.slot, id, file.name)
                                 : std::string();
    StoreStringVariableTraced(in, target, text);
  }
  return true;
}

bool CmdWriteSaveData(EventInterpreter& in) {
  const EventCommand& command = *in.currentCommand;
  SaveFileChoice file;
  if (!ChooseFileOfVariable(in, command, file)) return true;
  const std::int32_t id = SavedVariableId(in, command);
  const std::int32_t source = Arg(command, 1);
  const SaveDataServices& services = InstalledSaveDataServices();
  if (!IsStringVariableId(source)) {
    if (services.writeSavedVariable != nullptr) {
      services.writeSavedVariable(file.slot, id, OperandValue(in, source), file.name);
    }
  } else if (services.writeSavedString != nullptr) {
    services.writeSavedString(file.slot, id, StringOperandValue(in, source), file.name);
  }
  return true;
}

namespace {

constexpr std::array kRows = {
    CommandRow{220, CmdSaveLoad, CommandKind::kResult, 1, "save-data"},
    CommandRow{221, CmdReadSaveData, CommandKind::kResult, 1, "save-data"},
    CommandRow{222, CmdWriteSaveData, CommandKind::kResult, 1, "save-data"},
};

}  // namespace

std::span<const CommandRow> SaveDataCommandRows() { return kRows; }
