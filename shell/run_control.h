// Ways to end a run from outside the game, all through the same orderly path
// as the window's close button (so pending saves and the settings are
// written): SIGINT, SIGTERM and SIGHUP, and the test hook ZARK_EXIT_AFTER_FRAMES=N,
// which closes the window after N game frames. The test hook
// ZARK_TITLE_RESTART_AFTER_FRAMES=N returns to the title once, after N game
// frames, as a reset to the title does. The test hook ZARK_INPUT_SCRIPT=FILE
// presses keys: each line "frame key down|up" puts that key event (the key
// numbered as in the 256-key table) before game frame `frame`'s input poll,
// and a line "frame text TEXT" the text an input method commits. The mouse
// and a pad arrive as the devices' own events would: "frame mouse X Y" moves
// the pointer to window pixel (X, Y), "frame mouse left|right|middle
// down|up" presses or releases a button where the pointer is, and "frame
// mouse wheel N" turns the wheel N notches (positive away from the player).
// "frame pad BUTTON down|up" presses or releases a button of a game
// controller that is connected from the first frame when the script has a
// pad line (a b x y back guide start ls rs lb rb, and the d-pad up down left
// right, which reads as the pad's hat); "frame pad AXIS VALUE" sets leftx
// lefty rightx righty (-32768..32767) or lefttrigger righttrigger (0 at
// rest..32767) to VALUE. "frame wait mouse ..." and "frame wait pad ..."
// do the same in the first wait outside the frames from that frame on.
// "frame focus lost|gained" takes the window's focus away or gives it back
// as an alt-tab does (keys the script holds are let go as the focus goes).
// While the game waits for the focus (running while inactive off) its
// frames stand still but the script's go on, one per 1/60 s of waiting, and
// count towards ZARK_EXIT_AFTER_FRAMES; so "focus gained" k frames after
// "focus lost" ends the wait after k/60 s and later lines keep their time.
// The test hook ZARK_NO_PACING=1 lets frames follow each other without the
// pacing waits of the frame loop, the loading screen and an error report's
// wait for its key, so a headless run measures how fast frames are made and
// counts frames, not time.
#pragma once

// Reads the test hooks and installs the signal handlers. A second SIGINT,
// SIGTERM or SIGHUP ends the process at once, in case the orderly end hangs.
void InstallRunControl();

// ZARK_NO_PACING=1 was set when InstallRunControl ran.
bool PacingOff();

// ZARK_CONFIRM_ERROR_REPORTS=1 was set when InstallRunControl ran: an error
// report is confirmed as soon as it is shown, so that a headless run goes on
// past it as a player would.
bool ConfirmErrorReportsAtOnce();

// Turns a signal that arrived into RequestWindowClose. The loops call it
// before each message check.
void ForwardStopRequests();

// For a wait outside the frame loop (an error report, the screenshot
// notice): forwards a stop signal, then handles the window's messages
// twice, the second answer counting. True when the window was closed or a
// stop signal arrived.
bool WaitingWindowClosed();

// Puts the scripted key events of the coming game frame into the queue; the
// frame loop calls it before its message check.
void InjectScriptedInput();
// The same for the scripted events of a wait outside the frames, when a
// wait begins in or after their frame; the waits call it as they poll.
void InjectScriptedWaitInput();

// Counts one game frame; after the N-th it asks for the close or the return
// to the title.
void NoteGameFrameDone();

// Counts a frame spent waiting outside the game's frames (an error report
// that no key answers) towards the frame limit only, so a headless run that
// meets such a report still ends; the input script's frames do not move.
void NoteWaitingFrame();
