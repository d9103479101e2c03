/*
 * Tests the system-information functions. They cover how the language is picked from the locale
 * variables, parsing of the MemAvailable line of meminfo-style text, memory and resident-size
 * readings, two fixed constants, and turning a Unix time into local time under TZ. Every test that
 * changes the environment does so through a ScopedEnv.
 */
#include "platform/system/system_info.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/scoped_env.h"

namespace {

using zark::test::ScopedEnv;

// The cases set the order LC_ALL, then LC_MESSAGES, then LANG, with empty values passed over;
// values starting with lowercase "ja" count as Japanese, while "JA_jp" and "C" do not.
TEST(SystemInfo, LanguageFollowsTheFirstSetLocaleVariable) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    bool japanese;
  } const cases[] = {
      {nullptr, nullptr, "ja_JP.UTF-8", true},
      {nullptr, nullptr, "ja", true},
      {nullptr, nullptr, "en_US.UTF-8", false},
      {nullptr, nullptr, nullptr, false},
      {nullptr, nullptr, "C", false},
      {"ja_JP.UTF-8", nullptr, "en_US.UTF-8", true},
      {"en_US.UTF-8", nullptr, "ja_JP.UTF-8", false},  // LC_ALL decides over LANG
      {nullptr, "ja_JP.eucJP", "en_US.UTF-8", true},
      {nullptr, "C", "ja_JP.UTF-8", false},
      {"", "", "ja_JP.UTF-8", true},  // empty variables count as unset
      {"", "ja_JP", "en_US", true},
      {nullptr, nullptr, "JA_jp", false},
  };
  for (const Case& c : cases) {
    // A fresh ScopedEnv is made per case and sets all three variables; the case with every entry
    // null expects false, so a null entry acts as an unset variable.
    ScopedEnv env;
    env.Set("LC_ALL", c.lcAll);
    env.Set("LC_MESSAGES", c.lcMessages);
    env.Set("LANG", c.lang);
    EXPECT_EQ(IsSystemLanguageJapanese(), c.japanese)
        << (c.lcAll ? c.lcAll : "-") << ' ' << (c.lcMessages ? c.lcMessages : "-") << ' '
        << (c.lang ? c.lang : "-");
  }
}

// Only decimal digits after the key and whitespace, followed by " kB", are accepted; a leading
// space, another unit, stray characters or a byte count past 64 bits give nullopt. At the edge,
// 18014398509481983 is 2^54 - 1, and times 1024 it is 2^64 - 1024, which fits.
TEST(SystemInfo, ParsesMemAvailable) {
  struct Case {
    std::string_view text;
    std::optional<std::uint64_t> bytes;
  } const cases[] = {
      {"MemTotal:       16303740 kB\nMemFree:          512000 kB\n"
       "MemAvailable:    8000000 kB\nBuffers:          100000 kB\n",
       std::uint64_t{8000000} * 1024},
      {"MemAvailable: 1 kB", std::uint64_t{1024}},  // no final line feed
      {"MemAvailable:\t0 kB\n", std::uint64_t{0}},
      {"MemTotal:       16303740 kB\nMemFree:          512000 kB\n", std::nullopt},
      {"", std::nullopt},
      {"MemAvailable:      kB\n", std::nullopt},
      {"MemAvailable: 12 MB\n", std::nullopt},
      {"MemAvailable: 12x kB\n", std::nullopt},
      {" MemAvailable: 12 kB\n", std::nullopt},
      {"MemAvailable: 99999999999999999999 kB\n", std::nullopt},  // does not fit
      {"MemAvailable: 18014398509481983 kB\n", std::uint64_t{18014398509481983} * 1024},
      {"MemAvailable: 18014398509481984 kB\n", std::nullopt},  // times 1024 is 2^64
  };
  for (const Case& c : cases) EXPECT_EQ(ParseMemAvailable(c.text), c.bytes) << c.text;
}

TEST(SystemInfo, ReportsSomeAvailableMemory) { EXPECT_GT(GetAvailablePhysicalMemory(), 0u); }

// A 64 MiB vector filled with 1 touches all its pages, so the resident size must grow by at least
// half of that; the block is read after the second reading.
TEST(SystemInfo, ResidentSizeGrowsWithTouchedMemory) {
  const std::uint64_t before = GetProcessResidentSize();
  EXPECT_GT(before, 0u);
  std::vector<char> block(64u << 20, 1);
  EXPECT_GE(GetProcessResidentSize(), before + (32u << 20));
  EXPECT_EQ(block[12345], 1);
}

TEST(SystemInfo, ProgramVersionDoesNotWarnForCurrentData) {
  // Data saved by any 3.x tool records at most 399.
  EXPECT_GE(kProgramFileVersion, 399);
  EXPECT_EQ(kOsPlatformId, 2);
}

// Under TZ "UTC" the fields come out as below, and "JST-9" is nine hours ahead, which moves 22:13
// to 07:13 on the next day. The current-time checks only test plausible ranges.
TEST(SystemInfo, GivesLocalTimeInTheEnvironmentsZone) {
  ScopedEnv env;
  env.Set("TZ", "UTC");
  const LocalTime utc = ToLocalTime(1700000000);  // 2023-11-14 22:13:20 UTC
  EXPECT_EQ(utc.year, 2023);
  EXPECT_EQ(utc.month, 11);
  EXPECT_EQ(utc.day, 14);
  EXPECT_EQ(utc.hour, 22);
  EXPECT_EQ(utc.minute, 13);
  EXPECT_EQ(utc.second, 20);

  env.Set("TZ", "JST-9");
  const LocalTime tokyo = ToLocalTime(1700000000);
  EXPECT_EQ(tokyo.day, 15);
  EXPECT_EQ(tokyo.hour, 7);
  EXPECT_EQ(tokyo.month, 11);

  const LocalTime now = GetLocalTime();
  EXPECT_GE(now.year, 2023);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
}

}  // namespace
