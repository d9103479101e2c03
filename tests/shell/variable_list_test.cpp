// The variable list of test play shows the running game's variables: a
// small game whose auto-run event sets normal, spare and string variables
// runs, then the list is laid out and opened over it.
#include "shell/variable_list_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/error_report.h"
#include "data/common_events.h"
#include "data/database.h"
#include "data/database_files.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/variable_store.h"
#include "shell/info_screens.h"
#include "tests/shell/test_play_fixture.h"
#include "tests/support/common_event_writer.h"
#include "tests/support/database_writer.h"

namespace {

using zark::test::kKeyEnter;
using zark::test::MakeCommand;

constexpr int kPageWidth = 640;
constexpr std::int32_t kLiterals = (1 << 2) | (1 << 3);
// Types of the system database that name the variables.
constexpr int kStringNames = 4;
constexpr int kSystemStringNames = 5;
constexpr int kNormalNames = 14;

const std::string kLongText = "0123456789abcdefghijklmnopqrstuvwxyzABCD";

// What a test compares: "x,y text", headings marked with "#".
std::vector<std::string> Shown(const VariableListPage& page) {
  std::vector<std::string> shown;
  for (const VariableListText& text : page.texts) {
    shown.push_back(std::to_string(text.x) + "," + std::to_string(text.y) + " " +
                    (text.heading ? "#" : "") + text.text);
  }
  return shown;
}

class VariableListTest : public zark::test::TestPlayTest {
 protected:
  void SetUp() override {
    TestPlayTest::SetUp();
    language_ = gLanguage;
    gLanguage = kLanguageJapanese;
    handler_ = CurrentErrorReportHandler();
    // Neither the game nor the list has anything to report.
    SetErrorReportHandler([](std::string line1, std::string, std::string, bool) {
      ADD_FAILURE() << "reported: " << line1;
    });
  }
  void TearDown() override {
    SetErrorReportHandler(handler_);
    gLanguage = language_;
    gMainInterpreter = EventInterpreter{};
    gCommonEvents.clear();
    gSystemDatabase = Database{};
    gVariableStore = VariableStore{};
    gVariableListOffset = 0;
    TestPlayTest::TearDown();
  }

  // The system database with 26 types, type t naming its variables
  // `names[t]` (absent types name none), read by the game's own loader.
  void WriteNames(const std::vector<std::vector<std::string>>& names) {
    zark::test::DatabaseContents system = zark::test::MakeDatabase(26, 1, 0);
    for (std::size_t t = 0; t < names.size(); ++t) {
      system.types[t] = zark::test::MakeDatabaseType("t", 1, static_cast<int>(names[t].size()));
      system.types[t].dataNames = names[t];
    }
    zark::test::WriteDatabaseFiles(dir_, "", "BasicData/SysDataBase", system);
    ASSERT_TRUE(LoadDatabase(gSystemDatabase, "BasicData/SysDataBase"));
  }

  // Writes and loads the game's common events, builds a fresh store and
  // runs the main interpreter until its auto-run event has ended.
  void RunGame(const std::vector<EventCommand>& commands) {
    zark::test::WriteAutoRunCommonEvent(dir_, commands, "set up");
    ASSERT_TRUE(LoadCommonEvents(gCommonEvents, "Data/BasicData/CommonEvent.dat"));
    gVariableStore = VariableStore{};
    gMainInterpreter = EventInterpreter{};
    InitInterpreter(gMainInterpreter, true);
    for (int frame = 0; frame < 3; ++frame) {
      gCommandStepCount = 0;
      RunInterpreterFrame(gMainInterpreter);
    }
  }

  // Every entry of the list, page after page, without places (the first
  // text, the interpreter's place, is no entry).
  static std::vector<std::string> Entries(const VariableListLayout& layout) {
    std::vector<std::string> entries;
    for (const VariableListPage& page : layout.pages) {
      for (const VariableListText& text : page.texts) {
        if (!text.heading && &text != &layout.pages[0].texts[0]) entries.push_back(text.text);
      }
    }
    return entries;
  }

