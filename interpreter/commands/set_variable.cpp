// The variable operation: two operands combined by an operator and applied
// to one target, a range of targets or a string target, in integers or in
// real numbers. Compiled common events carry resolved cells and run the
// 32-bit forms without clamps, traces or the map refresh.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "catalogue/message_catalogue.h"
#include "common/error_report.h"
#include "common/game_random.h"
#include "common/int_range.h"
#include "interpreter/commands/command_arguments.h"
#include "interpreter/commands/handlers.h"
#include "interpreter/commands/variable_arithmetic.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/variable_store.h"
#include "platform/text/crt_text.h"
#include "platform/text/format.h"
#include "presentation/text_compiler.h"
#include "world/map_state.h"

namespace {

// Integer results and real results converted back to integers are clamped to plus or minus this,
// inside the 32-bit range.
constexpr std::int64_t kCalcLimit = 2000000000;
// An indirect operand or target must name an id of at least this value; smaller ones are reported
// and stop the command.
constexpr std::int32_t kLiteralLimit = 1000000;
// Angles, sines and cosines all use this value of pi, so results follow it rather than the library
// constant.
constexpr double kPi = 3.1415926535;

// Bits of argument 4.
constexpr std::int32_t kClampBit = 1 << 0;
// Bits 8 to 11 of the same word hold the assignment kind and bits 12 to 15 the operator, read
// where they are used.
constexpr std::int32_t kRealBit = 1 << 1;
// A literal operand takes the argument itself as its number instead of resolving it as an operand.
constexpr std::int32_t kLiteralABit = 1 << 2;
constexpr std::int32_t kLiteralBBit = 1 << 3;
// Indirect bits make the resolved value name a further id, which is read again.
constexpr std::int32_t kIndirectTargetBit = 1 << 4;
constexpr std::int32_t kIndirectABit = 1 << 5;
constexpr std::int32_t kIndirectBBit = 1 << 6;
// With this bit, argument 5 gives how many further consecutive ids follow the first.
constexpr std::int32_t kRangeBit = 1 << 16;

constexpr std::int32_t kAngleKind = 9;
constexpr std::int32_t kAppendKind = 1;

// A real result truncated toward zero to 64 bits (NaN gives 0), kept well
// inside the range a conversion can hold.
std::int64_t TruncateReal(double value) {
  // NaN would make the conversion undefined, so it gives 0.
  if (std::isnan(value)) return 0;
  // Clamping well inside the 64-bit range keeps the cast defined, e.g. 1e30 becomes 4e18.
  const double limited = std::clamp(value, -4e18, 4e18);
  return static_cast<std::int64_t>(limited);
}

// A value, or the number of a text variable's leading digits.
std::int32_t NumberOf(EventInterpreter& in, std::int32_t id) {
  // A string variable counts as the number its text starts with, through CrtAtoi.
  if (IsStringVariableId(id)) return CrtAtoi(StringOperandValue(in, id));
  return OperandValue(in, id);
}

void ReportOperandError(const char16_t* key, std::int32_t value) {
  ReportError(FormatText(TranslateTextUtf8(key), {value}), ProcessingLocationText(), "", true);
}

double RealOperator(std::int32_t op, std::int32_t a, std::int32_t b) {
  const std::int64_t wideA = a;
  const std::int64_t wideB = b;
  switch (op) {
    case 0:
      // Sums and differences of two 32-bit values are exact in 64 bits, so no clamp is needed
      // before the conversion.
      return static_cast<double>(wideA + wideB);
    case 1:
      return static_cast<double>(wideA - wideB);
    case 2: {
      const std::int64_t product = wideA * wideB;
      // Only the product is clamped here; the assignment step clamps the final result.
      if (product > kCalcLimit) return static_cast<double>(kCalcLimit);
      if (product < -kCalcLimit) return static_cast<double>(-kCalcLimit);
      return static_cast<double>(product);
    }
    case 3:
      // Division is real, so 7 and 2 give 3.5; a zero divisor counts as 1.
      return static_cast<double>(a) / static_cast<double>(b == 0 ? 1 : b);
    case 4:
      // A remainder by zero is taken by 1 and so gives 0.
      return static_cast<double>(wideA % (b == 0 ? 1 : wideB));
    case 5:
      return static_cast<double>(a & b);
    // Operators without a real form, the random one among them, give 0.0.
    default:
      return 0.0;
  }
}

// The real assignment kinds; false for kinds that store nothing.
bool RealAssignment(std::int32_t kind, std::int32_t target, double f, std::int32_t a,
                    std::int32_t b, std::int64_t& stored) {
  // The target's value as a real, for the kinds that combine it with the result.
  const double t = target;
  switch (kind) {
    case 0:
      stored = TruncateReal(f);
      return true;
    case 1:
      stored = TruncateReal(t + f);
      return true;
    case 2:
      stored = TruncateReal(t - f);
      return true;
    case 3: {
      // Decided on the truncated factor, as the limit test has always been.
      const double whole = static_cast<double>(target) * static_cast<double>(TruncateReal(f));
      if (whole > static_cast<double>(kCalcLimit)) {
        stored = kCalcLimit;
      } else if (whole < static_cast<double>(-kCalcLimit)) {
        stored = -kCalcLimit;
      } else {
        stored = TruncateReal(t * f);
      }
      return true;
    }
    case 4:
      // A zero result divides as 1, leaving the target unchanged.
      stored = TruncateReal(t / (f == 0.0 ? 1.0 : f));
      return true;
    case 5: {
      // The remainder uses the truncated divisor: a target of 7 with 2.9 divides by 2 and stores
      // 1.
      std::int64_t divisor = TruncateReal(f);
      if (divisor == 0) divisor = 1;
      stored = std::int64_t{target} % divisor;
      return true;
    }
    case 6:
      stored = TruncateReal(std::max(t, f));
      return true;
    case 7:
      stored = TruncateReal(std::min(t, f));
      return true;
    case 8:
      // The sign is dropped from the operation result, not from the target.
      stored = TruncateReal(std::fabs(f));
      return true;
    case kAngleKind:
      // The angle comes from the two operands themselves, not from their combination.
      stored = AngleTenths(a, b);
      return true;
    case 10:
      // The result is passed unrounded, so a fraction of a tenth still moves the sine.
      stored = SineThousandths(f);
      return true;
    case 11:
      stored = CosineThousandths(f);
      return true;
    default:
      // Unknown kinds store nothing and the caller leaves the variable as it was.
      return false;
  }
}

// The compiled forms: 1 target = A op B, 2 target = the operand alone (B is
// the literal 0). 32-bit arithmetic that wraps, no clamp, no trace, no
// refresh; dividing by 0 leaves the target, a remainder by 0 stores 0.
bool RunCompiledForm(EventInterpreter& in) {
  const EventCommand& command = *in.currentCommand;
  const auto& data = command.fastParameters;
  const auto& cells = command.resolvedCells;
  // Any command not in one of the two compiled forms, or lacking its cells, returns false so
  // CmdSetVariable falls back to the general path.
  if (data.size() < 3 || (data[0] != 1 && data[0] != 2) || cells.size() < 3) return false;
  if (cells[0] == nullptr || cells[1] == nullptr || (data[0] == 1 && cells[2] == nullptr)) {
    return false;
  }
  const std::int32_t kind = data[1];
  const std::int32_t op = data[2];
  const std::int32_t a = *cells[1];
  // The second form has no B cell, so B is 0 and operator 0 simply copies A.
  const std::int32_t b = data[0] == 1 ? *cells[2] : 0;
  std::int32_t r = 0;
  switch (op) {
    case 0:
      // Arithmetic is done in 64 bits and then wrapped, so 2147483647 plus 1 stores -2147483648
      // instead of overflowing.
      r = WrapToInt32(std::int64_t{a} + b);
      break;
    case 1:
      r = WrapToInt32(std::int64_t{a} - b);
      break;
    case 2:
      r = WrapToInt32(std::int64_t{a} * b);
      break;
    case 3:
      // A zero divisor returns A unchanged; widening also keeps the smallest int divided by -1
      // from trapping.
      r = b == 0 ? a : WrapToInt32(std::int64_t{a} / b);
      break;
    case 4:
      r = b == 0 ? 0 : WrapToInt32(std::int64_t{a} % b);
      break;
    case 5:
      r = a & b;
      break;
    case 6:
      // The random operator draws through IntegerOperator, so it draws from the same random source
      // as the general path.
      r = IntegerOperator(op, a, b);
      break;
    default:
      break;
  }
  std::int32_t& target = *cells[0];
  const std::int32_t t = target;
  switch (kind) {
    case 0:
      target = r;
      break;
    case 1:
      target = WrapToInt32(std::int64_t{t} + r);
      break;
    case 2:
      target = WrapToInt32(std::int64_t{t} - r);
      break;
    case 3:
      target = WrapToInt32(std::int64_t{t} * r);
      break;
    case 4:
      // With a zero divisor the target keeps its value.
      if (r != 0) target = WrapToInt32(std::int64_t{t} / r);
      break;
    case 5:
      target = r == 0 ? 0 : WrapToInt32(std::int64_t{t} % r);
      break;
    case 6:
      target = std::max(t, r);
      break;
    case 7:
      target = std::min(t, r);
      break;
    case 8:
      // The absolute value of the smallest int wraps back to itself.
      target = WrapToInt32(std::llabs(std::int64_t{r}));
      break;
    case kAngleKind:
      // As in the general path, the angle comes from A and B, not from the operation result.
      target = AngleTenths(a, b);
      break;
    case 10:
      target = SineThousandths(r);
      break;
    case 11:
      target = CosineThousandths(r);
      break;
    // Unknown kinds leave the target untouched but the command still counts as handled.
    default:
      break;
  }
  return true;
}

// The string path: the texts of A (and, with operator 0, B) joined,
// compiled and stored, after the target's own text for assignment kind 1.
// False after a report.
bool RunStringPass(EventInterpreter& in, std::int32_t target, std::int32_t flags) {
  const EventCommand& command = *in.currentCommand;
  const std::int32_t kind = (flags >> 8) & 15;
  const std::int32_t op = (flags >> 12) & 15;
  // Appending to a string variable grows its text in place: a text built by
  // many appends would otherwise be copied whole at each one.
  const bool appendsInPlace = kind == kAppendKind && IsAppendableStringVariable(target);
  std::string result =
      kind == kAppendKind && !appendsInPlace ? StringOperandValue(in, target) : std::string();
  std::int32_t a = ArgumentAt(command, 2);
  std::int32_t b = ArgumentAt(command, 3);
  // Indirection is resolved before checking that A names a string.
  if ((flags & kIndirectABit) != 0) a = OperandValue(in, a);
  if ((flags & kIndirectBBit) != 0) b = OperandValue(in, b);
  std::string joined;
  // An A of 0 contributes no text; any other A must be a string variable given as an operand.
  if (a != 0) {
    if (!IsStringVariableId(a) || (flags & kLiteralABit) != 0) {
      ReportError(TranslateTextUtf8(
                      u"エラー：[変数操作] 格納先の内容が文字列なのに数値を格納しようとしました"),
                  TranslateTextUtf8(u"格納したい場合は、「右辺の左」にだけ、数値を格納して下さい"),
                  ProcessingLocationText(), true);
      return false;
    }
    std::string text = StringOperandValue(in, a);
    // Text that names no string is dropped rather than copied into the result.
    if (text != "<<ERROR>>") joined = std::move(text);
  }
  // B is joined only for operator 0; other operators ignore it on the string path.
  if (op == 0 && b != 0) {
    std::string text = StringOperandValue(in, b);
    if (text != "<<ERROR>>") joined += text;
  }
  const std::string compiled = CompileMessageText(in.mapEventId, in.commonEventId, in.startMap, 0,
                                                  0, nullptr, nullptr, 0, std::move(joined));
  if (appendsInPlace && AppendStringVariableTraced(in, target, compiled)) return true;
  result += compiled;
  StoreStringVariableTraced(in, target, result);
  return true;
}

// The number path of one target; false after a report.
bool RunNumberPass(EventInterpreter& in, std::int32_t named, std::int32_t flags) {
  const EventCommand& command = *in.currentCommand;
  // The named variable's current value, used as the left side unless the target is indirect.
  std::int32_t t = OperandValue(in, named);
  const std::int32_t argumentA = ArgumentAt(command, 2);
  const std::int32_t argumentB = ArgumentAt(command, 3);
  std::int32_t a = (flags & kLiteralABit) != 0 ? argumentA : NumberOf(in, argumentA);
  std::int32_t b = (flags & kLiteralBBit) != 0 ? argumentB : NumberOf(in, argumentB);
  if ((flags & kIndirectABit) != 0) {
    // The check uses A's value after literal or operand resolution: an A of 1000005 reads id
    // 1000005, an A of 500 is reported.
    if (a < kLiteralLimit) {
      ReportOperandError(u"変数操作エラー：右辺１に999999以下の場所を読み込もうとしました > %d", a);
      return false;
    }
    a = NumberOf(in, a);
  }
  if ((flags & kIndirectBBit) != 0) {
    if (b < kLiteralLimit) {
      ReportOperandError(u"変数操作エラー：右辺２に999999以下の場所を読み込もうとしました > %d", b);
      return false;
    }
    b = NumberOf(in, b);
  }
  std::int32_t storeId = named;
  if ((flags & kIndirectTargetBit) != 0) {
    // With an indirect target the named variable's value becomes the id stored to, and that id's
    // value becomes the left side.
    storeId = t;
    if (storeId < kLiteralLimit) {
      ReportOperandError(u"変数操作エラーD：999999以下の場所に格納しようとしました > %d", storeId);
      return false;
    }
    t = OperandValue(in, storeId);
  }
  // The map's events are marked for refresh before the assignment, even when the kind stores
  // nothing.
  gMapState.refreshEvents = 1;
  const std::int32_t kind = (flags >> 8) & 15;
  const std::int32_t op = (flags >> 12) & 15;
  const bool clamp = (flags & kClampBit) != 0;
  std::int32_t stored = 0;
  if ((flags & kRealBit) == 0) {
    const std::int32_t r = IntegerOperator(op, a, b);
    // A false return means the kind stores nothing, which still counts as success.
    if (!IntegerAssignment(kind, t, r, a, b, stored)) return true;
    // Angles are exempt from the optional clamp to plus or minus 999999.
    if (kind != kAngleKind) stored = ClampTo999999(clamp, stored);
  } else {
    std::int64_t wide = 0;
    if (!RealAssignment(kind, t, RealOperator(op, a, b), a, b, wide)) return true;
    // A real result is clamped to the calculation limit and then optionally to 999999; an angle is
    // wrapped instead.
    stored = kind == kAngleKind ? WrapToInt32(wide) : ClampTo999999(clamp, ClampCalcResult(wide));
  }
  StoreVariableTraced(in, storeId, stored);
  return true;
}

}  // namespace

