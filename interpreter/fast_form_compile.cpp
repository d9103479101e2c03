// Compiling the common events into their fast form.
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/game_setup.h"
#include "data/common_events.h"
#include "interpreter/fast_form.h"
#include "interpreter/fast_form_parts.h"
#include "interpreter/variable_store.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"

namespace {

constexpr std::int32_t kCommentCode = 103;
constexpr std::int32_t kDebugTextCode = 106;
constexpr std::int32_t kClearDebugTextCode = 107;
constexpr std::int32_t kNumberConditionCode = 111;
constexpr std::int32_t kVariableOperationCode = 121;
constexpr std::int32_t kLoopCode = 170;
constexpr std::int32_t kBreakCode = 171;
constexpr std::int32_t kContinueCode = 176;
constexpr std::int32_t kCountedLoopCode = 179;
constexpr std::int32_t kLabelJumpCode = 213;
constexpr std::int32_t kDatabaseOperationCode = 250;
constexpr std::int32_t kCaseCode = 401;
constexpr std::int32_t kOtherwiseCode = 420;
constexpr std::int32_t kLoopEndCode = 498;
constexpr std::int32_t kBranchEndCode = 499;
constexpr std::int32_t kLiteralLimit = 1000000;
constexpr int kMostComparisons = 4;
constexpr int kMostCases = 5;
// Window messages are processed after this many common events.
constexpr int kEventsPerMessagePass = 40;

// An index past the end of the argument list reads as 0, so the passes below can test short or
// malformed commands without bounds checks of their own. Argument 0 holds the command code, the
// slot SetCode writes.
std::int32_t Argument(const EventCommand& c, std::size_t k) {
  return k < c.arguments.size() ? c.arguments[k] : 0;
}

// True only when the first text begins with `prefix` (rfind from position 0); a command with no
// texts never matches.
bool StartsWith(const EventCommand& c, const char* prefix) {
  return !c.texts.empty() && c.texts[0].rfind(prefix, 0) == 0;
}

// The compiled form of an empty counted loop still counts as a loop, so a list compiled before is
// paired again just like a fresh one.
bool IsLoopCommand(std::int32_t code) {
  return code == kLoopCode || code == kCountedLoopCode || code == kFastEmptyCountedLoop;
}
bool IsLoopEnd(std::int32_t code) {
  return code == kLoopEndCode || code == kFastLoopEnd || code == kFastCountedLoopEnd;
}

void SetCode(EventCommand& c, std::int32_t code) { c.arguments[0] = code; }

// Compiles one common event's list in place; `eventId` is its index in gCommonEvents and serves as
// the running common event when cells are checked. The passes are called in a fixed order by
// PreprocessCommonEvents.
struct Compiler {
  VariableStore& store;
  std::vector<EventCommand>& list;
  std::int32_t eventId;
  bool testPlay;

  std::int32_t Size() const { return static_cast<std::int32_t>(list.size()); }
  EventCommand& At(std::int32_t k) { return list[static_cast<std::size_t>(k)]; }

  // Comments and already-compiled comment runs always count. Outside test play, a debug text not
  // starting "MessageBox:" and a clear-debug-text command count as well, so they can join a run.
  bool CommentLike(const EventCommand& c) const {
    const std::int32_t code = c.Code();
    if (code == kCommentCode || code == kFastCommentRun) return true;
    if (testPlay) return false;
    if (code == kDebugTextCode) return !StartsWith(c, "MessageBox:");
    return code == kClearDebugTextCode;
  }

  // The loop goes one past the end, so a run reaching the last command is still closed. Only runs
  // of two or more are compiled: comments at 3, 4 and 5 with a command at 6 give At(3) the fast
  // code and parameters {5}; a lone comment stays slow.
  void CommentRuns() {
    std::int32_t start = -1;
    for (std::int32_t k = 0; k <= Size(); ++k) {
      const bool comment = k < Size() && CommentLike(At(k));
      if (comment && start < 0) start = k;
      if (comment) continue;
      if (start >= 0 && k - 1 > start) {
        At(start).fastParameters = {k - 1};
        SetCode(At(start), kFastCommentRun);
      }
      start = -1;
    }
  }

