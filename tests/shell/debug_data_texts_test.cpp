// The debug data screen's texts from the running game: the counts of its
// first line, the running event chain, and the sounds that are loaded.
#include "shell/debug_data_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "data/database.h"
#include "interpreter/event_interpreter.h"
#include "pictures/picture_file_cache.h"
#include "presentation/sound_manager.h"

namespace {

// A system database whose types 1 to 3 (the sound lists) hold these file
// names in field 0.
Database SoundLists(const std::vector<std::vector<std::string>>& lists) {
  Database database;
  database.kind = kDatabaseKindSystem;
  database.types.resize(1);
  database.definitions.resize(1);
  for (const std::vector<std::string>& files : lists) {
    DatabaseTypeData type;
    type.fieldCodes = {2000};
    type.records.clear();
    for (const std::string& file : files) {
      DatabaseRecord record;
      record.strings = {file};
      type.records.push_back(record);
    }
    database.types.push_back(type);
    DatabaseTypeDefinition definition;
    definition.fieldNames = {"file"};
    definition.fieldDefaults = {0};
    definition.dataNames.assign(files.size(), "");
    database.definitions.push_back(definition);
  }
  return database;
}

class DebugDataTextsTest : public testing::Test {
 protected:
  void SetUp() override {
    language_ = gLanguage;
    gLanguage = kLanguageJapanese;
  }
  void TearDown() override {
    gLanguage = language_;
    gMainInterpreter = EventInterpreter{};
    gSoundManager.loadedSounds = {};
    gSoundManager.soundsByName = {};
    gPictureFileCache.names.clear();
    gSystemDatabase = Database{};
    gAppState = AppState{};
  }

 private:
  int language_ = 0;
};

// Entries below the spare ones are named by their list's file name when a
// sound is loaded for them; the by-name sounds follow with their full names.
TEST_F(DebugDataTextsTest, LoadedSoundsAreListedAndCounted) {
  gSystemDatabase = SoundLists({{"BGM/a.ogg", "BGM/b.ogg", "BGM/spare.ogg"},
                                {"BGS/x.ogg", "BGS/spare.ogg"},
                                {"SE/y.ogg", "SE/z.ogg", "SE/spare.ogg"}});
  gAppState.byNameSoundBase = {2, 1, 2};
  gSoundManager.loadedSounds[0] = {{1, 5}, {2, 6}};
  gSoundManager.loadedSounds[2] = {{0, 7}};
  gSoundManager.soundsByName[0] = {{"Data/BGM/c.ogg", 6}};
  gSoundManager.soundsByName[1] = {{"Data/SE/w.ogg", 8}};
  EXPECT_EQ(LoadedSoundNames(),
            (std::vector<std::string>{"BGM/b.ogg", "SE/y.ogg", "Data/BGM/c.ogg", "Data/SE/w.ogg"}));

  gPictureFileCache.names = {"Picture/p.png", "<SCREENSHOT>"};
  const std::string headline = DebugDataHeadline();
  EXPECT_NE(headline.find("(画像数2)"), std::string::npos) << headline;
  EXPECT_NE(headline.find("[音声数 3]"), std::string::npos) << headline;
}

// The chain runs from the main interpreter down through first children; an
// entry with a child shows the line of its call; a row ends after its fourth
// join.
TEST_F(DebugDataTextsTest, TheChainOfTheMainInterpreterFourJoinsToARow) {
  EXPECT_TRUE(RunningChainRows().empty()) << "no command list";

  gMainInterpreter.commands = CommandListRef::Own();
  gMainInterpreter.mapEventId = 7;
  gMainInterpreter.pc = 2;
  EXPECT_EQ(RunningChainRows(), (std::vector<std::string>{"<Ev7 2行>"}));

  EventInterpreter* in = &gMainInterpreter;
  for (int depth = 1; depth <= 5; ++depth) {
    EventInterpreter child;
    child.commonEventId = 10 + depth;
    child.pc = depth;
    in->children.push_back(child);
    in = &in->children.front();
  }
  // Only the first child is followed.
  gMainInterpreter.children.push_back(EventInterpreter{});
  EXPECT_EQ(RunningChainRows(), (std::vector<std::string>{
                                    "<Ev7 1行> -> < ｺﾓﾝ11 0行> -> < ｺﾓﾝ12 1行> -> < ｺﾓﾝ13 2行> -> ",
                                    "< ｺﾓﾝ14 3行> -> < ｺﾓﾝ15 5行>"}));
}

}  // namespace
