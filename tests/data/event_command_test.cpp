/*
 * Exercises the event command readers: ReadEventCommand, ReadMoveRoute and ReadEventCommandList
 * consume, through a DataFileCursor set for UTF-8 or code-page text, what the test writers put
 * into a ByteWriter. Round trips cover every command shape in both encodings. Hand-built bytes pin
 * the stored layout: an argument count byte, int32 arguments led by the code, an indent byte, a
 * text count byte, the texts, a route indicator byte, then an optional route. Other cases cover
 * the counts and lengths the readers refuse. Cut lists check that a failure sets the cursor's
 * failure flag and text and leaves only commands that carry a code.
 */
#include "data/event_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text_encoding.h"
#include "data/move_route.h"
#include "tests/support/event_writer.h"

namespace {

using zark::test::ByteWriter;
using zark::test::MakeCommand;
using zark::test::TextStorage;
using Bytes = std::vector<std::uint8_t>;

DataFileCursor CursorOver(const Bytes& bytes, bool utf8) {
  // The cursor's text mode must match how the writer stored the texts, or command texts would be
  // read in the wrong encoding.
  DataFileCursor cursor(bytes);
  cursor.SetUtf8(utf8);
  return cursor;
}

MoveRoute EveryOptionRoute() {
  MoveRoute route;
  route.moveKind = kMoveKindCustom;
  route.animationSpeed = 6;
  route.moveSpeed = 0;
  route.moveFrequency = 5;
  route.options = 0xFF;
  route.routeFlags = kRouteRepeats | kRouteSkipsBlockedMoves | kRouteWaitsForEnd;
  // Move commands at the edges: one with no arguments, one with the int32 extremes, and one with
  // 255 arguments and a 254-byte text.
  route.commands = {
      {0, {}, ""},
      {12, {-1, 2147483647, -2147483647 - 1}, "move text"},
      {255, std::vector<std::int32_t>(255, 7), std::string(254, 'x')},
  };
  return route;
}

// Every shape a command takes: code only, integer and text arguments,
// indents, and a move route with every option.
TEST(EventCommand, RoundTripsEveryShape) {
  EventCommand withRoute = MakeCommand(201, {0, 3}, {}, 1);
  withRoute.route = EveryOptionRoute();
  EventCommand emptyRoute = MakeCommand(201);
  emptyRoute.route = MoveRoute();
  // The code is arguments[0], so the 126 integers of code 150 make 127 arguments, the most a
  // command may have. The list also covers codes 0 and -1, indents 3 and 255, 127 texts, and an
  // empty route beside a full one.
  const std::vector<EventCommand> commands = {
      MakeCommand(0),
      MakeCommand(-1),
      MakeCommand(101, {}, {"Hello, 世界"}),
      MakeCommand(121, {2000000, 5, -7, 0x7FFFFFFF}, {}, 3),
      MakeCommand(122, {3000000}, {"", "two", "three\nlines"}, 255),
      MakeCommand(150, std::vector<std::int32_t>(126, -3), std::vector<std::string>(127, "t")),
      withRoute,
      emptyRoute,
  };
  for (const bool utf8 : {true, false}) {
    ByteWriter out;
    for (const EventCommand& command : commands) {
      zark::test::WriteEventCommand(out, command, TextStorage{utf8, 1});
    }
    DataFileCursor cursor = CursorOver(out.Data(), utf8);
    for (const EventCommand& expected : commands) {
      // read starts with other values, so a reader that kept or appended to old fields would fail
      // the comparison.
      EventCommand read = MakeCommand(999, {1, 2}, {"old"}, 9);
      read.route = MoveRoute();
      EXPECT_TRUE(ReadEventCommand(cursor, read)) << cursor.FailureText();
      EXPECT_EQ(read, expected) << "code " << expected.Code() << (utf8 ? " utf8" : " code page");
    }
    // Nothing is left after the last command, so each read consumed exactly its own bytes.
    EXPECT_EQ(cursor.Remaining(), 0);
  }
}

TEST(EventCommand, ANewCommandHasCodeZeroAndNothingElse) {
  const EventCommand command;
  // A new command already holds its code 0, so the default command that a failed first read leaves
  // in a list (checked below) still has a code.
  EXPECT_EQ(command.arguments, std::vector<std::int32_t>{0});
  EXPECT_EQ(command.indent, 0);
  EXPECT_TRUE(command.texts.empty());
  EXPECT_FALSE(command.route.has_value());
  const MoveRoute route;
  EXPECT_EQ(route.moveKind, 0);
  EXPECT_EQ(route.animationSpeed, 3);
  EXPECT_EQ(route.moveSpeed, 3);
  EXPECT_EQ(route.moveFrequency, 3);
  EXPECT_EQ(route.options, 3);
  EXPECT_EQ(route.routeFlags, 2);
}

TEST(EventCommand, ACopyDuplicatesItsRoute) {
  EventCommand command = MakeCommand(201, {1}, {"a"});
  command.route = EveryOptionRoute();
  // After the copy, clearing the copy's route commands and changing its text leave the original's
  // untouched.
  EventCommand copy = command;
  EXPECT_EQ(copy, command);
  copy.route->commands.clear();
  copy.texts[0] = "b";
  EXPECT_EQ(command.route->commands.size(), 3u);
  EXPECT_EQ(command.texts[0], "a");
  EXPECT_NE(copy, command);
  copy = command;
  EXPECT_EQ(copy, command);
  copy.route.reset();
  EXPECT_NE(copy, command);
  EXPECT_TRUE(command.route.has_value());
}

TEST(EventCommand, RouteIndicatorsFrom128OnMeanNoRoute) {
  for (const std::uint8_t indicator : {0x00, 0x80, 0xFF, 0x01, 0x7F}) {
    ByteWriter out;
    zark::test::WriteEventCommand(out, MakeCommand(201, {1}), {});
    // The writer ends a routeless command with one indicator byte, which is overwritten here.
    // Values 1 to 0x7F mean a route follows, so one is written. Values 0 and 0x80 upward mean no
    // route, and no bytes may remain.
    out.Data().back() = indicator;
    const bool follows = indicator >= 1 && indicator <= 0x7F;
    if (follows) zark::test::WriteMoveRoute(out, EveryOptionRoute());
    DataFileCursor cursor = CursorOver(out.Data(), true);
    EventCommand read;
    ASSERT_TRUE(ReadEventCommand(cursor, read)) << int{indicator};
    EXPECT_EQ(read.route.has_value(), follows) << int{indicator};
    EXPECT_EQ(cursor.Remaining(), 0);
  }
}

// The stored bytes as the format gives them, beside the writer's.
TEST(EventCommand, ReadsTheStoredLayout) {
  ByteWriter out;
  // Argument count 3, then the three int32 arguments, the first being the code 101.
  out.Byte(3);
  out.Int32(101);
  out.Int32(-2);
  out.Int32(9);
  // Indent 4, text count 0, then route indicator 1.
  out.Byte(4);
  out.Byte(0);
  out.Byte(1);
  // A route: animation speed, move speed, frequency, move kind, options, flags.
  for (const std::uint8_t byte : {1, 2, 3, 4, 0x80, 5}) out.Byte(byte);
  // One move command: code 7, then one argument of -5, then a text of length 1 that holds only its
  // zero byte and reads as empty.
  out.Int32(1);
  out.Byte(7);
  out.Byte(1);
  out.Int32(-5);
  out.Byte(1);
  out.Byte(0);
  DataFileCursor cursor = CursorOver(out.Data(), true);
  EventCommand read;
  ASSERT_TRUE(ReadEventCommand(cursor, read));
  EXPECT_EQ(read.arguments, (std::vector<std::int32_t>{101, -2, 9}));
  EXPECT_EQ(read.indent, 4);
  EXPECT_TRUE(read.texts.empty());
  ASSERT_TRUE(read.route.has_value());
  const MoveRoute& route = *read.route;
  EXPECT_EQ(route.animationSpeed, 1);
  EXPECT_EQ(route.moveSpeed, 2);
  EXPECT_EQ(route.moveFrequency, 3);
  EXPECT_EQ(route.moveKind, 4);
  EXPECT_EQ(route.routeFlags, 5);
  EXPECT_EQ(route.commands, (std::vector<MoveCommand>{{7, {-5}, ""}}));
  // The options byte 0x80 sets only bit 7, so OptionBit7 is 1 and bits 0 to 6 read 0.
  EXPECT_EQ(route.OptionBit7(), 1);
  for (const std::uint8_t bit :
       {route.OptionBit0(), route.OptionBit1(), route.OptionBit2(), route.OptionBit3(),
        route.OptionBit4(), route.OptionBit5(), route.OptionBit6()}) {
    EXPECT_EQ(bit, 0);
  }
}

// Command texts follow the file's encoding; move-command texts are kept as
// stored.
TEST(EventCommand, OnlyCommandTextsAreConvertedFromTheCodePage) {
  // Half-width kana, kanji and hiragana, so the code-page form differs from the UTF-8 one (checked
  // at the end).
  const std::string japanese = "ｱｲｳ漢字かな";
  EventCommand command = MakeCommand(101, {}, {japanese});
  command.route = MoveRoute();
  const std::string stored = Utf8ToCodePage(japanese, CharacterSetLocale(1));
  // The move command's text is already stored as code-page bytes. The reader keeps it as stored,
  // while the command text is converted back to UTF-8.
  command.route->commands = {{3, {}, stored}};
  ByteWriter out;
  zark::test::WriteEventCommand(out, command, TextStorage{false, 1});
  DataFileCursor cursor = CursorOver(out.Data(), false);
  EventCommand read;
  ASSERT_TRUE(ReadEventCommand(cursor, read));
  EXPECT_EQ(read.texts, std::vector<std::string>{japanese});
  EXPECT_EQ(read.route->commands[0].text, stored);
  EXPECT_NE(stored, japanese);
}

TEST(MoveRoute, CommandCountsUpTo65536AreRead) {
  MoveRoute route;
  // A route of exactly kMaxMoveRouteCommands commands reads back whole.
  route.commands.assign(kMaxMoveRouteCommands, MoveCommand{2, {}, ""});
  ByteWriter out;
  zark::test::WriteMoveRoute(out, route);
  DataFileCursor cursor = CursorOver(out.Data(), true);
  MoveRoute read;
  EXPECT_TRUE(ReadMoveRoute(cursor, read));
  EXPECT_EQ(read, route);

  // One more: refused before any command is read, the list left as it was.
  route.commands.emplace_back();
  ByteWriter tooMany;
  zark::test::WriteMoveRoute(tooMany, route);
  DataFileCursor refused = CursorOver(tooMany.Data(), true);
  MoveRoute kept;
  kept.commands = {{9, {9}, "kept"}};
  EXPECT_FALSE(ReadMoveRoute(refused, kept));
  EXPECT_TRUE(refused.Failed());
  EXPECT_EQ(kept.commands, (std::vector<MoveCommand>{{9, {9}, "kept"}}));
}

// Stored forms the readers refuse, and the edges they still take.
TEST(EventCommand, MalformedCommandsFailWithoutReadingPastTheData) {
  struct Case {
    const char* name;
    Bytes bytes;
    bool ok;
  };
  // The loops stop at 127, so for counts of 128 and above the header promises more items than
  // follow.
  const auto command = [](std::uint8_t argumentCount, std::uint8_t textCount) {
    ByteWriter out;
    out.Byte(argumentCount);
    for (int i = 0; i < argumentCount && i < 127; ++i) out.Int32(i);
    out.Byte(0);
    out.Byte(textCount);
    for (int i = 0; i < textCount && i < 127; ++i) out.Text("t");
    out.Byte(0);
    return out.Data();
  };
  // A command with route indicator 1 and six zero route bytes, followed by the move command count
  // and nothing else.
  const auto routeWithCount = [](std::int32_t count) {
    ByteWriter out;
    out.Byte(1);
    out.Int32(201);
    out.Byte(0);
    out.Byte(0);
    out.Byte(1);
    for (int i = 0; i < 6; ++i) out.Byte(0);
    out.Int32(count);
    return out.Data();
  };
  // A route of one move command, code 5 with no arguments, followed by a text length byte and the
  // given bytes.
  const auto moveText = [](std::uint8_t length, std::string_view bytes) {
    ByteWriter out;
    out.Byte(1);
    out.Int32(201);
    out.Byte(0);
    out.Byte(0);
    out.Byte(1);
    for (int i = 0; i < 6; ++i) out.Byte(0);
    out.Int32(1);
    out.Byte(5);
    out.Byte(0);
    out.Byte(length);
    out.Bytes(bytes);
    return out.Data();
  };
  // Refused: a command with no code, more than 127 arguments or texts, route counts outside 0 to
  // 65536 or beyond the data, and text lengths past the end or negative. A move text may be empty
  // or lack its zero byte.
  const Case cases[] = {
      {"three arguments, no texts", command(3, 0), true},
      {"no arguments", command(0, 0), false},
      {"argument count 128", command(128, 0), false},
      {"argument count 255", command(255, 0), false},
      {"text count 128", command(1, 128), false},
      {"route count -1", routeWithCount(-1), false},
      {"route count 65537", routeWithCount(65537), false},
      {"route count beyond the data", routeWithCount(5), false},
      {"move text of length 0", moveText(0, ""), true},
      {"move text without its zero", moveText(3, "abc"), true},
      {"move text past the data", moveText(9, "abc"), false},
      {"text length past the data", {1, 1, 0, 0, 0, 0, 1, 0xFF, 0xFF, 0, 0, 'a', 0}, false},
      {"text length negative", {1, 1, 0, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0}, false},
      {"no route indicator", {1, 1, 0, 0, 0, 0, 0}, false},
      {"nothing", {}, false},
  };
  for (const Case& c : cases) {
    DataFileCursor cursor = CursorOver(c.bytes, true);
    EventCommand read;
    EXPECT_EQ(ReadEventCommand(cursor, read), c.ok) << c.name;
    // The reader's result and the cursor's failed flag must agree in every case.
    EXPECT_EQ(cursor.Failed(), !c.ok) << c.name;
  }

  // A move text without its zero byte keeps all three bytes.
  DataFileCursor cursor = CursorOver(moveText(3, "abc"), true);
  EventCommand read;
  ASSERT_TRUE(ReadEventCommand(cursor, read));
  EXPECT_EQ(read.route->commands[0].text, "abc");
}

// A list cut short at every byte: each cut fails where the data end, with
// the reason and place, and leaves only whole commands, each with its code
// (none when the count alone is more than the data can hold).
TEST(EventCommand, EveryCutOfAListFailsAtItsEnd) {
  EventCommand withRoute = MakeCommand(201, {0, 3}, {}, 1);
  withRoute.route = MoveRoute();
  withRoute.route->commands = {{1, {}, ""}, {40, {7, 100}, "step.ogg"}};
  const std::vector<EventCommand> commands = {
      MakeCommand(101, {}, {"Line one"}),
      MakeCommand(121, {2000000, 1, 0, 4}, {}, 1),
      withRoute,
      MakeCommand(150, {1, 0, 320, 240, 100, 255, 0, 0}, {"pic.png", ""}),
      MakeCommand(0),
  };
  ByteWriter out;
  // A list is an int32 command count followed by the commands.
  out.Int32(static_cast<std::int32_t>(commands.size()));
  for (const EventCommand& command : commands) {
    zark::test::WriteEventCommand(out, command, TextStorage{true, 1});
  }
  const Bytes whole = out.Data();
  // Every cut from 4 bytes (only the count) up to one byte short of the whole list.
  for (std::size_t cut = 4; cut < whole.size(); ++cut) {
    DataFileCursor cursor =
        CursorOver(Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)), true);
    std::vector<EventCommand> read;
    EXPECT_FALSE(ReadEventCommandList(cursor, read)) << cut;
    ASSERT_TRUE(cursor.Failed()) << cut;
    // The failure text gives the data size as " of N)", where N is the cut length.
    EXPECT_NE(cursor.FailureText().find(" of " + std::to_string(cut) + ")"), std::string::npos)
        << cut << ": " << cursor.FailureText();
    // Every read command except the last must equal its original. The last is only required, on
    // the next line, to have a code.
    for (std::size_t i = 0; i + 1 < read.size(); ++i) EXPECT_EQ(read[i], commands[i]) << cut;
    for (const EventCommand& command : read) EXPECT_FALSE(command.arguments.empty()) << cut;
  }
  DataFileCursor cursor = CursorOver(whole, true);
  std::vector<EventCommand> read;
  ASSERT_TRUE(ReadEventCommandList(cursor, read)) << cursor.FailureText();
  std::vector<EventCommand> expected = commands;
  // The final command is written with code 0 but comes back as kEndOfCommandsCode.
  expected.back().arguments[0] = kEndOfCommandsCode;
  EXPECT_EQ(read, expected);
}

