#include "data/move_route_save.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/save_passes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Both passes, as a save is written: the measured size must be the written one.
Bytes Saved(const MoveRoute& route) {
  SaveBuffer buffer;
  zark::test::SavePasses passes =
      zark::test::WriteInBothSavePasses(buffer, [&] { SaveMoveRoute(buffer, route); });
  EXPECT_EQ(static_cast<std::int32_t>(passes.bytes.size()), passes.measured);
  return std::move(passes.bytes);
}

MoveCommand Command(std::uint8_t code, std::vector<std::int32_t> arguments, std::string text) {
  MoveCommand command;
  command.code = code;
  command.arguments = arguments;
  command.text = std::move(text);
  return command;
}

MoveRoute SampleRoute() {
  MoveRoute route;
  route.animationSpeed = 1;
  route.moveSpeed = 2;
  route.moveFrequency = 3;
  route.moveKind = kMoveKindCustom;
  route.options = 0x85;
  route.routeFlags = kRouteRepeats | kRouteWaitsForEnd;
  route.commands = {Command(1, {}, ""), Command(22, {5, -7, 1 << 30}, "Se/step.ogg")};
  return route;
}

TEST(MoveRouteSave, RoundTripsInTheStoredForm) {
  const MoveRoute route = SampleRoute();
  const Bytes bytes = Saved(route);
  // The six bytes with the move kind fourth, the count, then an empty text
  // stored as length 1 and one zero byte.
  const Bytes head = {
      1, 2, 3, kMoveKindCustom, 0x85, kRouteRepeats | kRouteWaitsForEnd, 2, 0, 0, 0, 1, 0, 1, 0};
  ASSERT_GE(bytes.size(), head.size());
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + head.size()), head);
  EXPECT_EQ(bytes.size(), 10u + (2 + 0 + 1 + 1) + (2 + 12 + 1 + 12));

  SaveBuffer buffer;
  buffer.BeginRead(bytes, true, 0);
  MoveRoute read;
  EXPECT_TRUE(ReadMoveRoute(buffer, read));
  EXPECT_EQ(read, route);
  EXPECT_EQ(buffer.Position(), buffer.Size());
}

// Every cut of a saved route overruns: the result is false and the flag set.
TEST(MoveRouteSave, EveryShortReadOverruns) {
  const Bytes bytes = Saved(SampleRoute());
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    SaveBuffer buffer;
    buffer.BeginRead(Bytes(bytes.begin(), bytes.begin() + size), true, 0);
    MoveRoute read;
    EXPECT_FALSE(ReadMoveRoute(buffer, read)) << size;
    EXPECT_TRUE(buffer.Overrun()) << size;
  }
}

TEST(MoveRouteSave, CountsThatCannotBeRight) {
  struct Case {
    std::int32_t count;
    bool overrun;  // false: refused, buffer untouched
  } cases[] = {{65537, false}, {-1, true}, {1000, true}};
  for (const Case& c : cases) {
    MoveRoute route;
    route.commands = {Command(9, {1}, "kept")};
    Bytes bytes = {3, 3, 3, 1, 3, 2};
    for (int shift = 0; shift < 32; shift += 8) {
      bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(c.count) >> shift));
    }
    bytes.insert(bytes.end(), 30, 0);
    SaveBuffer buffer;
    buffer.BeginRead(bytes, true, 0);
    EXPECT_FALSE(ReadMoveRoute(buffer, route)) << c.count;
    EXPECT_EQ(buffer.Overrun(), c.overrun) << c.count;
    EXPECT_EQ(route.commands.size(), 1u) << c.count;
  }
}

// The stored counts are one byte each: more arguments or a longer text than
// they can describe are cut to what fits, and the commands after them still
// read back.
TEST(MoveRouteSave, CommandsBeyondTheByteCountsAreLimited) {
  MoveRoute route;
  std::vector<std::int32_t> many(300);
  for (std::size_t i = 0; i < many.size(); ++i) many[i] = static_cast<std::int32_t>(i);
  route.commands = {Command(4, many, std::string(300, 'x')), Command(5, {42}, "next")};
  SaveBuffer buffer;
  buffer.BeginRead(Saved(route), true, 0);
  MoveRoute read;
  ASSERT_TRUE(ReadMoveRoute(buffer, read));
  ASSERT_EQ(read.commands.size(), 2u);
  EXPECT_EQ(read.commands[0].arguments.size(), kMaxSavedMoveArguments);
  EXPECT_EQ(read.commands[0].arguments[254], 254);
  EXPECT_EQ(read.commands[0].text, std::string(kMaxSavedMoveTextBytes, 'x'));
  EXPECT_EQ(read.commands[1], route.commands[1]);
}

}  // namespace
