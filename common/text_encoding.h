// The one place where a text changes encoding. Inside the program narrow text
// is UTF-8; the game's data and save files hold their texts in the code page
// of the game's character set (unless marked UTF-8), and the system side
// speaks UTF-16.
//
// Every conversion returns a text the caller owns, so a result stays valid
// for as long as the caller keeps it, on any thread (the download worker
// converts too). Inputs are zero-terminated texts in spirit: a conversion
// stops at the first zero byte or character of its input.
//
// No conversion fails: an invalid UTF-8 sequence becomes U+FFFD, a character
// the target code page lacks becomes '?', and an empty input gives an empty
// result (see platform/text/code_page.h for the exact rules).
#pragma once

#include <array>
#include <string>
#include <string_view>

// The character set of the game's texts, an index into the tables below. Set
// by the basic game information reader; 1 (Japanese) until then.
extern int gCharacterSet;

// Locale texts per character set; the code page follows the first '.'.
// Entries 7 to 9 are empty (the system's code page).
inline constexpr std::array<std::string_view, 10> gCharacterSetLocales = {"jpn_jpn.932",
                                                                          "jpn_jpn.932",
                                                                          "KOR_KOR.949",
                                                                          "cht_hkg.950",
                                                                          "chs_chn.936",
                                                                          "ENU_USA.1252",
                                                                          "DEU_DEU.1252",
                                                                          "",
                                                                          "",
                                                                          ""};

// Descriptions of each character set; nothing in the player shows them.
inline constexpr std::array<std::u16string_view, 10> gCharacterSetNames = {u"日本語",
                                                                           u"日本語",
                                                                           u"韓国語/ハングル文字",
                                                                           u"中国語/繁体字",
                                                                           u"中国語/簡体字",
                                                                           u"英語",
                                                                           u"西欧文字",
                                                                           u"",
                                                                           u"",
                                                                           u""};
inline constexpr std::array<std::u16string_view, 10> gCharacterSetNamesEnglish = {
    u"Japanese",
    u"Japanese",
    u"Korean (Hangul)",
    u"Chinese (Traditional)",
    u"Chinese (Simplified)",
    u"English",
    u"European",
    u"",
    u"",
    u""};
inline constexpr std::array<std::u16string_view, 10> gCharacterSetCodeNames = {
    u"SJIS", u"SJIS", u"UHC", u"BIG5", u"GB2312", u"CP1252", u"ISO8859", u"", u"", u""};

// The locale text of a character set. A number outside the table gives the
// empty text (the system's code page), like the unused entries 7 to 9.
std::string_view CharacterSetLocale(int characterSet);

// The locale text of the game's character set (gCharacterSet).
std::string_view GameLocale();

// What this layer fills below it: texts of saves in the game's code page
// read through the game's conversion (the save buffer's text decoder).
// Without it such texts are taken as they are stored.
void InstallCommonServices();

// The decimal number after the first '.' of the locale text, read as atoi
// reads it; a text without '.' is read from its start. 0 (no digits, or the
// empty text) means the system's code page.
int CodePageOfLocale(std::string_view locale);

std::u16string Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::u16string_view text);

// A leading byte-order mark (U+FEFF or U+FFFE) is dropped when at least one
// character follows it.
std::string WideToCodePage(std::u16string_view text, std::string_view locale);
std::u16string CodePageToWide(std::string_view text, std::string_view locale);
std::string CodePageToUtf8(std::string_view text, std::string_view locale);
// No byte-order mark is looked for.
std::string Utf8ToCodePage(std::string_view text, std::string_view locale);

// Compiled display text: control-code runs (a byte 1, a length byte L, then
// L - 1 more bytes) pass through unchanged, the text between them is
// converted. A length byte of 16 or more (no run is that long) makes the whole
// text, runs included, one plain conversion. A run cut off by the end of the
// text is copied up to the end.
std::string CodedTextToUtf8(std::string_view coded, std::string_view locale);

// True when the zero-terminated text is well-formed UTF-8 by lead and
// continuation bytes alone (overlong forms, surrogates and values above
// U+10FFFF are not looked for). A null pointer is not valid.
bool IsValidUtf8(const char* text);
