// Least loading screen until the loading screen is built.
#include "shell/loading_screen.h"

#include "platform/present.h"

void DrawLoadingScreen(int value) {
  if (value >= -100 && value <= 199) (void)PresentScreen();
}