  // Pairs loops and loop ends by a stack, at matching indents only; the
  // bottom -1 is never popped.
  void ContinueStarts() {
    // Forward pass. A continue deeper than the innermost open loop gets {loop start, 0}; LoopEnds
    // fills in the 0 with the loop's end. A continue compiled before that no longer qualifies goes
    // back to its slow code.
    std::vector<std::int32_t> stack{-1};
    for (std::int32_t k = 0; k < Size(); ++k) {
      EventCommand& c = At(k);
      const std::int32_t code = c.Code();
      if (IsLoopCommand(code)) {
        stack.push_back(k);
      } else if (IsLoopEnd(code)) {
        if (stack.size() > 1) stack.pop_back();
      } else if ((code == kContinueCode || code == kFastContinue) && stack.back() != -1 &&
                 c.indent > At(stack.back()).indent) {
        c.fastParameters = {stack.back(), 0};
        SetCode(c, kFastContinue);
      } else if (code == kFastContinue) {
        c.fastParameters.clear();
        SetCode(c, kContinueCode);
      }
    }
  }

  // Backward pass: the stack holds loop ends not yet matched, so `top` is the nearest open end
  // below k. For 0 loop (indent 0), 1 break (indent 1), 2 loop end (indent 0): the end 2 is
  // pushed, the break gets {2}, and the loop at 0 closes it, giving At(2) {0} and a fast end.
  void LoopEnds() {
    std::vector<std::int32_t> stack{-1};
    for (std::int32_t k = Size() - 1; k >= 0; --k) {
      EventCommand& c = At(k);
      const std::int32_t code = c.Code();
      const std::int32_t top = stack.back();
      // The loop end that closes a command at this indent's loop.
      const bool endAbove = top != -1 && At(top).indent < c.indent;
      if (IsLoopEnd(code)) {
        stack.push_back(k);
      } else if (code == kFastContinue) {
        // A continue without the start that ContinueStarts gave it, or with no enclosing end
        // below, goes back to slow.
        if (top == -1 || c.fastParameters.size() < 2 || !endAbove) {
          c.fastParameters.clear();
          SetCode(c, kContinueCode);
        } else {
          c.fastParameters[1] = top;
        }
      } else if ((code == kBreakCode || code == kFastBreak) && endAbove) {
        c.fastParameters = {top};
        SetCode(c, kFastBreak);
      } else if (code == kFastBreak) {
        c.fastParameters.clear();
        SetCode(c, kBreakCode);
      }
      if (!IsLoopCommand(code)) continue;
      const bool closed = top != -1 && At(top).indent == c.indent;
      // Only counted loops (code 179 or its fast form) can be skipped; the plain loop 170 never
      // is.
      if (code != kLoopCode && Argument(c, 1) == 0 && closed) {
        // A count of literal 0: the body is skipped, only with its end found.
        c.fastParameters = {top};
        SetCode(c, kFastEmptyCountedLoop);
      } else if (code == kFastEmptyCountedLoop) {
        c.fastParameters.clear();
        SetCode(c, kCountedLoopCode);
      }
      // The end is popped even when its indent does not match, so a mismatched end does not stay
      // open for outer loops.
      if (stack.size() > 1) stack.pop_back();
      if (closed) {
        At(top).fastParameters = {k};
        // The end's fast kind follows the loop that closed it: 170 gives the plain fast end, any
        // counted loop the counted one.
        SetCode(At(top), code == kLoopCode ? kFastLoopEnd : kFastCountedLoopEnd);
      } else if (top != -1 && At(top).Code() != kLoopEndCode) {
        At(top).fastParameters.clear();
        SetCode(At(top), kLoopEndCode);
      }
    }
  }

