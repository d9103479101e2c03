// The loading screen behind start-up and every title build: a base image
// named by the basic game information (text 9), a gauge image (text 10)
// revealed from the left as the work advances, and optional fades from and to
// black (option byte 33: bit 0 in, bit 1 out). The gauge sits at values 19
// and 20 (unscaled pixels); everything is drawn at gWindowScale.
//
// "<RANDn>" in the base name is replaced by a number from 1 to n, the same
// for every loading screen of one build, picked again at each release.
// "<LIGHT>" in the gauge name is removed and draws the gauge additively from
// then on, for the life of the process.
#pragma once

#include <string>

inline constexpr int kLoadLoadingImages = -1000;
inline constexpr int kReleaseLoadingImages = -999;

class LoadingScreen {
 public:
  // -1000 loads the images; a missing one is named on screen for 1.5 s and
  // the screen goes on without it. -999 releases them and draws a new random
  // value. -100..199 draws one frame and shows it: -100..-1 the fade-in,
  // 0..100 the gauge at that per cent, 101..199 the fade-out over a full
  // gauge. Any other value does nothing.
  void Draw(int value);

  int RandomValue() const { return randomValue_; }
  int BaseImage() const { return baseImage_; }
  int GaugeImage() const { return gaugeImage_; }
  bool AdditiveGauge() const { return additiveGauge_; }

 private:
  void LoadImages();
  void ReleaseImages();
  void DrawFrame(int value) const;

  int baseImage_ = -1;
  int baseWidth_ = 0;
  int baseHeight_ = 0;
  int gaugeImage_ = -1;
  int gaugeWidth_ = 0;
  int gaugeHeight_ = 0;
  bool additiveGauge_ = false;
  bool randomDrawn_ = false;
  int randomValue_ = 0;
};

// The loading screen of the process.
void DrawLoadingScreen(int value);

// The pause after each step of a loading-screen fade (none without pacing).
void WaitLoadingFrame();

// Replaces every "<RANDn>" token (n read as a decimal number right after
// "<RAND", up to the next ">") by 1 + randomValue mod n, each token with its
// own n. A token without a closing ">" or with an n below 1 ends the
// replacing: the name then keeps it, and its file is reported missing.
std::string ExpandRandomTokens(std::string path, int randomValue);