std::int32_t ClampCalcResult(std::int64_t value) {
  // 3000000000 becomes 2000000000 and -3000000000 becomes -2000000000.
  return static_cast<std::int32_t>(std::clamp(value, -kCalcLimit, kCalcLimit));
}

std::int32_t ClampTo999999(bool flag, std::int32_t value) {
  // Only with the flag set is the value held to -999999..999999; otherwise it passes through
  // unchanged.
  return flag ? std::clamp(value, -999999, 999999) : value;
}

std::int32_t IntegerOperator(std::int32_t op, std::int32_t a, std::int32_t b) {
  const std::int64_t wideA = a;
  const std::int64_t wideB = b;
  switch (op) {
    case 0:
      return ClampCalcResult(wideA + wideB);
    case 1:
      return ClampCalcResult(wideA - wideB);
    case 2:
      return ClampCalcResult(wideA * wideB);
    case 3:
      // A zero divisor counts as 1; division truncates toward zero, so -7 by 2 gives -3.
      return ClampCalcResult(wideA / (b == 0 ? 1 : wideB));
    case 4:
      // A remainder by zero is taken by 1 and gives 0; -7 by 2 gives -1.
      return static_cast<std::int32_t>(wideA % (b == 0 ? 1 : wideB));
    case 5:
      return a & b;
    case 6: {
      // The draw is inclusive of both ends: 3 and 7 give a span of 5 and a result from 3 to 7, in
      // either argument order.
      const std::uint64_t span = static_cast<std::uint64_t>(std::llabs(wideA - wideB)) + 1;
      const std::uint64_t r = GameRandom(kGameRandomAdvance);
      // The minimum plus less than the span stays between the two operands, so the cast back to 32
      // bits cannot overflow.
      return static_cast<std::int32_t>(std::min(wideA, wideB) +
                                       static_cast<std::int64_t>(r % span));
    }
    default:
      return 0;
  }
}