  // Keeps only the loop data whose jumps land where the slow commands' own
  // searches would: a loop and its end at one indent with only deeper
  // commands between them, and breaks, continues and skipped loops whose
  // end is not the list's last command (the slow search stops before it)
  // and whose loop is the innermost one open at the command.
  void CheckLoops() {
    // endOf maps a loop's start to its verified end, -1 when it has none.
    std::vector<std::int32_t> endOf(list.size(), -1);
    for (std::int32_t e = 0; e < Size(); ++e) {
      EventCommand& end = At(e);
      if (end.Code() != kFastLoopEnd && end.Code() != kFastCountedLoopEnd) continue;
      const std::int32_t start = end.fastParameters.empty() ? -1 : end.fastParameters[0];
      bool sound = start >= 0 && start < e && At(start).indent == end.indent;
      for (std::int32_t j = start + 1; sound && j < e; ++j) sound = At(j).indent > end.indent;
      if (sound) {
        endOf[static_cast<std::size_t>(start)] = e;
        continue;
      }
      end.fastParameters.clear();
      SetCode(end, kLoopEndCode);
    }
    // Whether every loop opened between `start` and `k` is closed before k.
    const auto innermost = [&](std::int32_t start, std::int32_t k) {
      for (std::int32_t j = start + 1; j < k; ++j) {
        if (!IsLoopCommand(At(j).Code())) continue;
        const std::int32_t e = endOf[static_cast<std::size_t>(j)];
        if (e < 0 || e >= k) return false;
      }
      return true;
    };
    // False for -1 and for the list's last index.
    const auto endsBeforeLast = [&](std::int32_t e) { return e >= 0 && e < Size() - 1; };
    for (std::int32_t k = 0; k < Size(); ++k) {
      EventCommand& c = At(k);
      const std::int32_t code = c.Code();
      bool sound = true;
      if (code == kFastEmptyCountedLoop) {
        const std::int32_t e = endOf[static_cast<std::size_t>(k)];
        // The skip target must be the loop's verified end, not just any end.
        sound = !c.fastParameters.empty() && c.fastParameters[0] == e && endsBeforeLast(e);
        if (!sound) SetCode(c, kCountedLoopCode);
      } else if (code == kFastBreak || code == kFastContinue) {
        // The last parameter is the end in both forms: a break's only one, a continue's second.
        const std::int32_t e = c.fastParameters.empty() ? -1 : c.fastParameters.back();
        const std::int32_t start =
            e >= 0 && (At(e).Code() == kFastLoopEnd || At(e).Code() == kFastCountedLoopEnd)
                ? At(e).fastParameters[0]
                : -1;
        sound = start >= 0 && start < k && k < e && endsBeforeLast(e) && innermost(start, k) &&
                (code == kFastBreak || c.fastParameters[0] == start);
        if (!sound) SetCode(c, code == kFastBreak ? kBreakCode : kContinueCode);
      }
      // Every command that was reverted also loses its data, including an empty counted loop set
      // back at 565.
      if (!sound) c.fastParameters.clear();
    }
  }

  // The next command at the same indent as k; -1 when none.
  std::int32_t NextAtIndent(std::int32_t k) {
    for (std::int32_t j = k + 1; j < Size(); ++j) {
      if (At(j).indent == At(k).indent) return j;
    }
    return -1;
  }

  // A literal always resolves; a variable only when its cell exists now with this common event as
  // the running one.
  bool Cell(std::int32_t id, bool literal, CellRef& ref) {
    return FastCell(store, id, literal, eventId, ref);
  }

