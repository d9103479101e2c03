// The application state: the one record through which the running parts of
// the game hand work to one another within and across frames. The scene
// number, the message and choice handed to the windows with the interpreter
// that waits for them, the pending map transfer, the screen transition with
// its captured screen and rule image, the frozen screen, the cursor lock, and
// the per-frame counters and flags of the frame loop, sound, map and commands.
//
// gAppState is replaced by a freshly built record at every title build, so
// every field returns to its construction value there. The record owns its
// texts; its images (transitionScreen, frozenScreen and the rule images) are
// platform graphs made and released by the operations below, never by the
// constructor or destructor, so a record can be copied and moved freely.
//
// Lower layers read this record, so it lives here; what it needs from the
// layers above (the data version, the rule image's name in the system
// database, the interpreter's wait byte and branch markers) it reaches
// through the services that those layers install.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct EventInterpreter;
struct PanoramaLayer;
struct FogLayer;

inline constexpr int kLastChoiceTextCount = 10;
inline constexpr int kLastMapDrawNone = -99999;

// Commands one frame may run; the error report sets the count to it so that
// no further command runs in the frame.
inline constexpr int kCommandStepLimit = 5'000'000;

struct AppState {
  // Every field as listed below; reads the operating-system version and
  // resets the handoff part (ResetHandoff).
  AppState();

