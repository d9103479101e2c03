// The texts of the test-play debug data screen that come from the running
// game: its first line, the running event chain and the loaded sounds.
#pragma once

#include <string>
#include <vector>

// "[デバッグデータ] ..." with the numbers of pictures, picture image files,
// graph handles and loaded sounds, and the current map id.
std::string DebugDataHeadline();

// The main interpreter's chain down through first children, four joins to a
// row; empty while it has no command list.
std::vector<std::string> RunningChainRows();

// Of every sound list, the file names of the entries below its spare ones
// that have a loaded sound, then the names loaded by file name.
std::vector<std::string> LoadedSoundNames();
