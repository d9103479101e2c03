// What the two test-play information screens share: the still image of the
// game screen they draw over, the dark shade, the debug font and the wait
// loop's poll.
#pragma once

#include <cstdint>

class InfoScreenFrame {
 public:
  // Draw brightness 255; the screen captured into a graph of the screen
  // size; the debug font.
  InfoScreenFrame();
  // Releases the graph; after a normal close also sets the default font
  // size back to the game's text size.
  ~InfoScreenFrame();
  InfoScreenFrame(const InfoScreenFrame&) = delete;
  InfoScreenFrame& operator=(const InfoScreenFrame&) = delete;

  // The captured screen at (0, 0).
  void DrawCaptured() const;
  // A black rectangle over the whole screen at alpha 190.
  static void DrawShade();
  // Shows the page drawn so far.
  static void ShowPage();
  // A stop signal forwarded, window messages, then PollInput. False (and the
  // scene number -1) when the window was closed.
  bool Poll();
  // The 16 ms between polls (none without pacing), counted towards a
  // headless run's frame limit.
  static void Wait();

 private:
  int graph_ = -1;
  bool closed_ = false;
};

std::uint32_t InfoTextColour();     // white
std::uint32_t InfoHeadingColour();  // (255, 255, 111)
