#include "platform/text/crt_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string_view>

namespace {

TEST(CrtAtoi, ReadsLikeTheOriginalRuntime) {
  using namespace std::string_view_literals;
  struct Case {
    std::string_view text;
    int value;
  } const cases[] = {
      {"0", 0},
      {"123", 123},
      {"-45", -45},
      {"+5", 5},
      {"  \t42", 42},
      {"\r\n7", 7},  // CR counts as white space (Game.ini lines)
      {"\v\f-3", -3},
      {"12abc", 12},
      {"1 2", 1},
      {"", 0},
      {"-", 0},
      {"+", 0},
      {"abc", 0},
      {"- 5", 0},
      {"+-5", 0},
      {"--5", 0},
      {"0x1F", 0},
      {"000000000000000000000042", 42},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"99999999999999999999999", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-2147483649", INT_MIN},
      {"-99999999999999999999999", INT_MIN},
      {"4294967297", INT_MAX},  // a wrapping conversion would give 1
      {"12\0"
       "34"sv,
       12},  // a NUL ends the text
  };
  for (const Case& c : cases) EXPECT_EQ(CrtAtoi(c.text), c.value) << '"' << c.text << '"';
}

TEST(CrtAtoi, StopsAtTheEndOfTheView) {
  const std::string_view text = "123456";
  EXPECT_EQ(CrtAtoi(text.substr(0, 1)), 1);  // one character of "12", as Game.ini keys read
  EXPECT_EQ(CrtAtoi(text.substr(0, 2)), 12);
}

}  // namespace
