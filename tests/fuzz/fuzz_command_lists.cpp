// Random command lists of known codes run by the main interpreter in a small
// game for a few frames. Each command takes a code from the command table,
// an indent, a number of arguments around the least the table asks for
// (fewer and more too), arguments biased towards the values commands treat
// specially (variable ids of every range, database cells, extremes, bit
// masks), a few short texts (file names, text codes, paths that leave the
// game folder) and, for a move-route command, a route. The game runs as
// command_fuzz_run.h says: headless, keys pressed now and then, its folder
// put back before every input. Nothing may crash, and no file may appear
// outside the game folder.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/event_command.h"
#include "interpreter/command_table.h"
#include "interpreter/variable_store.h"
#include "tests/fuzz/command_fuzz_game.h"
#include "tests/fuzz/command_fuzz_run.h"
#include "tests/fuzz/fuzz_seeds.h"
#include "tests/support/event_writer.h"

namespace {

using zark::test::MakeCommand;

constexpr int kFrames = zark::fuzz::kCommandFuzzFrames;
constexpr std::size_t kMaxCommands = 64;
constexpr int kMaxTextBytes = 64;
constexpr int kMaxArguments = 31;
using zark::fuzz::kEscapeProbe;

// The first id and the width of each variable range an argument may name.
struct IdRange {
  std::int32_t first;
  std::int32_t span;
};
constexpr std::array<IdRange, 15> kIdRanges = {{
    {kMapSelfFirst, 100000},
    {kRelativeMapSelfFirst, 12},
    {kOldCommonSelfFirst, 1000},
    {kRelativeCommonSelfFirst, 120},
    {kIntegerVariableFirst, 30},
    {kIntegerVariableFirst, 1000000},
    {kStringVariableFirst, 40},
    {kRandomFirst, 1000},
    {kSystemValueFirst, 200},
    {kMapEventPropertyFirst, 80},
    {kPartyPropertyFirst, 60},
    {kRelativePropertyFirst, 20},
    {kSystemStringFirst, 40},
    {kCommonSelfFirst, 500},
    {kCommonSelfFirst, 2000000000 - kCommonSelfFirst},
}};
constexpr std::array<std::int32_t, 3> kDatabaseFirsts = {kUserDatabaseFirst, kVariableDatabaseFirst,
                                                         kSystemDatabaseFirst};
constexpr std::array<std::int32_t, 6> kExtremes = {INT32_MIN, INT32_MAX,     -1,
                                                   0,         INT32_MIN + 1, INT32_MAX - 1};

const std::vector<std::string>& Texts() {
  static const std::vector<std::string> texts = {
      "",
      "x",
      zark::fuzz::kPictureA,
      zark::fuzz::kPictureB,
      zark::fuzz::kSoundFile,
      zark::fuzz::kMusicFile,
      zark::fuzz::kHeroSheet,
      "\\v[0]\\s[1]\\cself[2]\\self[1]",
      "\\c[2]\\f[40]big\\E\\-[3]\\sp[0]",
      "\\i[1]\\img[Picture/A.png]\\pic[1]",
      "\\udb[0:1:1]\\sdb[0:1:0]\\cdb[1:0:1]",
      "<SQUARE>",
      "line one\nline two\nthree\nfour",
      "テキスト\\r[漢字,かんじ]",
      "../escape.txt",
      kEscapeProbe,
      "Save/SaveData01.sav",
      "Data/BasicData/Game.dat",
      "Data/Picture/A.png>>copy.png",
      "out/file.txt",
      "12,-3,x",
      "\\v[2000000]<<\\s[3000000]>>",
  };
  return texts;
}

// Choices read from the input: FuzzedDataProvider takes integers from the
// end and bytes from the front.
class Choices {
 public:
  Choices(const std::uint8_t* data, std::size_t size) : provider_(data, size) {}
  int Int(int min, int max) { return provider_.ConsumeIntegralInRange<int>(min, max); }
  std::int32_t Raw() { return provider_.ConsumeIntegral<std::int32_t>(); }
  std::string Bytes(int count) { return provider_.ConsumeBytesAsString(count); }
  bool More() { return provider_.remaining_bytes() > 0; }

 private:
  FuzzedDataProvider provider_;
};

// The same choices written as bytes, for the seeds.
class ChoiceWriter {
 public:
  void Int(int min, int max, int value) {
    const std::uint64_t range = static_cast<std::uint64_t>(max) - static_cast<std::uint64_t>(min);
    const std::uint64_t offset =
        static_cast<std::uint64_t>(value) - static_cast<std::uint64_t>(min);
    int bytes = 0;
    while (bytes < 4 && (range >> (8 * bytes)) > 0) ++bytes;
    for (int b = bytes - 1; b >= 0; --b) tail_.push_back(static_cast<char>(offset >> (8 * b)));
  }
  void Raw(std::int32_t value) { Int(INT32_MIN, INT32_MAX, value); }
  void Bytes(const std::string& bytes) { front_ += bytes; }
  std::string Data() const { return front_ + std::string(tail_.rbegin(), tail_.rend()); }

