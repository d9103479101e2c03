// The basic game information: the game's global configuration from
// "Game.dat" (tile unit, screen size, frame rate, character set and message
// language, movement and animation options, enabled function keys, title,
// font names, loading-screen images, window-title templates and the data
// version). Every part reads the slot it needs by its number.
#pragma once

#include <array>
#include <cstdint>
#include <string>

inline constexpr int kBasicInfoOptionCount = 35;
inline constexpr int kBasicInfoValueCount = 21;
inline constexpr int kBasicInfoTextCount = 13;

// Slots read by name in more than one place.
inline constexpr int kOptionTileUnit = 0;
inline constexpr int kOptionFrameRate = 4;
inline constexpr int kOptionCharacterSet = 17;
inline constexpr int kOptionLanguage = 20;
inline constexpr int kOptionScreenSizeFromValues = 21;
inline constexpr int kValueDataVersion = 15;
inline constexpr int kValueScreenWidth = 16;
inline constexpr int kValueScreenHeight = 17;
inline constexpr int kValueToolVersion = 18;
inline constexpr int kTextGameTitle = 0;
inline constexpr int kTextScattered = 2;

struct BasicInfo {
  std::array<std::int8_t, kBasicInfoOptionCount> options{};
  std::array<std::int16_t, kBasicInfoValueCount> values{};
  std::array<std::string, kBasicInfoTextCount> texts;
  // -1 until "Game.dat" has been read, then 1 when its texts are UTF-8, else 0.
  int utf8 = -1;
};

// The record of the running game: built with the defaults at program start,
// then overwritten slot by slot by each read of "Game.dat".
extern BasicInfo gBasicInfo;

// Fills every slot with its default (text 0 is the catalogue's name of a new
// game in the current message language) and the UTF-8 flag with -1.
void InitBasicInfoDefaults(BasicInfo& info);

// The UTF-8 flag: -1, 0 or 1.
int IsGameDataUtf8(const BasicInfo& info);

// The game's own message language: option byte 20 for the Japanese
// character set, English for every other.
int GameLanguage(const BasicInfo& info);