  static EventCommand SetInteger(std::int32_t id, std::int32_t value) {
    return MakeCommand(121, {id, value, 0, kLiterals});
  }
  static EventCommand SetString(std::int32_t id, const std::string& text) {
    return MakeCommand(122, {id, 0, 0, 0}, {text});
  }

 private:
  int language_ = 0;
  ErrorReportHandler handler_ = nullptr;
};

TEST_F(VariableListTest, TheValuesAndStringsTheEventsSetAreShownWithTheirNames) {
  std::vector<std::vector<std::string>> names(16);
  names[kNormalNames] = {"Gold", "Steps", "Keys"};
  names[kNormalNames + 1] = {"Spare", "Lives"};
  names[kStringNames] = {"Empty", "Hero", "Long"};
  WriteNames(names);
  RunGame({SetInteger(2000001, 42), SetInteger(2100001, -7), SetString(3000001, "hello"),
           SetString(3000002, kLongText), SetInteger(2000000, 5)});
  ASSERT_FALSE(IsInterpreterRunning(gMainInterpreter)) << "the event ran to its end";

  const VariableListLayout layout = LayOutVariableList(gVariableStore, kPageWidth);
  ASSERT_EQ(layout.pages.size(), 1u);
  EXPECT_EQ(layout.totalEntries, 8);
  EXPECT_EQ(layout.pages[0].firstEntry, 0);
  EXPECT_EQ(layout.pages[0].endEntry, 8);
  // First the main interpreter's place: its run of common event 0 has ended.
  const std::vector<std::string> expected = {
      "0,0 Ev-1 CommonEv0 -1行",
      "0,10 #■通常変数-----",
      "0,20 ■V0-00:    5(Gold)",
      "0,30 ■V0-01:   42(Steps)",
      "0,40 ■V0-02:    0(Keys)",
      "0,50 ■V1-00:    0(Spare)",
      "0,60 ■V1-01:   -7(Lives)",
      "0,70 #■文字列変数---",
      "0,80 ●S00:(Empty)",
      "0,90 ●S01:hello(Hero)",
      "0,100 ●S02:" + kLongText.substr(0, 32) + "(Long)",
      "0,110 #■ｼｽﾃﾑ変数-----",
      "0,120 #■ｼｽﾃﾑ文字列(読み取り専用)---",
  };
  EXPECT_EQ(Shown(layout.pages[0]), expected);

  // The screen shows that one page and closes on decide.
  clock_.ThenTap(kKeyEnter);
  ShowVariableList(true);
  EXPECT_EQ(clock_.ActionsDone(), 1);
  EXPECT_EQ(gSceneNumber, 1);
}

TEST_F(VariableListTest, TheGroupsListedFollowTheStoreAndNoneIsReadPastItsEnd) {
  // Every group's type names two variables, also types 24 and 25, which
  // would follow as groups 10 and 11.
  std::vector<std::vector<std::string>> names(26);
  for (int g = 0; g < 12; ++g) names[kNormalNames + g] = {"a", "b"};
  names[kStringNames] = {"s"};
  WriteNames(names);
  RunGame({SetInteger(2000001, 3), SetInteger(2900001, 9), SetString(3000000, "x"),
           SetInteger(2000000, 1)});

  struct Case {
    const char* name;
    int groups;     // the store's groups; -1 as built
    int groupSize;  // each group's size; -1 as built
    std::vector<std::string> entries;
  };
  // Groups 0 to 9 as the event left them: V0-00 1, V0-01 3, V9-01 9.
  std::vector<std::string> built;
  for (int g = 0; g < 10; ++g) {
    const int second = g == 0 ? 3 : g == 9 ? 9 : 0;
    built.push_back("■V" + std::to_string(g) + "-00:    " + (g == 0 ? "1" : "0") + "(a)");
    built.push_back("■V" + std::to_string(g) + "-01:    " + std::to_string(second) + "(b)");
  }
  built.push_back("●S00:x(s)");
  std::vector<std::string> one = {"■V0-00:    1(a)", "■V0-01:    3(b)", "●S00:x(s)"};
  std::vector<std::string> small = {"■V0-00:    1(a)", "■V0-01:    0(b)", "●S00:(s)"};
  const Case cases[] = {
      {"as built", -1, -1, built},
      {"a loaded save of more groups than ids reach", 12, -1, built},
      {"one group", 1, -1, one},
      {"groups and strings smaller than the names", 1, 1, small},
      {"an empty store", 0, 0, {"●S00:(s)"}},
  };
  const VariableStore ran = gVariableStore;
  for (const Case& c : cases) {
    gVariableStore = ran;
    if (c.groups >= 0) gVariableStore.variableGroups.resize(static_cast<std::size_t>(c.groups));
    if (c.groupSize >= 0) {
      for (auto& group : gVariableStore.variableGroups) {
        group.resize(static_cast<std::size_t>(c.groupSize));
      }
      gVariableStore.stringVariables.clear();
    }
    const VariableListLayout layout = LayOutVariableList(gVariableStore, kPageWidth);
    EXPECT_EQ(Entries(layout), c.entries) << c.name;
    EXPECT_EQ(layout.totalEntries, static_cast<int>(c.entries.size())) << c.name;
  }
}

TEST_F(VariableListTest, ColumnsFillDownAndPagesBreakAtThePageWidth) {
  // 90 normal variables fill the first two columns to their last row; the
  // empty string and system sections put their headers below them, and the
  // system strings' header falls past the page width: it is drawn there,
  // and the next page begins with the section's one entry.
  std::vector<std::vector<std::string>> names(16);
  names[kNormalNames].assign(90, "n");
  names[kSystemStringNames] = {"last"};
  WriteNames(names);
  RunGame({SetInteger(2000089, 77), SetInteger(2000000, 1)});

  const VariableListLayout layout = LayOutVariableList(gVariableStore, kPageWidth);
  ASSERT_EQ(layout.pages.size(), 2u);
  EXPECT_EQ(layout.totalEntries, 91);
  const std::vector<std::string> first = Shown(layout.pages[0]);
  ASSERT_EQ(first.size(), 95u);
  EXPECT_EQ(first[45], "0,450 ■V0-43:    0(n)") << "44 entries under the header";
  EXPECT_EQ(first[46], "320,0 ■V0-44:    0(n)");
  EXPECT_EQ(first[91], "320,450 ■V0-89:   77(n)");
  EXPECT_EQ(first[92], "320,460 #■文字列変数---");
  EXPECT_EQ(first[93], "320,470 #■ｼｽﾃﾑ変数-----");
  EXPECT_EQ(first[94], "640,0 #■ｼｽﾃﾑ文字列(読み取り専用)---");
  EXPECT_EQ(layout.pages[0].endEntry, 90);
  EXPECT_EQ(layout.pages[1].firstEntry, 90);
  EXPECT_EQ(layout.pages[1].endEntry, 91);
  ASSERT_EQ(layout.pages[1].texts.size(), 1u);
  EXPECT_EQ(layout.pages[1].texts[0].x, 0);
  EXPECT_EQ(layout.pages[1].texts[0].y, 0);
  EXPECT_EQ(layout.pages[1].texts[0].text.rfind("※SysS00:", 0), 0u);
  EXPECT_EQ(layout.lastEntryX, 0);

  // The screen turns to the second page and closes after it.
  for (int press = 0; press < 2; ++press) clock_.ThenTap(kKeyEnter);
  ShowVariableList(true);
  EXPECT_EQ(clock_.ActionsDone(), 3);
  EXPECT_EQ(gSceneNumber, 1);
}

}  // namespace
