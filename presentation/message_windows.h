// The message and choice windows. The message and choices commands leave
// compiled text in gAppState (pendingMessage, pendingChoice) with the
// interpreter that waits; the windows open on it in the same frame, show it,
// read this frame's presses and, on closing, release the waiter or deliver
// the choice (index + 2) into its branch marker through gAppState.
//
// Their images are the window images of system-database type 10: entry 0 the
// message's next-page cursor, entry 1 the choice frame, entry 2 the choice
// cursor (item 0 the file, item 1 the frames stacked vertically). The game
// scene owns one of each; the frame step updates the choice window before
// the message window and draws it after. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "presentation/text_drawer.h"

struct MessageWindow {
  // Loads the skin; the text drawer starts empty.
  MessageWindow();
  ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  // (Re)loads the next-page cursor image; also after the graphics were
  // reloaded. Shuts a shown message without releasing its waiter.
  void LoadSkin();
  // Once per frame: opens on a pending message, counts the open delay down,
  // types the text, waits for the player, closes.
  void Update();
  // Once per drawn frame: the cursor, then the text.
  void Draw();
  // Ends the message: releases the waiting interpreter and clears the
  // handoff.
  void Close();

  TextDrawer drawer;
  std::uint8_t open = 0;
  std::uint8_t cursorVisible = 0;
  // The cursor image, -1 none.
  int cursorImage = -1;
  // Placed since it opened.
  int placed = 0;
  // Updates left before the text shows.
  int openDelay = 0;
  int cursorCounter = 0;
  // Frames stacked vertically in the cursor image, at least 1.
  int cursorFrames = 1;
  int cursorWidth = 0;
  int cursorHeight = 0;
  std::uint8_t hasCursor = 0;

 private:
  // Hands the pending text to the drawer and measures it.
  void Prepare();
  // Sets the text's base point.
  void Place();
};

struct ChoiceWindow {
  ChoiceWindow();
  ~ChoiceWindow();
  ChoiceWindow(const ChoiceWindow&) = delete;
  ChoiceWindow& operator=(const ChoiceWindow&) = delete;

  // (Re)loads the frame and cursor images, releasing the old ones.
  void LoadSkin();
  void ReleaseSkin();
  // Once per frame: opens on pending choices, moves the cursor, delivers the
  // choice.
  void Update();
  // Once per drawn frame: the frame, the cursor, then the lines.
  void Draw();
  // Ends the choices, delivering selected + 2 to the waiting interpreter.
  void Close();

  // Left, top, right, bottom of line `index`'s item rectangle and of the
  // frame, unscaled.
  struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
  };
  Rect ItemRect(int index) const;
  Rect FrameRect() const;

  TextDrawer drawer;
  // The frame is shown (the game-system state's choice-window flag).
  int frameShown = 0;
  std::uint8_t open = 0;
  // The whole image, then 3 x 3 pieces row by row.
  std::vector<int> framePieces;
  // The whole image, then 3 x (3 x cursorFrames) pieces row by row.
  std::vector<int> cursorPieces;
  int framePieceWidth = 0;
  int framePieceHeight = 0;
  int cursorPieceWidth = 0;
  int cursorPieceHeight = 0;
  int cursorFrames = 1;
  int cursorCounter = 0;
  int cursorImage = -1;
  // Frame opacity 0..255.
  int alpha = 0;
  // 0..139; the cursor's brightness follows it between 185 and 255.
  int blinkPhase = 0;
  int cursorBrightness = 255;
  int selected = 0;
  int shown = 0;
  // The text area, unscaled.
  int windowX = 0;
  int windowY = 0;
  int windowWidth = 0;
  int windowHeight = 0;
  // Updates before the choices react.
  int openDelay = 0;
  // While above 0 the frame does not fade out.
  int fadeCountdown = 0;
  std::uint8_t frameLoaded = 0;
  std::uint8_t cursorLoaded = 0;

 private:
  void Prepare();
  void Place();
  // Moves the selection by `step` (-1 up, 1 down), skipping empty lines.
  void Step(int step);
  // Whether line `index` exists and is not empty.
  bool LineShown(int index) const;
};

// Entry `data` of the window images (system-database type 10): its file and
// the frames stacked in it (at least 1). A game whose database lacks the
// entry or its fields gets no image (an empty name) rather than a report at
// every skin load.
struct WindowImageEntry {
  std::string file;
  int frames = 1;
};
WindowImageEntry ReadWindowImageEntry(int data);

// The game scene's two windows, set when the scene is built.
extern MessageWindow* gMessageWindow;
extern ChoiceWindow* gChoiceWindow;
