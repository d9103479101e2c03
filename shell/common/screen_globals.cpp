/*
 * Defines the screen, timing and test-play globals with their values before start-up sets them.
 */
#include "shell/common/screen_globals.h"

int gWindowScale = 1;
int gScreenWidth = 640;
int gScreenHeight = 480;
int gFramePeriod = 1;
int gTestPlay = 0;
