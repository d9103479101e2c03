// The player is put together in one place. Before the wiring no table that
// joins a lower layer to a higher one is filled (no static initialiser fills
// one); after it each is. A table the wiring forgets leaves its calls doing
// nothing, which no other test of a single layer notices.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/app_state_internal.h"
#include "common/error_report.h"
#include "common/input_settings.h"
#include "data/event_command.h"
#include "interpreter/save_data_services.h"
#include "interpreter/shell_services.h"
#include "interpreter/system_value_actions.h"
#include "interpreter_record/event_interpreter_record.h"
#include "presentation/game_system_state.h"
#include "save/snapshot.h"
#include "save_buffer/save_buffer.h"
#include "shell/wiring.h"
#include "world/game_event.h"
#include "world/map_state.h"

namespace {

// One entry of each table, by the layer that fills it.
std::vector<std::pair<const char*, bool>> WiredEntries() {
  const InputSettings& gameSystem = gGameSystem;
  return {
      {"save text decoder (common)", InstalledSaveTextDecoder() != nullptr},
      {"window results (interpreter)", CurrentAppStateServices().releaseWait != nullptr},
      {"fast-form cells (interpreter)", gCellResolver != nullptr},
      {"command lists (interpreter)", gInterpreterRecordHooks.resolveCommands != nullptr},
      {"parallel common events (interpreter)",
       InstalledMapStateServices().updateCommonEventRunner != nullptr},
      {"test-play reload's main interpreter (interpreter)",
       InstalledMapStateServices().initMainInterpreter != nullptr},
      {"map events (interpreter)", InstalledMapEventServices().runPageInterpreter != nullptr},
      {"download waiters (save)", gInterpreterRecordHooks.dropWaitLink != nullptr},
      {"downloads (save)", InstalledInterpreterShellServices().startDownload != nullptr},
      {"error report (shell)", CurrentErrorReportHandler() != nullptr},
      {"live input settings (shell)", &LiveInputSettings() == &gameSystem},
      {"data version (shell)", CurrentAppStateServices().dataVersion != nullptr},
      {"restart (shell)", InstalledInterpreterShellServices().restartGame != nullptr},
      {"system values (shell)", InstalledSystemValueServices().setFrameSkipLevel != nullptr},
      {"save commands (shell)", InstalledSaveDataServices().saveGame != nullptr},
      {"save parts (shell)", !CurrentSaveStateServices().parts.empty()},
  };
}

std::string EntriesThat(bool filled) {
  std::string names;
  for (const auto& [name, isFilled] : WiredEntries()) {
    if (isFilled == filled) names += std::string(names.empty() ? "" : ", ") + name;
  }
  return names;
}

}  // namespace

// Runs in a process of its own, started afresh: only the static initialisers
// have run there before the test.
TEST(PlayerWiringDeathTest, FillsEveryTableAndNoneIsFilledBefore) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const std::string early = EntriesThat(true);
        WirePlayer();
        const std::string missing = EntriesThat(false);
        std::fprintf(stderr, "filled before: [%s] empty after: [%s]\n", early.c_str(),
                     missing.c_str());
        std::fflush(stderr);
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "filled before: \\[\\] empty after: \\[\\]");
}