  // 1 the game runs, 0 back to the title, -1 quit (gSceneNumber).
  int sceneNumber = 0;
  // The compiled message text handed to the message window; emptied when the
  // window closes (the message's "pending message text").
  std::string pendingMessage;
  // Path of the loaded transition rule image; empty for a plain fade.
  std::string transitionRulePath;
  // The compiled choice texts, each followed by a line feed.
  std::string pendingChoice;
  // -1 no waiter; 1 messageWaiter waits for the message window (the
  // message waiter mode).
  int messageWaitKind = -1;
  // Choice window settings from the choice command's option argument: the
  // count, the cancel index (-2 cancelling gives -2, -1 no cancel, 0..13 the
  // choice taken) and the option bits (1 left gives 98, 2 right gives 99,
  // 4 a close request gives 100).
  int choiceCount = 0;
  int choiceCancelKind = 0;
  int choiceOption = 0;
  // Branch slot of choiceTarget that receives the chosen value; -1 none.
  int choiceTargetSlot = -1;
  // Common event reserved by a command, started when the main interpreter
  // is idle (gPendingCommonCall).
  int pendingCommonCall = -1;
  // A message or choice window is open: blocks transition captures and the
  // player's event starts.
  std::uint8_t windowShown = 0;
  std::uint8_t transferPending = 0;
  std::uint8_t transitionRunning = 0;
  // Target of the pending map transfer; positions in half tiles.
  int transferMapId = 0;
  int transferX = 0;
  int transferY = 0;
  EventInterpreter* messageWaiter = nullptr;
  EventInterpreter* choiceTarget = nullptr;
  // 1 while a message shows with the choices of the command after it.
  std::uint8_t messageWithChoices = 0;
  // The choices shown with the message closed; the message closes next.
  std::uint8_t messageFlag2 = 0;
  // The choice window closes at its next update (close-choices command).
  std::uint8_t choiceCloseRequest = 0;
  // The screen was captured for a transition that has not started.
  std::uint8_t transitionPrepared = 0;
  // While a transition runs, interpreters and the player's event starts wait.
  std::uint8_t transitionWaits = 0;
  // 1: the next transition is a plain fade; 0: it uses loadedRuleImage.
  std::uint8_t transitionIsFade = 1;
  // Frames left of the running transition (down to -10).
  int transitionRemaining = 20;
  // Length of the next transition in frames.
  int transitionFrames = 20;
  // Rule image for the next transitions (0 or -1: none).
  int loadedRuleImage = 0;
  // The captured screen a transition fades out.
  int transitionScreen = -1;
  // The transfer-transition flag: when the first phase ends, capture again
  // and run a second phase. Interpreters and the player wait while it is set.
  std::uint8_t transitionCaptureAgain = 0;
  // Every command loop stops at once (gStopInterpreters).
  std::uint8_t stopInterpreters = 0;
  // Shown instead of the scene while the screen is frozen.
  int frozenScreen = -1;
  // Published by the message window every update: 1 while it is open
  // (system value 12), and 1 while its whole text is shown.
  int messageState1 = 0;
  std::uint8_t messageState2 = 0;
  // The message window closes at its next update (close-message command).
  std::uint8_t messageState3 = 0;
  // Mode of the window title's information line (gTitleInfoMode).
  int titleInfoMode = 0;
  // The highlighted choice, published by the choice window every update; -1
  // while no choice is taken (system value 20, the F2 copy).
  int lastChoiceIndex = -1;
  // A choice window is shown (kept by the choice window).
  std::uint8_t choicesShown = 0;
  // Set to 0 by the frame loop before each input poll.
  int perFrameCount = 0;
  // The next frame step reloads the tileset images.
  std::uint8_t tilesetReload = 0;
  // The latest five frame-start times in microseconds, newest first; the
  // frame step replaces the newest by the length of its update phase.
  std::array<std::int64_t, 5> frameStartTimes{};
  // Microseconds the last draw phase took.
  std::int64_t drawDuration = 0;
  // The system family of the version record (below 2: older systems).
  int osPlatformId = 0;
  // Copy of the last message text (a system string).
  std::string lastMessageText;
  // The next frame step reloads the event sprites' graphics.
  std::uint8_t eventGraphicsReload = 0;
  // The compiled texts of the last choices shown (system strings 40-49).
  std::array<std::string, kLastChoiceTextCount> lastChoiceTexts;
  // The string command's text input is open.
  int textInputOpen = 0;
  int soundState = -1;
  std::uint8_t soundStateFlag = 0;
  // Read by system values 75 to 83.
  std::array<int, 2> systemValuePair{};
  // Per channel (music, background sound, effects): the first system-database
  // sound entry given to sounds played by file name, and the entries given out.
  std::array<std::int32_t, 3> byNameSoundBase{};
  std::array<std::int32_t, 3> byNameSoundCounter{};
  // Entry volume percent of the playing music and background sound, the
  // volume given to the last sound played by name, and whether the MIDI
  // music is paused at volume 0.
  std::int32_t playingBgmVolume = 0;
  std::int32_t playingBgsVolume = 0;
  std::int32_t lastSoundVolume = 0;
  std::uint8_t midiPaused = 0;
  std::uint8_t panoramaChanged = 0;
  std::uint8_t fogChanged = 0;
  std::array<int, 2> mapSoundState{};
  // Commands run in this frame (gCommandStepCount).
  int commandStepCount = 0;
  // 1 and -1 for data version 202 or lower, else 0 and 0.
  int oldTextLayout = 0;
  int oldTextLayoutValue = 0;
  int soundValue = 0;
  // The mouse-cursor lock: on (1) or off, and whether it is offered at all.
  int cursorLockOn = 1;
  int cursorLockAvailable = 0;
  // The download worker's value (system value 51), mirrored on the main thread
  // by the frame step's download poll.
  int downloadValue = 0;
  // The next frame step reads the map's tile layers again.
  std::uint8_t mapLayersReload = 0;
  // The lines of the last error report (gLastErrorText).
  std::string lastErrorText;
  // The map's tile cells are to be scanned again.
  std::uint8_t tilesetChanged = 1;
  // The interpreter whose commands run now (gCurrentInterpreter).
  EventInterpreter* currentInterpreter = nullptr;
  int mapDrawValue = 0;
  // Milliseconds added to the next frame waits (gExtraFrameWait).
  int extraFrameWait = 0;
  // Values of the last map drawing; kLastMapDrawNone before the first.
  std::array<int, 6> lastMapDraw{};
  // Set to -99999 before the tiles are drawn; read by the tile drawer.
  int tileDrawRowMarker = -99999;
  // Millisecond clock at the start of the current second (system value 30).
  int secondStart = 0;
  // The running transition: kind (-1 none, 0 rule image, 1 fade), its rule
  // image, the frames left as its drawing sees them, and its length.
  int transitionKind = -1;
  int transitionRuleImage = -1;
  int transitionDrawRemaining = -1;
  int transitionTotal = -1;
  // The frame step erases and shows the whole back screen once.
  int clearScreenRequest = 0;
  // The scene's panorama and fog layers, set by every scene reset.
  PanoramaLayer* panoramaLayer = nullptr;
  FogLayer* fogLayer = nullptr;
  // Frames before the message text shows: the game-system state's message
  // wait as the message command found it.
  int messageTextValue = 0;
  // The first tile row of the map view relative to the screen top (0 or
  // negative), kept by the tile drawing and the draw list.
  int mapViewFirstRow = 0;

