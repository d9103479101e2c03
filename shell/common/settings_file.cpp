// Least settings file until the settings file is built: defaults only, and
// no write.
#include "shell/common/settings_file.h"

int gSoftMode = 0;
int gWindowMode = 1;
int gSoundSetting = 3;
int gFrameSkipSetting = 0;
int gFrameSkip = 0;
std::string gProxy;
std::string gProxyPort;
int gScreenShotEnabled = 1;
int gF12ResetEnabled = 1;
int gDisplayNumber = 0;
int gOldDirectXUse = 0;
int gClipboardUse = 1;
int gMainTextToClipboard = 0;
int gSelectedTextToClipboard = 0;

int ReadGameIni(int* startMarker, int* softMode, int* windowMode, int* soundSetting,
                int* frameSkip) {
  *startMarker = 0;
  *softMode = 0;
  *windowMode = 1;
  *soundSetting = 3;
  *frameSkip = 0;
  return 1;
}

bool WriteGameIni(int /*startMarker*/, int /*frameSkip*/) { return true; }
