// The message and choice windows. Least form until the windows are built:
// they never open.
#pragma once

struct MessageWindow {
  int windowShown = 0;
  // Loads the next-page cursor image of the window skin.
  void LoadSkin() {}
  // Opens on a pending message, types it out, waits for the player, closes.
  void Update() {}
  void Draw() {}
  void Close() { windowShown = 0; }
};

struct ChoiceWindow {
  int windowShown = 0;
  // Loads the frame and cursor images of the window skin.
  void LoadSkin() {}
  // Opens on pending choices, moves the cursor, delivers the choice.
  void Update() {}
  void Draw() {}
  void Close() { windowShown = 0; }
};

// The game scene's two windows, set when the scene is built.
extern MessageWindow* gMessageWindow;
extern ChoiceWindow* gChoiceWindow;
