#include "shell/shutdown.h"

#include <cstdio>
#include <cstdlib>

#include "common/game_setup.h"
#include "common/settings_file.h"
#include "common/text_encoding.h"
#include "data/archive_layer.h"
#include "interpreter_record/event_interpreter_record.h"
#include "platform/drawing/draw_state.h"
#include "platform/drawing/mask_screen.h"
#include "platform/files/plain_files.h"
#include "platform/images/graphs.h"
#include "platform/images/soft_images.h"
#include "platform/sound/midi_player.h"
#include "platform/sound/sounds.h"
#include "platform/system/clock.h"
#include "platform/system/platform.h"
#include "platform/system/program_restart.h"
#include "platform/text/fonts.h"
#include "platform/text/private_fonts.h"
#include "presentation/game_system_state.h"
#include "presentation/sound_manager.h"
#include "save/net_download.h"
#include "save/save_manager.h"
#include "shell/debug_window.h"

bool gSettingsFileRead = false;

namespace {
constexpr int kShutdownPauseMilliseconds = 100;
}  // namespace

namespace {

// Everything the program holds, in the order it lets go of it; the current
// folder is the game's afterwards.
void ReleaseEverything() {
  // The interpreters outlive this and go with the program's exit, after the
  // key-input table and the variable store an open text entry's end would
  // touch: nothing reads the entry from here on, so it is left to the exit.
  gInterpreterRecordHooks.dropTextEntry = nullptr;
  if (gDebugWindow != 0) DestroyDebugWindow();
  AbortDownload();
  for (const std::string& path : gPreloadedArchives) (void)ReleasePreloadedArchive(path);
  ReleaseMaskScreen();
  (void)DeleteAllGraphs(0);
  (void)DeleteAllSoftImages();
  // Released above; the live record must not release them again at exit.
  gGameSystem.ForgetPlatformHandles();
  (void)ResetFontSystem();
  (void)DeleteAllSounds(0);
  if (gMidiEnabled == 1) MidiClearList(GetMidiPlayer());
  // The level chosen last; it equals gFrameSkip once the game is built, and
  // is the level read from the file when start-up stopped before that.
  if (gSettingsFileRead) (void)WriteGameIni(0, gFrameSkipSetting);
  Sleep(kShutdownPauseMilliseconds);
  if (!gGameFolder.empty()) (void)ChangeCurrentDirectory(Utf8ToWide(gGameFolder));
  for (const std::string& font : gAddedFontFiles) (void)RemovePrivateFontFile(font);
  ShutDownPlatform();
}

}  // namespace

void ShutdownGame() { ShutdownGameWithCode(0); }

void ShutdownGameWithCode(int exitCode) {
  ReleaseEverything();
  std::exit(exitCode);
}

void RestartGame() {
  // Pending save files first: nothing of the player's may be lost.
  (void)FlushSaveFiles();
  ReleaseEverything();
  RestartProgram();
  // The new run could not be started: say so, and end as a failure.
  std::fprintf(stderr, "The game could not be started again.\n");
  std::exit(1);
}
