// The lantern festival's show, run by its host the first time the player
// comes to the quay: friends join the walk, the festival's
// name and a lantern appear under a flash, a message shows colours, icons,
// ruby, values and pauses, the night falls with a sway and a colour filter,
// the stall's prices are read from the user database into a list, and a
// spotlight (the mask) follows the player into the night.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/make_demo_game/demo_map_building.h"

namespace zark::demo {

namespace {

using test::MakeCommand;

// Variables of the show and the stall (normal variables 40 to 44, string
// variables 40 and 41), clear of those the harbour and the opening use.
constexpr std::int32_t kShowSeen = 2000040;
constexpr std::int32_t kItemIndex = 2000041;
constexpr std::int32_t kNameCell = 2000042;
constexpr std::int32_t kPriceCell = 2000043;
constexpr std::int32_t kPrice = 2000044;
constexpr std::int32_t kLanternsLit = 2000045;
constexpr std::int32_t kStallList = 3000040;
constexpr std::int32_t kItemName = 3000041;

// The user database's items (type 1) and how many the stall lists.
constexpr std::int32_t kItemCells = 1001000000;
constexpr std::int32_t kStallItems = 4;

// Set-variable flags: B is the number itself; the operator in bits 12-15.
constexpr std::int32_t kLiteralB = 0x08;
constexpr std::int32_t kIndirectA = 0x20;
constexpr std::int32_t kTimes = 2 << 12;

// Pictures: the festival's name, the lantern, the price list, the curtain.
constexpr std::int32_t kTitlePictureNumber = 20;
constexpr std::int32_t kLanternPictureNumber = 21;
constexpr std::int32_t kListPictureNumber = 22;
constexpr std::int32_t kCurtainPictureNumber = 30;
// A picture's colour: red, green and blue at 100 percent.
constexpr std::int32_t kPlainColour = 100 << 16 | 100 << 8 | 100;
constexpr std::int32_t kCentred = 1 << 12;
constexpr std::int32_t kStringPicture = 2 << 4;

// Show picture n: an image, or with `kind` a string picture, at (x, y).
EventCommand ShowPicture(std::int32_t flags, std::int32_t n, std::int32_t frames, std::int32_t x,
                         std::int32_t y, std::int32_t zoom, std::int32_t opacity,
                         std::string source) {
  return MakeCommand(150, {flags, n, frames, 1, 1, 1, opacity, x, y, zoom, 0, 0, kPlainColour, 0},
                     {std::move(source)});
}

// Move picture n to (x, y), zoom and angle (tenths of a degree) over frames.
EventCommand MovePicture(std::int32_t n, std::int32_t frames, std::int32_t x, std::int32_t y,
                         std::int32_t zoom, std::int32_t angle, std::int32_t opacity) {
  return MakeCommand(
      150, {1, n, frames, 0, 0, -1000000, opacity, x, y, zoom, angle, 0, kPlainColour, 0});
}

EventCommand ErasePicture(std::int32_t n, std::int32_t fadeFrames) {
  return MakeCommand(150, {2, n, fadeFrames});
}

EventCommand Wait(std::int32_t frames) { return MakeCommand(180, {frames}); }

// Screen tone or flash, percentages of red, green and blue: 100 leaves a
// tone's channel unchanged and gives a flash its full channel.
EventCommand Tone(std::int32_t frames, std::int32_t r, std::int32_t g, std::int32_t b) {
  return MakeCommand(151, {0, frames, r, g, b});
}
EventCommand Flash(std::int32_t frames, std::int32_t r, std::int32_t g, std::int32_t b) {
  return MakeCommand(151, {1 << 24, frames, r, g, b});
}

// The effect command on the screen (2) or the mask (3).
EventCommand Effect(std::int32_t target, std::int32_t effect, std::int32_t frames,
                    std::vector<std::int32_t> rest = {}, std::string name = "") {
  std::vector<std::int32_t> args = {target | effect << 4, frames};
  for (const std::int32_t v : rest) args.push_back(v);
  return MakeCommand(290, std::move(args), {std::move(name)});
}

}  // namespace

// The stall's list in string variable 40, one line per item of the user
// database: its name (string variable 41, read from the cell whose id is
// computed in a variable), the coin icon and the price in the lamp-yellow
// colour at a fixed pen position (sea blue was lost on the night sky).
std::vector<EventCommand> StallListCommands(int indent) {
  const auto at = [indent](int depth) { return indent + depth; };
  return {
      MakeCommand(121, {kItemIndex, 0, 0, 0}, {}, at(0)),
      MakeCommand(122, {kStallList, 0, 0}, {""}, at(0)),
      MakeCommand(179, {kStallItems}, {}, at(0)),
      // The name's cell: items, entry i, field 0; the price is field 1.
      MakeCommand(121, {kNameCell, kItemIndex, 100, kLiteralB | kTimes}, {}, at(1)),
      MakeCommand(121, {kNameCell, kNameCell, kItemCells, kLiteralB}, {}, at(1)),
      MakeCommand(121, {kPriceCell, kNameCell, 1, kLiteralB}, {}, at(1)),
      MakeCommand(122, {kItemName, 2, kNameCell}, {}, at(1)),
      MakeCommand(121, {kPrice, kPriceCell, 0, kIndirectA | kLiteralB}, {}, at(1)),
      // Append: the source text, compiled, after the list so far.
      MakeCommand(122, {kStallList, 1 << 8, 0},
                  {"\\s[41]\\ax[160]\\i[2]\\c[1]\\v[44]\\c[0] coins\n"}, at(1)),
      MakeCommand(121, {kItemIndex, 1, 0, 1 << 8}, {}, at(1)),
      MakeCommand(498, {}, {}, at(0)),
  };
}

std::vector<EventCommand> FestivalShow() {
  std::vector<EventCommand> show = {
      // Pip the ship's cat and Lin join the walk, standing on the player at
      // first.
      MakeCommand(270, {1, 2}, {std::string(kCatSheet)}),
      MakeCommand(270, {1, 3}, {std::string(kVillagerSheet)}),
      MakeCommand(270, {4 | 2 << 4}),
      MakeCommand(121, {kLanternsLit, 20, 0, 0}),
      // Let the iris finish before the show begins.
      Wait(40),
      Flash(30, 100, 90, 60),
      ShowPicture(kStringPicture | kCentred, kTitlePictureNumber, 20, 320, 44, 100, 255,
                  "\\f[40]\\c[1]Lantern Festival"),
      ShowPicture(kCentred, kLanternPictureNumber, 0, 80, 220, 60, 255,
                  std::string(kLanternPicture)),
      // The lantern rises across the bay, growing and turning a quarter
      // more than once round.
      MovePicture(kLanternPictureNumber, 40, 540, 150, 150, 4500, 255),
      Wait(45),
      Message("\\c[1]Welcome\\c[0] to the \\r[Lantern Festival,lan-tern fes-ti-val]!\\.\\.\n"
              "\\i[1] \\v[45] lanterns hang over the quay tonight,\\. and\n"
              "\\c[2]Pip\\c[0] and \\c[3]Lin\\c[0] walk with you.\\i[2]"),
      ErasePicture(kLanternPictureNumber, 20),
      // The night falls: a deep blue tone, the quay sways as the fireworks
      // go off, and for a moment everything turns to old gold.
      Tone(20, 60, 65, 110),
      MakeCommand(280, {4 | 6 << 4 | 1 << 8, 40}),
      Effect(2, 12, 20, {0, 0, 35, -60, 0}),
      Wait(30),
      Effect(2, 10, 0),
  };
  for (EventCommand& command : StallListCommands()) show.push_back(std::move(command));
  show.push_back(ShowPicture(kStringPicture, kListPictureNumber, 20, 330, 110, 100, 255,
                             "\\c[1]Lantern stall\\c[0]\n\\s[40]"));
  show.push_back(
      Message("The stall's prices are up on the board.\nSpeak to the seller to "
              "hear them again."));
  // The spotlight: a dark curtain everywhere but round the player.
  show.push_back(
      ShowPicture(0, kCurtainPictureNumber, 20, 0, 0, 100, 255, std::string(kNightCurtain)));
  show.push_back(Effect(3, 5, 0, {0, 0, 336, 240, 1}, std::string(kSpotMask)));
  show.push_back(Effect(3, 1, 0, {kCurtainPictureNumber, kCurtainPictureNumber}));
  show.push_back(Wait(40));
  // Lights up again: the mask and the pictures go, the tone lifts.
  show.push_back(Effect(3, 0, 0));
  for (const std::int32_t n : {kTitlePictureNumber, kListPictureNumber, kCurtainPictureNumber}) {
    show.push_back(ErasePicture(n, 20));
  }
  show.push_back(Tone(20, 100, 100, 100));
  show.push_back(MakeCommand(121, {kShowSeen, 1, 0, 0}));
  return show;
}

}  // namespace zark::demo
