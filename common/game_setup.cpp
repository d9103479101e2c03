#include "common/game_setup.h"

std::string gCommandLine;
int gExeVersion = 0;
int gTestPlay = 0;
std::string gGameFolder;
std::string gGameDataPath;
std::string gArchiveExtension = ".zark";
int gStopOnErrorPosition = 0;

int gTileSize = 32;
int gWindowScale = 1;
int gScreenWidth = 640;
int gScreenHeight = 480;
int gFramePeriod = 1;

int gMidiEnabled = 0;
ScreenRect gDisplayRect;
void* gMainWindow = nullptr;
std::vector<std::string> gAddedFontFiles;
std::vector<std::string> gPreloadedArchives;
std::string gStartClipboardText;

int gSmoothDrawing = 0;
int gRunWhileInactive = 1;
// Shown, as the game-system option it follows (system value 74) starts: a
// fresh game's title build would otherwise hide the pointer for good, since
// the input poll leaves the cursor alone while that option is 1.
int gMouseCursorShown = 1;
