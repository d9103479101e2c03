// The basic game information and its reader, in the least form that
// start-up needs until "Game.dat" reading is built: the record with its
// defaults, and a reader that reads nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kBasicInfoOptionCount = 35;
inline constexpr int kBasicInfoValueCount = 21;
inline constexpr int kBasicInfoTextCount = 13;

inline constexpr int kOptionTileUnit = 0;
inline constexpr int kOptionFrameRate = 4;
inline constexpr int kOptionScreenSizeFromValues = 21;
inline constexpr int kValueDataVersion = 15;
inline constexpr int kValueScreenWidth = 16;
inline constexpr int kValueScreenHeight = 17;
inline constexpr int kTextGameTitle = 0;

struct BasicInfo {
  std::array<std::int8_t, kBasicInfoOptionCount> options{};
  std::array<std::int16_t, kBasicInfoValueCount> values{};
  std::array<std::string, kBasicInfoTextCount> texts;
  int utf8 = -1;
};

extern BasicInfo gBasicInfo;

void InitBasicInfoDefaults(BasicInfo& info);

// 1 when the file was read, 0 otherwise. Reads nothing yet: 1 when the file
// exists (the record keeps its values), 0 when it does not.
int LoadGameDat(BasicInfo& info, std::string_view path, int warn);
