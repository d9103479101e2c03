// Entry point of the player. Until start-up is built this opens the window
// over the game folder's screen and runs an empty paced loop.
#include <cstdlib>
#include <string>

#include "platform/back_screen.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "platform/present.h"
#include "platform/window.h"

int main() {
  (void)SetScreenModeSize(640, 480, 32, 60);
  SetWindowTitle("Zark Player");
  if (InitializePlatform() != 0) return 1;

  // Test hook: end the run in the orderly way after this many frames.
  long framesLeft = -1;
  if (const char* text = std::getenv("ZARK_EXIT_AFTER_FRAMES")) framesLeft = std::atol(text);

  while (ProcessWindowMessages() == 0) {
    if (framesLeft >= 0 && framesLeft-- == 0) RequestWindowClose();
    (void)PresentScreen();
    WaitMilliseconds(16);
  }
  ShutDownPlatform();
  return 0;
}
