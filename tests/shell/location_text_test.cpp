// The location line names the interpreter whose commands run and, for a
// called event, the path of its callers.
#include <gtest/gtest.h>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "data/common_events.h"
#include "interpreter/event_interpreter.h"
#include "shell/location_text.h"

namespace {

// The expected strings show that the running interpreter's own map event, common event and pc are
// printed first, and each caller follows after "<=".
TEST(LocationTextTest, TheRunningInterpreterAndItsCallers) {
  gLanguage = kLanguageJapanese;
  ResizeCommonEventList(gCommonEvents, 4);
  gCommonEvents[3].name = "caller";
  EventInterpreter caller;
  caller.commonEventId = 3;
  caller.pc = 4;
  caller.children.emplace_back();
  EventInterpreter& child = caller.children.back();
  child.parent = &caller;
  child.mapEventId = 2;
  child.commonEventId = 1;
  child.pc = 6;
  gRunningLine = 99;
  gCurrentInterpreter = &child;
  EXPECT_EQ(ComposeProcessingLocationText(),
            "処理地点:【マップEv 2 コモンEv 1 行 6 】       <=[ Common3 line3 ]");
  gCurrentInterpreter = &caller;
  EXPECT_EQ(ComposeProcessingLocationText(), "処理地点:【コモンEv 3 行 4 】");
  // With no interpreter and both running ids set to -1, only gRunningLine remains in the text.
  gCurrentInterpreter = nullptr;
  gRunningMapEventId = -1;
  gRunningCommonEventId = -1;
  EXPECT_EQ(ComposeProcessingLocationText(), "処理地点:【行 99 】");
  // Resets the shared globals so that later tests see the default line, no common events and
  // English.
  gRunningLine = 0;
  gCommonEvents = {};
  gLanguage = kLanguageEnglish;
}

}  // namespace
