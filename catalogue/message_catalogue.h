// The message catalogue: every text the player shows is written in the code
// as its Japanese text (the key) and looked up here, which gives the text of
// the current message language.
//
// Results are owned copies, so they stay valid however many lookups follow
// and whichever thread (the main thread or the download worker) made them.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

inline constexpr int kLanguageJapanese = 0;
inline constexpr int kLanguageEnglish = 1;

// The message language: 0 Japanese, 1 English. 1 until start-up reads the
// system locale; the basic game information, an event and a loaded save may
// change it while the game runs. Atomic because the download worker reads it
// during a lookup while the main thread may set it.
extern std::atomic<int> gLanguage;

// What a lookup gives for a key the catalogue lacks, and for every key while
// gLanguage is neither 0 nor 1. Nothing is reported.
inline constexpr std::string_view kMissingText = "<ERROR STRING>";
inline constexpr std::u16string_view kMissingTextWide = u"<ERROR STRING>";

// The text of `key` in the current language as UTF-8 (Japanese: the key
// itself), or kMissingText. Keys compare code unit by code unit.
std::string TranslateTextUtf8(std::u16string_view key);

// The same as UTF-16, for the system's message boxes.
std::u16string TranslateTextWide(std::u16string_view key);
