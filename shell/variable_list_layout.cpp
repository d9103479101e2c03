/*
 * Builds the test-play variable list as positioned texts split into pages, without drawing
 * anything. LayOutVariableList first writes a status line at the top of the first page. It then
 * feeds a Placer a header and one entry per database name for each section. The Placer moves down
 * a column, starts the next column when the screen height is used up, and opens a new page when
 * the column x reaches the page width. It fills in each page's entry range as entries are placed,
 * and Finish closes the last page and records the total.
 */
#include "shell/variable_list_layout.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "catalogue/message_catalogue.h"
#include "common/game_setup.h"
#include "data/database.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/variable_store.h"
#include "platform/text/format.h"

namespace {

// String values are shown cut to this many bytes.
constexpr std::size_t kStringBytes = 32;
// System-database types that name the variables.
constexpr int kStringNamesType = 4;
constexpr int kSystemStringNamesType = 5;
constexpr int kSystemValueNamesType = 6;
// How many variables of each section its ids can name: a name past the span
// would read the next range (a group's 100000th name the next group).
constexpr int kGroupSpan = 100000;
constexpr int kStringSpan = 1000000;
// The system values reach up to the first map event property id.
constexpr int kSystemValueSpan = kMapEventPropertyFirst - kSystemValueFirst;
constexpr int kSystemStringSpan = 100000;

// A negative count from the database counts as no names.
int NameCount(int type) { return std::max(0, gSystemDatabase.GetDatabaseDataCount(type)); }
std::string Name(int type, int index) {
  return gSystemDatabase.GetDatabaseDataName(type, index, 0);
}

std::string FirstBytes(std::string text) {
  if (text.size() > kStringBytes) text.resize(kStringBytes);
  return text;
}

// Places headers and entries down the columns and across the pages.
class Placer {
 public:
  // The first page exists from the start, so the caller can write the status line into it before
  // any header.
  Placer(VariableListLayout& layout, int pageWidth) : layout_(layout), pageWidth_(pageWidth) {
    layout_.pages.emplace_back();
  }

  void Header(std::u16string_view key) {
    // A header needs less room at the bottom than an entry: on a 480-pixel screen a header moves
    // on at y 472, an entry at y 452.
    if (y_ >= gScreenHeight - 8) NextColumn();
    Place(true, TranslateTextUtf8(key));
  }

  void Entry(std::string text) {
    if (y_ >= gScreenHeight - 28) NextColumn();
    // Once the column x reaches the page width, the current page is closed at entries_ and the
    // next one opens at the same index, back at the top left.
    if (x_ >= pageWidth_) {
      layout_.pages.back().endEntry = entries_;
      layout_.pages.emplace_back().firstEntry = entries_;
      x_ = 0;
      y_ = 0;
    }
    // Recorded before each placement, so once the list is done it holds the column x of the last
    // entry.
    layout_.lastEntryX = x_;
    Place(false, std::move(text));
    ++entries_;
  }

  void Finish() {
    layout_.pages.back().endEntry = entries_;
    layout_.totalEntries = entries_;
  }

 private:
  void NextColumn() {
    y_ = 0;
    x_ += kVariableListColumnWidth;
  }
  void Place(bool heading, std::string text) {
    layout_.pages.back().texts.push_back({x_, y_, heading, std::move(text)});
    y_ += kVariableListRowHeight;
  }

  VariableListLayout& layout_;
  int pageWidth_;
  int x_ = 0;
  // Starts one row down, which leaves row 0 of the first page for the status line.
  int y_ = kVariableListRowHeight;
  int entries_ = 0;
};

}  // namespace

VariableListLayout LayOutVariableList(VariableStore& store, int pageWidth) {
  VariableListLayout layout;
  Placer placer(layout, pageWidth);
  // The status line is placed directly at 0,0 and is not counted as an entry.
  layout.pages.back().texts.push_back(
      {0, 0, false,
       FormatText(
           TranslateTextUtf8(u"Ev%d CommonEv%d %d行"),
           {gMainInterpreter.mapEventId, gMainInterpreter.commonEventId, gMainInterpreter.pc})});

  // A loaded save may bring more groups than the ids reach; those are not
  // variables any event can address.
  const int groups =
      static_cast<int>(std::min<std::size_t>(store.variableGroups.size(), kIntegerGroupCount));
  placer.Header(u"■通常変数-----");
  for (int g = 0; g < groups; ++g) {
    const int type = kIntegerGroupSizeType + g;
    for (int j = 0; j < NameCount(type); ++j) {
      const std::int32_t value =
          j < kGroupSpan ? ReadVariable(store, kIntegerVariableFirst + kGroupSpan * g + j) : 0;
      placer.Entry(
          FormatText(TranslateTextUtf8(u"■V%d-%.2i:%5d(%s)"), {g, j, value, Name(type, j)}));
    }
  }
  placer.Header(u"■文字列変数---");
  for (int j = 0; j < NameCount(kStringNamesType); ++j) {
    const std::string text =
        j < kStringSpan ? ReadStringVariable(store, kStringVariableFirst + j) : std::string();
    placer.Entry(FormatText(TranslateTextUtf8(u"●S%.2i:%s(%s)"),
                            {j, FirstBytes(text), Name(kStringNamesType, j)}));
  }
  placer.Header(u"■ｼｽﾃﾑ変数-----");
  for (int j = 0; j < NameCount(kSystemValueNamesType); ++j) {
    const std::int32_t value =
        j < kSystemValueSpan ? ReadVariable(store, kSystemValueFirst + j) : 0;
    placer.Entry(FormatText(TranslateTextUtf8(u"★Sys%.2i:%5d(%s)"),
                            {j, value, Name(kSystemValueNamesType, j)}));
  }
  placer.Header(u"■ｼｽﾃﾑ文字列(読み取り専用)---");
  for (int j = 0; j < NameCount(kSystemStringNamesType); ++j) {
    const std::string text =
        j < kSystemStringSpan ? ReadStringVariable(store, kSystemStringFirst + j) : std::string();
    placer.Entry(FormatText(TranslateTextUtf8(u"※SysS%.2i:%s(%s)"),
                            {j, FirstBytes(text), Name(kSystemStringNamesType, j)}));
  }
  // Closes the last page's entry range and stores the total that the scroll bar divides by.
  placer.Finish();
  return layout;
}