  // The handoff part as after construction: message, waiter and choice
  // settings, window flags, old text layout by the data version, the system
  // value pair, map sound state and the last map drawing.
  void ResetHandoff();

  // Releases transitionScreen and frozenScreen, drops the reserved common
  // call, and makes both again as opaque black screens of the game screen's
  // size rounded down to whole multiples of gWindowScale.
  void CreateTransitionScreens();

  // Message handoff: the message command stores (1, its interpreter); the
  // window's close stores (-1, nullptr).
  void SetMessageWaiter(int kind, EventInterpreter* interpreter);
  // Lets the waiting interpreter go on (clears its wait byte) when the kind is 1.
  void ReleaseMessageWaiter();
  // Choice handoff: the slot is the choice command's indent depth, which
  // indexes the interpreter's branch markers.
  void SetChoiceTarget(int slot, EventInterpreter* interpreter);
  // Writes `value` into branch marker choiceTargetSlot of choiceTarget and
  // clears its wait byte. Nothing without a target.
  void DeliverChoice(int value);

  // Kind 0 or more: loads rule image `kind` named in the system database for
  // the next transitions; -2: loads the same file again (after a graphics
  // reload) and changes nothing else; other negatives: plain fades. Except
  // for -2 also stores the frames and the wait flag. A rule image that
  // cannot be loaded leaves loadedRuleImage at -1, unreported.
  void LoadTransitionRule(int kind, int frames, int waits);

  // Transition command 161: captures the current draw target into
  // transitionScreen, when no window is open and no transition runs. false
  // when refused.
  bool PrepareTransition();
  // Transition command 162 (and a transfer with a transition): captures the
  // screen unless prepared, then starts the transition. false while another
  // transition still runs: the command waits and calls again.
  bool StartTransition();
  // Draws the running transition over the frame; ends it, or starts its
  // second phase, once its frames have run out.
  void DrawTransition();
  // Stops a running transition at once.
  void EndTransition();
  // Draws frozenScreen opaque at (0, 0).
  void DrawFrozenScreen() const;
  // Once per frame: counts the transition down by gFramePeriod, and while the
  // window is active keeps the cursor lock on the window as it moves.
  void Update();
};

// Confines the mouse cursor to the game screen's rectangle in the window, or
// frees it. mode -1 keeps cursorLockOn; any other mode is limited to 0..1 and
// stored. The cursor is confined only in window mode, with the lock on and
// offered (cursorLockAvailable).
void ClipCursorToWindow(int mode);

// What the record needs from the layers above it. The shell installs
// dataVersion and transitionRuleName at start-up; the interpreter installs
// releaseWait and writeBranchMarker. A member left null does nothing (the
// data version then counts as current, a rule name as empty).
struct AppStateServices {
  // Value 15 of the basic game information.
  int (*dataVersion)() = nullptr;
  // The rule image file named by system-database type 11, data `kind`,
  // field 0, relative to the data folder.
  std::string (*transitionRuleName)(int kind) = nullptr;
  // Clears the interpreter's wait for a message or choice window.
  void (*releaseWait)(EventInterpreter& interpreter) = nullptr;
  // Stores `value` in branch marker `slot`; a slot out of range is ignored.
  void (*writeBranchMarker)(EventInterpreter& interpreter, int slot, int value) = nullptr;
};

// Replaces the members that are set in `services`; null members keep what
// was installed before, so the shell and the interpreter install theirs
// independently.
void SetAppStateServices(const AppStateServices& services);

// Replaced by a fresh record at every title build; the references below
// follow it, since the record is assigned in place.
extern AppState gAppState;
extern int& gSceneNumber;
extern int& gPendingCommonCall;
extern std::uint8_t& gStopInterpreters;
extern int& gTitleInfoMode;
extern int& gCommandStepCount;
extern std::string& gLastErrorText;
extern EventInterpreter*& gCurrentInterpreter;
extern int& gExtraFrameWait;

// Cleared by every title build; not part of the record.
extern std::uint8_t gHaltInterpreters;

// How the game last went back to the title: 1 by F12, 2 by the
// return-to-title command; survives the title build.
extern int gTitleReturnKind;
