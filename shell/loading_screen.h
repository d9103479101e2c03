// The loading screen behind start-up and every title build. Least form until
// the loading screen is built: no images; a progress value only shows the
// back screen.
#pragma once

// -1000 loads the images, -999 releases them; -100..199 draws one frame of
// the fade-in, gauge or fade-out and shows it; anything else does nothing.
void DrawLoadingScreen(int value);
