#include "shell/wiring.h"

#include "common/app_state.h"
#include "common/input_settings.h"
#include "common/text_encoding.h"
#include "data/basic_info.h"
#include "data/data_services.h"
#include "data/database.h"
#include "data/database_services.h"
#include "interpreter/interpreter_wiring.h"
#include "interpreter/shell_services.h"
#include "presentation/game_system_state.h"
#include "presentation/text_codes.h"
#include "save/net_download.h"
#include "shell/error_box.h"
#include "shell/graphic_cache.h"
#include "shell/picture_hooks.h"
#include "shell/save_services.h"
#include "shell/shutdown.h"
#include "shell/system_value_services.h"

namespace {

// System-database type whose entries name the transition rule images.
constexpr int kTransitionRuleType = 11;

// The application state reads the data version and the transition rule
// images' names from the data above it.
void InstallAppStateData() {
  AppStateServices services;
  services.dataVersion = [] { return static_cast<int>(gBasicInfo.values[kValueDataVersion]); };
  services.transitionRuleName = [](int kind) {
    return gSystemDatabase.ReadDatabaseString(kTransitionRuleType, kind, 0);
  };
  SetAppStateServices(services);
}

// The data readers end the program through the orderly shutdown.
void InstallDataEnd() {
  DataServices services;
  services.endProgram = [](int exitCode) { ShutdownGameWithCode(exitCode); };
  SetDataServices(services);
}

// Texts of old saves and data files come up to the current code form.
void InstallDatabaseTextUpgrade() {
  DatabaseServices services;
  services.upgradeTextCodes = [](std::string_view text) { return UpgradeTextCodes(text); };
  SetDatabaseServices(services);
}

// The restart command starts the program again through the shell, and a
// released file leaves the graphics cache.
void InstallInterpreterShell() {
  InterpreterShellServices services;
  services.restartGame = [] { RestartGame(); };
  services.releaseCachedGraphics = [](std::string_view path) { ReleaseCachedGraphics(path); };
  SetInterpreterShellServices(services);
}

}  // namespace

void WirePlayer() {
  // The save buffer reaches common: texts of saves in the game's code page.
  InstallCommonServices();
  // Common, data, the interpreter record, presentation and the world reach
  // the interpreter: window results, the fast form's cells, command lists
  // and text entry, the text compiler's variables, the map's parallel
  // common events, its test-play reload's compile and its map events.
  InstallInterpreterServices();
  // The interpreter record and the interpreter reach save: the URL
  // command's downloads and their waiting interpreters.
  InstallDownloadWiring();

  // The shell joins the rest, from the lowest layer up.
  // Common reaches the shell: every layer reports through the error report.
  InstallErrorReport();
  // Common reaches presentation: the input poll reads its key configuration,
  // repeat waits and options from the live game-system state, which new
  // games, loads and title builds replace in place.
  SetLiveInputSettings(&gGameSystem);
  // Common reaches data: the data version and the transition rules' names.
  InstallAppStateData();
  // Data reaches the shell: a reader ends the program through the shutdown.
  InstallDataEnd();
  // Data reaches presentation: old texts' codes come up to the current form.
  InstallDatabaseTextUpgrade();
  // The pictures reach the map and the running event; presentation's "\pic["
  // and the set-variable command reach the pictures.
  InstallPictureHooks();
  // The interpreter reaches the shell: restart, the graphics cache, and the
  // system values the shell keeps (frame skip, window, downloads).
  InstallInterpreterShell();
  InstallSystemValueServices();
  // Save and the interpreter reach the shell: the running game's save parts
  // and the save commands.
  InstallGameSaveServices();
}
