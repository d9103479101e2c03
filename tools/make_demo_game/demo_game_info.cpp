// "Game.dat" of the demo game.
#include <string>

#include "tools/make_demo_game/demo_game.h"

namespace zark::demo {

test::GameDatContents DemoGameDat() {
  test::GameDatContents contents = test::DefaultGameDatContents();
  contents.options[0] = kTileSize;
  contents.options[1] = 4;   // character sheets with four directions
  contents.options[2] = 4;   // and four-way movement
  contents.options[3] = 1;   // the title tune is MIDI
  contents.options[20] = 1;  // the player's own messages in English
  contents.options[33] = 3;  // the loading screen fades in and out
  contents.texts[0] = "Harbour Lights";
  contents.texts[7] = std::string(kHeroSheet);
  contents.texts[8] = " - a Zark Player demo";
  contents.texts[9] = std::string(kTitlePicture);
  contents.texts[10] = std::string(kGaugePicture);
  // The gauge sits on the title picture's sea, below the lighthouse.
  contents.values[19] = 120;
  contents.values[20] = 440;
  return contents;
}

}  // namespace zark::demo
