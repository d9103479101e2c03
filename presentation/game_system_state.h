// The game-system state: what the screen and the sound keep. Least form until
// screen effects are built: only the drawing rate, the game's text size and
// the screen mask's clearing.
#pragma once

struct GameSystemState {
  // 1.0, 0.5 or 0.25 for frame-skip level 0, 1 or 2.
  float drawRate = 1.0f;
  // The game's text size; the error box sets it back after its own font.
  int defaultFontSize = 22;

  // Sets the defaults that depend on the screen size.
  void ResetDefaults();
  void SetDrawRate(float rate) { drawRate = rate; }
  float GetDrawRate() const { return drawRate; }
};

// Replaced by a fresh record at every title build.
extern GameSystemState gGameSystem;

// Deletes the mask images and clears the mask screen.
void ClearMaskLayer();