 private:
  std::string front_;
  std::string tail_;
};

enum ArgumentKind {
  kSmall,
  kByte,
  kRaw,
  kExtreme,
  kVariableId,
  kVariableId2,
  kDatabaseId,
  kBits,
  kNegative,
  kHundreds,
  kArgumentKinds
};

std::int32_t Argument(Choices& in) {
  switch (in.Int(0, kArgumentKinds - 1)) {
    case kSmall:
      return in.Int(-3, 12);
    case kByte:
      return in.Int(0, 255);
    case kRaw:
      return in.Raw();
    case kExtreme:
      return kExtremes[static_cast<std::size_t>(in.Int(0, kExtremes.size() - 1))];
    case kVariableId:
    case kVariableId2: {
      const IdRange& range = kIdRanges[static_cast<std::size_t>(in.Int(0, kIdRanges.size() - 1))];
      return range.first + in.Int(0, range.span - 1);
    }
    case kDatabaseId: {
      const std::int32_t first = kDatabaseFirsts[static_cast<std::size_t>(in.Int(0, 2))];
      const int type = in.Int(0, 3);
      const int data = in.Int(0, 5);
      return first + type * 1000000 + data * 100 + in.Int(0, 6);
    }
    case kBits: {
      const auto high = static_cast<std::uint32_t>(in.Int(0, 255)) << (8 * in.Int(0, 3));
      return static_cast<std::int32_t>(high | (1u << in.Int(0, 31)));
    }
    case kNegative:
      return -in.Int(1, 2000000);
    default:
      return in.Int(0, 100) * (in.Int(0, 1) != 0 ? 100 : 10000);
  }
}

std::string Text(Choices& in) {
  const auto& texts = Texts();
  const int pick = in.Int(0, static_cast<int>(texts.size()));
  if (pick < static_cast<int>(texts.size())) return texts[static_cast<std::size_t>(pick)];
  return in.Bytes(in.Int(0, kMaxTextBytes));
}

MoveRoute Route(Choices& in) {
  MoveRoute route;
  route.moveKind = static_cast<std::uint8_t>(in.Int(0, 3));
  route.routeFlags = static_cast<std::uint8_t>(in.Int(0, 7));
  route.options = static_cast<std::uint8_t>(in.Int(0, 255));
  route.moveSpeed = static_cast<std::uint8_t>(in.Int(0, 6));
  route.moveFrequency = static_cast<std::uint8_t>(in.Int(0, 6));
  for (int n = in.Int(0, 6); n > 0; --n) {
    MoveCommand step;
    step.code = static_cast<std::uint8_t>(in.Int(0, 63));
    for (int a = in.Int(0, 3); a > 0; --a) step.arguments.push_back(Argument(in));
    if (in.Int(0, 3) == 0) step.text = Text(in);
    route.commands.push_back(step);
  }
  return route;
}

constexpr std::int32_t kMoveRouteCode = 201;
constexpr std::int32_t kSetVariableCode = 121;
constexpr std::int32_t kVariableRangeBit = 1 << 16;
constexpr std::int32_t kLongestVariableRange = 2000;

EventCommand Command(Choices& in) {
  const auto rows = AllCommandRows();
  const CommandRow& row = rows[static_cast<std::size_t>(in.Int(0, rows.size() - 1))];
  EventCommand command;
  command.arguments = {row.code};
  command.indent = static_cast<std::uint8_t>(in.Int(0, 5));
  // 0 to 3 say: the least count and 0 to 3 more; above, a count of its own.
  const int shape = in.Int(0, kMaxArguments + 4);
  const int count = shape < 4 ? row.leastArguments - 1 + shape : shape - 4;
  for (int i = 0; i < count; ++i) command.arguments.push_back(Argument(in));
  for (int t = in.Int(0, 3); t > 0; --t) command.texts.push_back(Text(in));
  if (row.code == kMoveRouteCode && in.Int(0, 1) != 0) command.route = Route(in);
  // A variable operation over a range runs a pass per id, up to a million
  // ids by design, each pass reporting again when it reads a missing cell;
  // a few thousand ids show the same and keep an input within its time.
  if (row.code == kSetVariableCode && command.arguments.size() > 5 &&
      (command.arguments[4] & kVariableRangeBit) != 0) {
    command.arguments[5] = std::min(command.arguments[5], kLongestVariableRange);
  }
  return command;
}

using Plan = zark::fuzz::CommandFuzzPlan;

Plan Decode(const std::uint8_t* data, std::size_t size) {
  Choices in(data, size);
  Plan plan;
  plan.start = in.Int(0, 3);
  for (int& key : plan.keys) key = in.Int(0, 7);
  while (in.More() && plan.commands.size() < kMaxCommands) plan.commands.push_back(Command(in));
  return plan;
}

// The seeds: a plan whose commands use raw arguments and texts.
std::string Encode(int start, const std::vector<int>& keys,
                   const std::vector<EventCommand>& commands) {
  ChoiceWriter out;
  out.Int(0, 3, start);
  for (int f = 0; f < kFrames; ++f) {
    out.Int(0, 7, f < static_cast<int>(keys.size()) ? keys[static_cast<std::size_t>(f)] : 0);
  }
  const auto rows = AllCommandRows();
  for (const EventCommand& command : commands) {
    int row = 0;
    while (rows[static_cast<std::size_t>(row)].code != command.Code()) ++row;
    out.Int(0, static_cast<int>(rows.size()) - 1, row);
    out.Int(0, 5, command.indent);
    out.Int(0, kMaxArguments + 4, static_cast<int>(command.arguments.size()) - 1 + 4);
    for (std::size_t i = 1; i < command.arguments.size(); ++i) {
      out.Int(0, kArgumentKinds - 1, kRaw);
      out.Raw(command.arguments[i]);
    }
    out.Int(0, 3, static_cast<int>(command.texts.size()));
    for (const std::string& text : command.texts) {
      out.Int(0, static_cast<int>(Texts().size()), static_cast<int>(Texts().size()));
      out.Int(0, kMaxTextBytes, static_cast<int>(text.size()));
      out.Bytes(text);
    }
    if (command.Code() == kMoveRouteCode) out.Int(0, 1, 0);
  }
  // The seed must read back as the plan it was written from.
  const Plan plan =
      Decode(reinterpret_cast<const std::uint8_t*>(out.Data().data()), out.Data().size());
  if (plan.start != start || plan.commands != commands) std::abort();
  return out.Data();
}

// With ZARK_FUZZ_PRINT set, each input's plan goes to standard error: a
// finding reads as the list that made it.
void PrintPlan(const Plan& plan) {
  std::fprintf(stderr, "start %d\n", plan.start);
  for (const EventCommand& command : plan.commands) {
    std::fprintf(stderr, "%*s", command.indent * 2, "");
    for (const std::int32_t argument : command.arguments) std::fprintf(stderr, "%d ", argument);
    for (const std::string& text : command.texts) std::fprintf(stderr, "[%s] ", text.c_str());
    if (command.route.has_value()) std::fprintf(stderr, "(route)");
    std::fprintf(stderr, "\n");
  }
}

}  // namespace