std::int32_t AngleTenths(double x, double y) {
  const double theta = std::atan2(y, x);
  // Tenths of a degree counter-clockwise from the positive x axis: (1,0) gives 0, (0,1) gives 900,
  // (-1,0) gives 1800, (0,-1) gives 2700.
  const std::int64_t turned = 3600 - static_cast<std::int64_t>(theta / -kPi * 1800);
  return static_cast<std::int32_t>(turned % 3600);
}

std::int32_t SineThousandths(double tenths) {
  // Tenths of a degree in, the sine in thousandths out, truncated toward zero: 900 gives 1000.
  return static_cast<std::int32_t>(std::sin(tenths * kPi / 1800) * 1000);
}

std::int32_t CosineThousandths(double tenths) {
  return static_cast<std::int32_t>(std::cos(tenths * kPi / 1800) * 1000);
}

bool IntegerAssignment(std::int32_t kind, std::int32_t target, std::int32_t result, std::int32_t a,
                       std::int32_t b, std::int32_t& stored) {
  const std::int64_t t = target;
  const std::int64_t r = result;
  switch (kind) {
    case 0:
      stored = result;
      return true;
    case 1:
      stored = ClampCalcResult(t + r);
      return true;
    case 2:
      stored = ClampCalcResult(t - r);
      return true;
    case 3:
      stored = ClampCalcResult(t * r);
      return true;
    case 4:
      // A zero result counts as 1, so the target stays as it was.
      stored = ClampCalcResult(t / (r == 0 ? 1 : r));
      return true;
    case 5:
      // A remainder by a zero result is taken by 1 and so stores 0.
      stored = static_cast<std::int32_t>(t % (r == 0 ? 1 : r));
      return true;
    case 6:
      stored = std::max(target, result);
      return true;
    case 7:
      stored = std::min(target, result);
      return true;
    case 8:
      // Widening lets the absolute value of the smallest int be formed; it then clamps to
      // 2000000000.
      stored = ClampCalcResult(r < 0 ? -r : r);
      return true;
    case kAngleKind:
      stored = AngleTenths(a, b);
      return true;
    case 10:
      stored = SineThousandths(static_cast<double>(result));
      return true;
    case 11:
      stored = CosineThousandths(static_cast<double>(result));
      return true;
    default:
      // Unknown kinds return false so the caller stores nothing.
      return false;
  }
}

