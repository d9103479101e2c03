// The game-system state: what the screen and the sound keep. Least form until
// screen effects are built: the fields the loops read, effects that draw and
// advance nothing, and the screen mask's clearing.
#pragma once

#include <cstdint>
#include <string>

// The drawing brightness per channel, 255 leaving colours as they are.
struct DrawBrightness {
  int red = 255;
  int green = 255;
  int blue = 255;
};

// A background music or sound the game asked for: the system-database id
// (-3 played by file name) and the file with its three values.
struct RequestedSound {
  int id = -1;
  std::string file;
  int volume = 0;
  int speed = 0;
  int start = 0;
};

struct GameSystemState {
  // 1.0, 0.5 or 0.25 for frame-skip level 0, 1 or 2.
  float drawRate = 1.0f;
  RequestedSound requestedBgm;
  RequestedSound requestedBgs;
  // State of the keyboard entry of the string command; -1 when it ended.
  int keyEntryState = -1;
  // 0 the map is drawn from tiles, 1 from images of its layers.
  int mapDrawMode = 0;
  // 1 while the map is drawn zoomed.
  int zoomDrawing = 0;
  // The game's text size; the error box sets it back after its own font.
  int defaultFontSize = 22;
  // A window title set by the game's events (UTF-8); shown in place of the
  // running title when not empty.
  std::string titleText;
  // Drawn frames in the last full second (the window title keeps it).
  int drawFps = 0;

  // --- Read by the map and its characters ---
  // The scroll command locked the view: the player's slides leave it alone.
  std::int32_t ScrollLocked = 0;
  // The distant view: its entry (-1 none), speeds, parallax divisor and file.
  std::int32_t PanoramaNumber = -1;
  std::int32_t PanoramaSpeedX = 0;
  std::int32_t PanoramaSpeedY = 0;
  std::int32_t PanoramaParallax = 0;
  std::string PanoramaFile;
  // Percent of the speed an axis keeps while the other axis moves too.
  std::int32_t DiagonalSpeedX = 100;
  std::int32_t DiagonalSpeedY = 100;
  // Camera offsets from the player, in pixels.
  std::int32_t HeroCentreX = 0;
  std::int32_t HeroCentreY = 0;
  // 1: a zoomed-out map draws the cells the zoom brings into view.
  std::int32_t MapExtendedView = 1;
  // --- end of the map's fields ---

  // Sets the defaults that depend on the screen size.
  void ResetDefaults();
  void SetDrawRate(float rate) { drawRate = rate; }
  float GetDrawRate() const { return drawRate; }

  // Draws the screen tone for the two selectors, or, given `brightness`,
  // fills in the drawing brightness the tone asks for.
  void ApplyScreenTone(int /*first*/, int /*second*/, DrawBrightness* /*brightness*/) {}
  // The colour and blur filters at stage 0, 1 or 2 of the frame.
  void ApplyScreenFilters(int /*stage*/) {}
  // 1 when a capture of that kind was taken.
  int CaptureScreen(int /*kind*/) { return 0; }
  void DrawScreenFlash() {}
  // Advances tone, flash and filters by one frame.
  void AdvanceEffects() {}
};

// Replaced by a fresh record at every title build.
extern GameSystemState gGameSystem;

// 0 while the screen is frozen, else 1.
extern int gScreenLive;

// Deletes the mask images and clears the mask screen.
void ClearMaskLayer();