TEST(EventCommand, ListsEndWithTheEndCodeAndNeedACommand) {
  ByteWriter out;
  out.Int32(2);
  zark::test::WriteEventCommand(out, MakeCommand(101, {}, {"hi"}), {});
  zark::test::WriteEventCommand(out, MakeCommand(0, {5}), {});
  DataFileCursor cursor = CursorOver(out.Data(), true);
  // commands starts with 5 entries, and a successful read replaces them, leaving exactly the 2
  // read.
  std::vector<EventCommand> commands(5);
  ASSERT_TRUE(ReadEventCommandList(cursor, commands));
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].Code(), 101);
  // The end code replaces code 0, while the further argument 5 stays.
  EXPECT_EQ(commands[1].arguments, (std::vector<std::int32_t>{kEndOfCommandsCode, 5}));

  // A failing command leaves only whole commands behind, each with its code.
  ByteWriter failing;
  failing.Int32(2);
  zark::test::WriteEventCommand(failing, MakeCommand(101, {}, {"hi"}), {});
  EventCommand noCode;
  // With no arguments, the writer stores an argument count of 0, which the reader refuses.
  noCode.arguments.clear();
  zark::test::WriteEventCommand(failing, noCode, {});
  DataFileCursor second = CursorOver(failing.Data(), true);
  EXPECT_FALSE(ReadEventCommandList(second, commands));
  EXPECT_EQ(commands, std::vector<EventCommand>{MakeCommand(101, {}, {"hi"})});
  ByteWriter failingFirst;
  failingFirst.Int32(1);
  zark::test::WriteEventCommand(failingFirst, noCode, {});
  failingFirst.Int32(0);
  DataFileCursor first = CursorOver(failingFirst.Data(), true);
  EXPECT_FALSE(ReadEventCommandList(first, commands));
  // When the first command fails, the list holds one default command rather than none, so it still
  // has a code.
  EXPECT_EQ(commands, std::vector<EventCommand>{EventCommand()});

  // Counts of 0, -1, 3 (more than the two written) and 0x7FFFFFFF all fail.
  for (const std::int32_t count : {0, -1, 3, 0x7FFFFFFF}) {
    ByteWriter list;
    list.Int32(count);
    zark::test::WriteEventCommand(list, MakeCommand(101), {});
    zark::test::WriteEventCommand(list, MakeCommand(0), {});
    DataFileCursor failing = CursorOver(list.Data(), true);
    EXPECT_FALSE(ReadEventCommandList(failing, commands)) << count;
  }
}

}  // namespace
