// Test hook: screenshots of chosen frames for whole-program tests. With
// ZARK_SCREENSHOT_DIR=DIR set, the back screen is written as
// DIR/loading-K.png after the K-th loading-screen frame is shown (K from 1),
// and as DIR/frame-N.png after the N-th game frame step (N from 1, counted
// over the whole run) for each N listed in ZARK_SCREENSHOT_FRAMES=N,M,...
// Without the directory nothing is written and nothing is counted.
#pragma once

#include <set>

// The positive frame numbers of a comma-separated list; malformed entries
// are skipped.
std::set<long> ParseFrameList(const char* list);

// Reads the two variables; a malformed frame list entry is skipped.
void InstallScreenshotHook();

void NoteLoadingFrameShown();
void NoteGameFrameStepped();
