// The application state: the scene number and the per-frame flags that the
// loops, the interpreter and the windows share. Least form until the
// application state is built: only the fields the start-up, scene and frame
// loops use, and no transitions or message waiters yet.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct AppState {
  // 1 the game runs, 0 back to the title, -1 quit.
  int sceneNumber = 0;
  // Set while a title restart begins; every command loop stops at once.
  std::uint8_t stopInterpreters = 0;
  std::uint8_t haltInterpreters = 0;
  // Extra waiting (ms) an event asked for; the frame loop pays it off.
  int extraFrameWait = 0;
  // Microsecond entries of the latest five frames, newest first.
  std::array<std::int64_t, 5> frameMicroseconds{};
  // Reset before each input poll; read by the information line.
  int inputPollCounter = 0;
  // Commands run in this frame.
  int commandStepCount = 0;
  // The pending map transfer (x and y in half tiles).
  std::uint8_t transferPending = 0;
  int transferMapId = 0;
  int transferX = 0;
  int transferY = 0;
  // Per sound channel: the first spare entry of the system database's sound
  // list, and the ring position among the spare entries.
  std::array<std::int32_t, 3> byNameSoundBase{};
  std::array<std::int32_t, 3> byNameSoundCounter{};
  // What the window title's information line shows (-10: the game's title).
  int titleInfoMode = 0;
  // The choice decided last (-1 none) and the texts of the last choices
  // shown; the F2 copy reads them.
  int lastChoiceIndex = -1;
  std::array<std::string, 10> lastChoiceTexts;
  // Microseconds the last draw phase took (the information line shows it).
  std::int64_t drawDuration = 0;
  // The mouse-cursor lock: its state (F9 toggles it) and whether the game
  // offers it at all.
  int cursorLockOn = 1;
  int cursorLockAvailable = 0;
  // The frame step erases and shows the whole back screen once.
  int clearScreenRequest = 0;

  // Makes the screens that transitions draw with; nothing yet.
  void CreateTransitionScreens() {}
};

// Replaced by a fresh record at every title build; the references below
// follow it, since the record is assigned in place.
extern AppState gAppState;
extern int& gSceneNumber;
extern std::uint8_t& gStopInterpreters;
extern std::uint8_t& gHaltInterpreters;
extern int& gExtraFrameWait;
extern int& gCommandStepCount;
extern int& gTitleInfoMode;

// How the game last went back to the title: 1 by F12, 2 by the
// return-to-title command; survives the title build.
extern int gTitleReturnKind;

// Mode -1 keeps cursorLockOn, any other value is limited to 0..1 and stored.
// Then, in window mode with the lock on and available, the cursor is
// confined to the game screen as the window shows it (client origin, screen
// size × the window's x rate); otherwise the confinement is removed.
void ClipCursorToWindow(int mode);
