// The string operation: a text built from a source and an operation, then
// stored into a string or number variable.
#include <array>
#include <optional>
#include <string>

#include "catalogue/message_catalogue.h"
#include "common/coded_text.h"
#include "common/error_report.h"
#include "interpreter/commands/handlers.h"
#include "interpreter/commands/string_operation_files.h"
#include "interpreter/commands/string_text_ops.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/text_input_box.h"
#include "interpreter/variable_store.h"
#include "platform/text/crt_text.h"
#include "presentation/text_compiler.h"

namespace {

// Bit 18 selects the second operation set: 0 strips text codes, 1 splits off the last character,
// and any other value copies the source.
constexpr std::int32_t kSecondSetBit = 1 << 18;
// Bit 4 reads the target id from the variable named in args[1].
constexpr std::int32_t kIndirectTargetBit = 1 << 4;

// Missing arguments read as 0 and missing texts as empty, so short commands never index past their
// vectors.
std::int32_t Arg(const EventCommand& c, std::size_t i) {
  return i < c.arguments.size() ? c.arguments[i] : 0;
}
std::string Text(const EventCommand& c, std::size_t i) {
  return i < c.texts.size() ? c.texts[i] : std::string();
}

// Compiles with this interpreter's event ids and start map; the other parameters stay fixed.
std::string Compile(EventInterpreter& in, std::string text) {
  return CompileMessageText(in.mapEventId, in.commonEventId, in.startMap, 0, 0, nullptr, nullptr, 0,
                            std::move(text));
}

// These operations need the target's current text C: 1 and 15 append to it, 6 writes it out, and
// 8–11 edit it. The second set never reads it.
bool ReadsTarget(std::int32_t op, bool secondSet) {
  return !secondSet &&
         (op == 1 || op == 6 || op == 8 || op == 9 || op == 10 || op == 11 || op == 15);
}

// Where operations 3, 4 and the last character put the rest of the source.
// With source kind 2 the rest goes to the variable named by the number in
// args[3] when `byNumber` says so for that operation.
void WriteBackRest(EventInterpreter& in, std::int32_t kind, std::int32_t source,
                   bool (*byNumber)(EventInterpreter&, std::int32_t), const std::string& rest) {
  // Source kind 1 stores the rest in the string variable source. Kind 2 stores it in the variable
  // numbered by source's value when byNumber agrees, otherwise in source. Other kinds keep no
  // rest.
  if (kind == 1) {
    StoreStringVariableTraced(in, source, rest);
  } else if (kind == 2) {
    StoreStringVariableTraced(in, byNumber(in, source) ? OperandValue(in, source) : source, rest);
  }
}

// For a line split, a source that is not a string variable holds the number of the variable that
// receives the rest.
bool NamesNumber(EventInterpreter& /*in*/, std::int32_t source) {
  return !IsStringVariableId(source);
}
bool ReadsAsError(EventInterpreter& in, std::int32_t source) {
  return StringOperandValue(in, source) == "<<ERROR>>";
}

}  // namespace

