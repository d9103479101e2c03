// The default font of the error box and the test-play screens.
#pragma once

// Sets the platform's default font to the catalogue's face for "Meiryo"
// (any character set), size 11, anti-aliased, thickness 5.
void SelectDebugFont();