  void NumberCondition(std::int32_t k) {
    EventCommand& c = At(k);
    // The command is reset to the slow form first, so each early return leaves it slow, including
    // one compiled by an earlier run.
    SetCode(c, kNumberConditionCode);
    c.fastParameters.clear();
    c.resolvedCells.clear();
    // The low nibble counts comparisons; each takes three arguments from index 2 on (left, right,
    // flags). So n = 2 needs at least 8 arguments.
    const std::int32_t n = Argument(c, 1) & 15;
    if (n < 1 || n > kMostComparisons || c.arguments.size() < 2 + 3 * static_cast<std::size_t>(n)) {
      return;
    }
    // Layout: [0] marks compiled data, [1] n, [2..5] each comparison's kind (flags & 15), [6..9]
    // the numbered cases' positions, [10] the otherwise or, without one, the branch end.
    std::vector<std::int32_t> data(12, 0);
    std::vector<CellRef> cells(2 * static_cast<std::size_t>(n));
    for (std::int32_t j = 0; j < n; ++j) {
      const std::int32_t left = Argument(c, 2 + 3 * static_cast<std::size_t>(j));
      const std::int32_t right = Argument(c, 3 + 3 * static_cast<std::size_t>(j));
      const std::int32_t flags = Argument(c, 4 + 3 * static_cast<std::size_t>(j));
      if (left >= kVariableDatabaseFirst) return;
      if (!Cell(left, false, cells[2 * static_cast<std::size_t>(j)])) return;
      // The right side is a literal when flag 16 is set or its id is below 1000000.
      if (!Cell(right, (flags & 16) != 0 || right < kLiteralLimit,
                cells[2 * static_cast<std::size_t>(j) + 1])) {
        return;
      }
      data[2 + static_cast<std::size_t>(j)] = flags & 15;
    }
    // The cases: exactly n numbered 1..n, then at most one otherwise, then
    // the branch end, with nothing at a lower indent before it.
    std::vector<std::int32_t> cases;
    std::int32_t numbered = 0;
    std::int32_t otherwise = -1;
    std::int32_t end = -1;
    for (std::int32_t j = k + 1; j < Size() && end < 0; ++j) {
      const EventCommand& d = At(j);
      // Commands deeper than the condition are case bodies and are skipped; a shallower one ends
      // the search with the command left slow.
      if (d.indent < c.indent) return;
      if (d.indent > c.indent) continue;
      const std::int32_t code = d.Code();
      if (code == kCaseCode && otherwise < 0 && Argument(d, 1) == numbered + 1) {
        data[6 + static_cast<std::size_t>(numbered)] = j;
        ++numbered;
      } else if ((code == kOtherwiseCode || code == kFastOtherwise) && otherwise < 0) {
        otherwise = j;
      } else if (code == kBranchEndCode) {
        end = j;
        break;
      } else {
        return;
      }
      cases.push_back(j);
      if (static_cast<int>(cases.size()) > kMostCases || numbered > n) return;
    }
    if (end < 0 || numbered != n) return;
    for (const std::int32_t j : cases) {
      // Each case and the otherwise jumps to the branch end; the 2 tells this data apart from the
      // {1, next} form that Commands gives unclaimed cases.
      At(j).fastParameters = {2, end};
      if (At(j).Code() == kFastOtherwise) SetCode(At(j), kOtherwiseCode);
    }
    data[0] = 1;
    data[1] = n;
    data[10] = otherwise >= 0 ? otherwise : end;
    c.fastParameters.assign(data.begin(), data.end());
    c.resolvedCells.assign(cells.begin(), cells.end());
    // A single comparison of kind 0-6 gets its own code, 111000 + kind. Other conditions keep code
    // 111 with their data attached.
    if (n == 1 && data[2] <= 6) SetCode(c, kFastNumberCondition + data[2]);
  }

  void VariableOperation(std::int32_t k) {
    EventCommand& c = At(k);
    // Reset to slow first, as in NumberCondition. Arguments: [1] target, [2] and [3] operands, [4]
    // flags.
    SetCode(c, kVariableOperationCode);
    c.fastParameters.clear();
    c.resolvedCells.clear();
    if (c.arguments.size() < 5) return;
    const std::int32_t target = Argument(c, 1);
    const std::int32_t a = Argument(c, 2);
    const std::int32_t b = Argument(c, 3);
    const std::int32_t flags = Argument(c, 4);
    if (target == kVariableDatabaseFirst || (flags & 0xFF) != 0 || (flags & 0x10000) != 0 ||
        IsStringVariableId(a) || IsStringVariableId(b) || a >= kUserDatabaseFirst ||
        b >= kUserDatabaseFirst) {
      return;
    }
    std::vector<std::int32_t> data(8, 0);
    std::vector<CellRef> cells(3);
    if (!Cell(target, false, cells[0]) || !Cell(a, a < kLiteralLimit, cells[1]) ||
        !Cell(b, b < kLiteralLimit, cells[2])) {
      // Zero data: the slow command runs.
      c.fastParameters.assign(data.begin(), data.end());
      return;
    }
    const std::int32_t x = (flags >> 8) & 15;
    const std::int32_t y = (flags >> 12) & 15;
    // 2 when the second operand is a literal 0 and y is 0 or 1, otherwise 1; 0 is left only by a
    // cell that failed above.
    data[0] = (y == 0 || y == 1) && b == 0 ? 2 : 1;
    data[1] = x;
    data[2] = y;
    c.fastParameters.assign(data.begin(), data.end());
    c.resolvedCells.assign(cells.begin(), cells.end());
    bool fast = x <= 3 && y <= 2;
    // The wrapped unsigned result is computed as for x 4 with literals. For a = 5, b = 5 and y =
    // 1, r is 0 and the command stays slow.
    if (x == 4 && y <= 2 && a < kLiteralLimit && b < kLiteralLimit) {
      // Only a divisor that is never 0.
      const auto ua = static_cast<std::uint32_t>(a);
      const auto ub = static_cast<std::uint32_t>(b);
      const std::uint32_t r = y == 0 ? ua + ub : y == 1 ? ua - ub : ua * ub;
      fast = r != 0;
    }
    // For example, x 2 and y 1 give 210021.
    if (fast) SetCode(c, kFastVariableOperation + 10 * x + y);
  }

