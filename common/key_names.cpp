#include <string>
#include <string_view>
#include <utility>

#include "catalogue/message_catalogue.h"
#include "common/key_codes.h"
#include "common/text_encoding.h"
#include "platform/text/utf.h"

namespace {

// The limit applies after translation, so a long translated name is cut, not the catalogue text
// itself.
constexpr std::size_t kLongestName = 31;

// Rows are found by their key and not by their position, so gaps in the numbering (13, 40, 41 and
// others) need no empty rows.
struct KeyName {
  int key;
  std::u16string_view name;
  bool catalogue;  // a catalogue text: shown in the current language
};

// The arrows are not catalogue texts: the catalogue has no row for them and
// would name them "<ERROR STRING>", and the glyphs read alike in every
// language.
constexpr KeyName kNames[] = {
    {1, u"ESC", false},      {2, u"1", false},       {3, u"2", false},
    {4, u"3", false},        {5, u"4", false},       {6, u"5", false},
    {7, u"6", false},        {8, u"7", false},       {9, u"8", false},
    {10, u"9", false},       {11, u"0", false},      {12, u"-", false},
    {14, u"BS", false},      {15, u"TAB", false},    {16, u"Q", false},
    {17, u"W", false},       {18, u"E", false},      {19, u"R", false},
    {20, u"T", false},       {21, u"Y", false},      {22, u"U", false},
    {23, u"I", false},       {24, u"O", false},      {25, u"P", false},
    {26, u"[", false},       {27, u"]", false},      {28, u"Enter", false},
    {29, u"左Ctrl", true},   {30, u"A", false},      {31, u"S", false},
    {32, u"D", false},       {33, u"F", false},      {34, u"G", false},
    {35, u"H", false},       {36, u"J", false},      {37, u"K", false},
    {38, u"L", false},       {39, u";", true},       {42, u"左Shift", true},
    {43, u"\\", false},      {44, u"Z", false},      {45, u"X", false},
    {46, u"C", false},       {47, u"V", false},      {48, u"B", false},
    {49, u"N", false},       {50, u"M", false},      {51, u",", true},
    {52, u".", false},       {53, u"/", false},      {54, u"右Shift", true},
    {55, u"Num *", false},   {56, u"左Alt", true},   {57, u"SPACE", false},
    {58, u"Caps", false},    {59, u"F1", false},     {60, u"F2", false},
    {61, u"F3", false},      {62, u"F4", false},     {63, u"F5", false},
    {64, u"F6", false},      {65, u"F7", false},     {66, u"F8", false},
    {67, u"F9", false},      {68, u"F10", false},    {69, u"NumLock", false},
    {70, u"Scroll", false},  {71, u"Num 7", false},  {72, u"Num 8", false},
    {73, u"Num 9", false},   {74, u"Num -", false},  {75, u"Num 4", false},
    {76, u"Num 5", false},   {77, u"Num 6", false},  {78, u"Num +", false},
    {79, u"Num 1", false},   {80, u"Num 2", false},  {81, u"Num 3", false},
    {82, u"Num 0", false},   {83, u"Num .", false},  {87, u"F11", false},
    {88, u"F12", false},     {125, u"\\", false},    {144, u"^", false},
    {145, u"@", false},      {146, u":", true},      {156, u"Num Enter", false},
    {157, u"右Ctrl", true},  {181, u"Num /", false}, {184, u"右Alt", true},
    {197, u"Pause", false},  {199, u"HOME", false},  {200, u"↑", false},
    {201, u"PageUp", false}, {203, u"←", false},     {205, u"→", false},
    {207, u"END", false},    {208, u"↓", false},     {209, u"PageDown", false},
    {211, u"DEL", false},
};

// At most `limit` bytes, never cutting a UTF-8 character.
std::string Truncated(std::string text, std::size_t limit) {
  if (text.size() <= limit) return text;
  // The cut is at or before byte `limit`, so a name may end up a little shorter than 31 bytes when
  // its last character would not fit whole.
  text.resize(Utf8CharacterStart(text, limit));
  return text;
}

}  // namespace

std::string KeyCodeName(int key) {
  for (const KeyName& entry : kNames) {
    if (entry.key != key) continue;
    // Only the rows marked catalogue depend on the language. The others, the arrows among them,
    // are the same text in every language.
    std::string name = entry.catalogue ? TranslateTextUtf8(entry.name) : WideToUtf8(entry.name);
    return Truncated(std::move(name), kLongestName);
  }
  // This is also the answer for negative numbers, such as the -1 that KeyConfigName passes for a
  // code outside 100..355.
  return "???";
}
