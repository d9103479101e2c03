// The program's entry and start-up: from a bare process to a running window
// with the game built, then the scene loop.
#pragma once

#include <string>

// Runs StartUp with the command line, then ShutdownGame: the process always
// ends there, with exit code 0.
[[noreturn]] void RunPlayer(const std::string& commandLine);

// Reads the command line and the locale, finds the game's data, reads the
// basic information and the settings, fixes the screen set-up, starts the
// platform, registers fonts, pre-loads archives, reads the databases, builds
// the game scene and runs the title build and the scene loop. 0 after an
// orderly end of the scene loop; -1 when it stopped with a message (the box
// has been shown). Ends the program itself when the window was closed or the
// common events cannot be read.
int StartUp(const std::string& commandLine);