// Flags bits 0–3 give the source kind and bits 8–11 the operation. The source text s becomes a
// result or edits C, and C plus the compiled result is stored. Returns false only when the input
// box cannot be set up.
bool CmdStringOperation(EventInterpreter& in) {
  const EventCommand& c = *in.currentCommand;
  const std::int32_t flags = Arg(c, 2);
  const std::int32_t kind = flags & 15;
  const std::int32_t op = (flags >> 8) & 15;
  const bool secondSet = (flags & kSecondSetBit) != 0;
  const std::int32_t source = Arg(c, 3);
  const std::int32_t encoding = c.arguments.size() > 4 ? c.arguments[4] : 0;
  const std::int32_t target =
      (flags & kIndirectTargetBit) != 0 ? OperandValue(in, Arg(c, 1)) : Arg(c, 1);

  // Appending to a string variable grows its text in place, never copied.
  const bool appendsInPlace =
      !secondSet && (op == 1 || op == 15) && kind != 3 && IsAppendableStringVariable(target);
  // C is read only for operations that use it. When appending in place, C stays empty and only the
  // compiled result is appended.
  std::string current = ReadsTarget(op, secondSet) && !appendsInPlace
                            ? StringOperandValue(in, target)
                            : std::string();
  std::string s;
  switch (kind) {
    case 0:
      s = Compile(in, Text(c, 0));
      break;
    case 1:
      s = StringOperandValue(in, source);
      break;
    case 2:
      // A numeric source holds the number of the string variable to read.
      s = IsStringVariableId(source) ? StringOperandValue(in, source)
                                     : StringOperandValue(in, OperandValue(in, source));
      break;
    case 3:
      // After the input box is set up, both s and C are empty, so only the compiled operation
      // result is stored.
      if (!SetUpTextInputBox(in, *in.currentCommand)) return false;
      s.clear();
      current.clear();
      break;
    default:
      break;
  }

  std::string result;
  if (secondSet) {
    if (op == 0) {
      result = StripTextCodes(s);
    } else if (op == 1) {
      // k is where the last character starts. That character becomes the result, and the text
      // before it is written back.
      const std::size_t k = string_ops::LastUnitStart(s);
      result = s.substr(k);
      WriteBackRest(in, kind, source, ReadsAsError, s.substr(0, k));
    } else {
      result = s;
    }
  } else {
    switch (op) {
      case 2:
      case 3: {
        string_ops::Split line = string_ops::FirstLine(s);
        result = std::move(line.head);
        // Operation 2 keeps only the first line; operation 3 also writes the remaining lines back.
        if (op == 3) WriteBackRest(in, kind, source, NamesNumber, line.rest);
        break;
      }
      case 4: {
        bool illFormed = false;
        string_ops::Split first = string_ops::FirstCharacter(s, illFormed);
        // Ill-formed text is reported but still split, and the command carries on.
        if (illFormed) {
          ReportError(TranslateTextUtf8(u"【文字列操作】処理に失敗しました。ファイル読み込み時の文"
                                        u"字コードが違う可能性があります(内部処理はUTF-8)"),
                      s, ProcessingLocationText(), true);
        }
        result = std::move(first.head);
        WriteBackRest(in, kind, source, ReadsAsError, first.rest);
        break;
      }
      case 5: {
        std::optional<std::string> text = string_ops::ReadFileOrQuery(in, s, encoding);
        // No text means the name was refused, so nothing is stored.
        if (!text) return true;
        result = std::move(*text);
        break;
      }
      case 6:
        // Writes C to the file named by s and stores nothing.
        string_ops::WriteTextFile(s, current, encoding);
        return true;
      case 7: {
        std::optional<std::string> list = string_ops::ListFolderText(s);
        if (!list) return true;
        result = std::move(*list);
        break;
      }
      case 8:
      case 9:
      case 10:
      case 11: {
        // An empty needle finds nothing: C stays as it was, for the parts
        // before and after a text too.
        const std::string needle = op >= 10 ? string_ops::WithoutCarriageReturns(s) : s;
        if (!needle.empty()) {
          // The search runs on C after WithBackslashRuns, and the edited text replaces C.
          const std::string coded = string_ops::WithBackslashRuns(current);
          if (op == 8) {
            current = string_ops::RemoveEveryOccurrence(coded, needle);
          } else if (op == 9) {
            // The replacement is args text 1, compiled.
            current = string_ops::ReplaceEveryOccurrence(coded, needle, Compile(in, Text(c, 1)));
          } else {
            current = op == 10 ? string_ops::BeforeFirst(coded, needle)
                               : string_ops::AfterFirst(coded, needle);
          }
        }
        break;
      }
      case 14: {
        std::optional<std::string> text = string_ops::FileBase64(s);
        if (!text) return true;
        result = std::move(*text);
        break;
      }
      default:
        // 0, 1, 12, 13, 15: the source itself (1 and 15 after C).
        result = std::move(s);
        break;
    }
  }

  // Every result, including file text and query answers, passes through Compile before storing.
  const std::string compiled = Compile(in, std::move(result));
  // When appending in place fails, the code falls through to a normal store.
  if (appendsInPlace && AppendStringVariableTraced(in, target, compiled)) return true;
  // For operations that do not read the target, C is empty and only the compiled result is stored.
  std::string stored = current + compiled;
  if (IsStringVariableId(target)) {
    StoreStringVariableTraced(in, target, stored);
  } else {
    // A number target takes the leading number of the text as CrtAtoi reads it.
    StoreVariableTraced(in, target, CrtAtoi(stored));
  }
  return true;
}

namespace {

// Registers CmdStringOperation under command code 122.
constexpr std::array kRows = {
    CommandRow{122, CmdStringOperation, CommandKind::kResult, 1, "string"},
};

}  // namespace

// Exposes the registration row to the command table.
std::span<const CommandRow> StringOperationCommandRows() { return kRows; }
