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

// The screen tone's components, -255..255 (below 0 darkens).
struct ScreenTone {
  std::int16_t Current[3] = {0, 0, 0};
};

struct GameSystemState {
  // --- Read by the pictures ---
  ScreenTone Tone;
  // The typing speed a speed code of 0 or 65535 selects.
  int DefaultTypingSpeed = 1000000;
  // Music master volume in percent.
  int BgmMasterVolume = 100;
  // 1 makes the next picture shows sample nearest neighbour.
  int NextPictureNearest = 0;
  // Capture 1 (the map) and capture 2 (the screen for pictures); -1 none.
  int CaptureGraph[2] = {-1, -1};
  // A new capture is requested.
  int CaptureRefresh[2] = {0, 0};
  // --- End of the fields read by the pictures ---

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