  // False when a "ValWatch:" text was found (test play).
  bool Commands() {
    for (std::int32_t k = 0; k < Size(); ++k) {
      EventCommand& c = At(k);
      const std::int32_t code = c.Code();
      if (code == kDebugTextCode) {
        if (testPlay) {
          if (StartsWith(c, "ValWatch:")) return false;
        } else if (!c.texts.empty() && !StartsWith(c, "MessageBox:")) {
          // Outside test play a debug text with text that is not a message box becomes a plain
          // comment.
          SetCode(c, kCommentCode);
        }
      } else if (code == kNumberConditionCode ||
                 (code >= kFastNumberCondition && code <= kFastNumberCondition + 5)) {
        NumberCondition(k);
      } else if (code == kVariableOperationCode ||
                 (code >= kFastVariableOperation && code <= kFastVariableOperation + 43 &&
                  (code - kFastVariableOperation) % 10 <= 3)) {
        VariableOperation(k);
      } else if (code == kLabelJumpCode) {
        CompileLabelJump(list, k);
      } else if (code == kDatabaseOperationCode || code == kFastDatabaseWrite ||
                 code == kFastDatabaseRead) {
        CompileDatabaseOperation(store, c, eventId);
      } else if ((code == kCaseCode || code == kOtherwiseCode) && c.fastParameters.empty()) {
        const std::int32_t next = NextAtIndent(k);
        if (next < 0) continue;
        c.fastParameters = {1, next};
        if (code == kOtherwiseCode) SetCode(c, kFastOtherwise);
      }
    }
    return true;
  }
};

}  // namespace

// A variable's cell is checked now and found again at every use.
bool FastCell(VariableStore& store, std::int32_t id, bool literal, std::int32_t eventId,
              CellRef& ref) {
  // Only the id and the event are kept, so the cell is looked up again at each use rather than
  // held.
  if (literal) {
    ref = CellRef::Literal(id);
    return true;
  }
  if (VariableCellPointer(store, id, eventId) == nullptr) return false;
  ref = CellRef::Variable(id, eventId);
  return true;
}

void PreprocessCommonEvents(VariableStore& store) {
  // Copies are taken before anything is compiled, so a later "ValWatch:" find can restore lists
  // compiled earlier in this loop too.
  std::vector<std::vector<EventCommand>> original;
  original.reserve(gCommonEvents.size());
  for (const CommonEvent& event : gCommonEvents) original.push_back(event.commands);
  const bool testPlay = gTestPlay != 0;
  for (std::size_t i = 0; i < gCommonEvents.size(); ++i) {
    // Window messages are handled before events 0, 40, 80 and so on, so a long compile keeps the
    // window responsive.
    if (i % kEventsPerMessagePass == 0) (void)ProcessWindowMessages();
    Compiler compiler{store, gCommonEvents[i].commands, static_cast<std::int32_t>(i), testPlay};
    // Order matters: ContinueStarts leaves each continue's end as 0 for LoopEnds to fill,
    // CheckLoops needs the fast ends LoopEnds made, and Commands runs last.
    compiler.CommentRuns();
    compiler.ContinueStarts();
    compiler.LoopEnds();
    compiler.CheckLoops();
    if (compiler.Commands()) continue;
    // Watched variables must be traced: nothing stays compiled. Each list
    // is put back in place, under whatever runs it.
    for (std::size_t k = 0; k < original.size() && k < gCommonEvents.size(); ++k) {
      gCommonEvents[k].commands = original[k];
    }
    SetWindowTitle(
        TranslateTextUtf8(u"* ValWatch機能が使われているためコモンイベント高速化「オ"
                          u"フ」で起動します。"));
    (void)ProcessWindowMessages();
    // After the title notice and a pause of 400 ms, the remaining events are left uncompiled.
    WaitMilliseconds(400);
    return;
  }
}
