// The program's last act.
#pragma once

// Set once start-up has read the settings file. Until then the settings in
// memory are only defaults, and shutdown must not write them over the
// player's file.
extern bool gSettingsFileRead;

// Ends the download worker, releases pre-loaded archives, graphics, fonts
// and sounds, writes the settings back (once they were read), removes the
// private fonts, ends the platform and exits with code 0. Never returns.
[[noreturn]] void ShutdownGame();

// The same order, ending with `exitCode`: the end a data reader asks for
// after a damaged file (exit code 1).
[[noreturn]] void ShutdownGameWithCode(int exitCode);

// The restart command: writes pending save files, lets go of everything in
// the shutdown's order, and starts the program again with the arguments it
// was started with, in the game's folder. Never returns; when the new run
// cannot be started the program ends with exit code 1.
[[noreturn]] void RestartGame();