// An undefined-behaviour report ends the run as a crash does, so that it is
// found and kept as an input.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
extern "C" const char* __asan_default_options() { return zark::fuzz::kWholeGameAsanOptions; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::vector<EventCommand> show = {
      MakeCommand(101, {}, {"\\c[2]hello \\v[0]"}), MakeCommand(102, {2}, {"yes", "no"}),
      MakeCommand(401, {1}, {}, 1),
      MakeCommand(150, {0, 5, 0, 1, 1, 1, 255, 10, 10, 100}, {"Picture/A.png"}, 1),
      MakeCommand(499)};
  const std::vector<EventCommand> vars = {MakeCommand(121, {2000000, 3000000, 0, 0}),
                                          MakeCommand(122, {3000001, 0, 0}, {"abc"}),
                                          MakeCommand(121, {1000000050, 9100012, 0, 0}),
                                          MakeCommand(250, {0, 0, 0, 0x2000, 0}),
                                          MakeCommand(210, {500000, 0}),
                                          MakeCommand(180, {2})};
  const std::vector<EventCommand> world = {
      MakeCommand(130, {-1, 2, 2, 1, 0}),
      MakeCommand(201, {-1, 0}),
      MakeCommand(242, {0, 3, 3, 4}),
      MakeCommand(140, {0, 0, 0, 0}, {"SE/Beep.wav"}),
      MakeCommand(220, {0, 1, 0}),
      MakeCommand(1000, {1}, {"made/here"}),
      MakeCommand(1000, {2}, {"Data/Picture/A.png", "../escape.png"})};
  zark::fuzz::WriteSeedsIfAsked(
      {Encode(0, {1, 0, 1, 0, 2}, show), Encode(3, {}, vars), Encode(1, {3, 4, 0, 5}, world)});

  zark::fuzz::SetUpCommandFuzzGame();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Plan plan = Decode(data, size);
  if (std::getenv("ZARK_FUZZ_PRINT") != nullptr) PrintPlan(plan);
  zark::fuzz::RunCommandFuzzPlan(plan);
  return 0;
}
