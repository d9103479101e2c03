// Starting the program again in place of the running one, with the
// arguments it was started with.
#pragma once

// Keeps a copy of the arguments that main received, for RestartProgram.
void KeepProgramArguments(int argc, const char* const* argv);

// Replaces the running process by a new run of the program (/proc/self/exe)
// with the kept arguments (argv[0] as received) and the same environment, in
// the current folder. Every descriptor but 0, 1 and 2 is closed in the new
// run. Returns only when the new run could not be started.
//
// Test hook: ZARK_RESTART_PROGRAM names another program to run in its place.
void RestartProgram();
