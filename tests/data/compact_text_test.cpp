#include "data/compact_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "data/move_route.h"

namespace {

using namespace std::string_literals;

// Whatever bytes it is given (none, zeros inside, the longest a route step
// stores) it gives back as they were, through every way in and out; copies
// share nothing and moves leave the source empty and usable.
TEST(CompactText, KeepsTheBytesItIsGiven) {
  const std::string cases[] = {
      "", "a", "step.ogg", "a\0b"s, "\0"s, std::string(254, 'x'), "\xE6\xAD\xA9\x82"};
  for (const std::string& bytes : cases) {
    const CompactText fromView = std::string_view(bytes);
    const CompactText fromString = bytes;
    CompactText assigned = "other";
    assigned = bytes;
    for (const CompactText* text :
         {&fromView, &fromString, static_cast<const CompactText*>(&assigned)}) {
      EXPECT_EQ(std::string_view(*text), bytes) << bytes;
      EXPECT_EQ(text->size(), bytes.size());
      EXPECT_EQ(text->empty(), bytes.empty());
      EXPECT_TRUE(*text == bytes);
      EXPECT_TRUE(*text == fromView);
    }

    CompactText copy = fromView;
    EXPECT_EQ(copy, fromView);
    copy = "changed";
    EXPECT_EQ(std::string_view(fromView), bytes) << "a copy shares nothing";
    CompactText moved = std::move(copy);
    EXPECT_EQ(moved, "changed");
    EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): left empty, usable
    copy = bytes;
    EXPECT_EQ(copy, fromView);

    std::ostringstream printed;
    printed << fromView;
    EXPECT_EQ(printed.str(), bytes);
  }
  EXPECT_FALSE(CompactText("ab") == "abc");
  EXPECT_FALSE(CompactText("") == "\0"s);
  EXPECT_FALSE(CompactText("a\0b"s) == CompactText("a\0c"s));
}

// A route step takes less room than with a std::string, and a step made
// from an initializer list still reads its text.
TEST(CompactText, KeepsARouteStepSmall) {
  static_assert(sizeof(MoveCommand) <= 40);
  const MoveCommand step{40, {7, 100}, "step.ogg"};
  EXPECT_EQ(step.text, "step.ogg");
  EXPECT_EQ(step, (MoveCommand{40, {7, 100}, "step.ogg"}));
  EXPECT_FALSE(step == (MoveCommand{40, {7, 100}, ""}));
}

}  // namespace