bool CmdSetVariable(EventInterpreter& in) {
  // A compiled form is handled entirely there; otherwise the general path below runs.
  if (RunCompiledForm(in)) return true;
  const EventCommand& command = *in.currentCommand;
  const std::int32_t first = ArgumentAt(command, 1);
  const std::int32_t flags = ArgumentAt(command, 4);
  std::int64_t extra = 0;
  // A range covers at most the million ids of the largest kind of variable
  // (the string variables): a longer one, only damaged data can hold, would
  // stall the frame for minutes.
  constexpr std::int64_t kLongestRange = 999999;
  // A negative count in argument 5 leaves a single target.
  if ((flags & kRangeBit) != 0 && ArgumentAt(command, 5) >= 0) {
    extra = std::min<std::int64_t>(ArgumentAt(command, 5), kLongestRange);
  }
  // The loop is inclusive: a count of 2 covers three ids, first to first+2.
  for (std::int64_t i = 0; i <= extra; ++i) {
    // A range stops where the ids would leave the 32-bit range.
    const std::int64_t id = std::int64_t{first} + i;
    if (id > std::numeric_limits<std::int32_t>::max()) break;
    std::int32_t named = static_cast<std::int32_t>(id);
    if (first == kVariableDatabaseFirst) {
      // The database id is built from arguments 5 to 7 as operands: first + x*1000000 + y*100 + z,
      // wrapped to 32 bits.
      named = WrapToInt32(std::int64_t{kVariableDatabaseFirst} +
                          std::int64_t{OperandValue(in, ArgumentAt(command, 5))} * 1000000 +
                          std::int64_t{OperandValue(in, ArgumentAt(command, 6))} * 100 +
                          OperandValue(in, ArgumentAt(command, 7)));
    }
    // The string check needs the final id; RunNumberPass resolves indirection on its own from
    // named.
    const std::int32_t target = (flags & kIndirectTargetBit) != 0 ? OperandValue(in, named) : named;
    if (IsStringVariableId(target)) {
      // String targets take part only in single-target operations; within a range they are
      // skipped.
      if (extra > 0) continue;
      // A reported error ends the whole command, leaving the remaining ids of a range untouched.
      if (!RunStringPass(in, target, flags)) return true;
      continue;
    }
    if (!RunNumberPass(in, named, flags)) return true;
  }
  return true;
}

namespace {

// Without its flags word a variable operation does nothing.
constexpr std::array kRows = {
    CommandRow{121, CmdSetVariable, CommandKind::kContinue, 5, "set-variable"},
    CommandRow{124, CmdSetVariablePlus, CommandKind::kContinue, 5, "set-variable"},
};

}  // namespace

// The table has static storage, so the span stays valid after the call returns.
std::span<const CommandRow> SetVariableCommandRows() { return kRows; }
