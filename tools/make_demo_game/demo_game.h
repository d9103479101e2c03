// The demo game that make-demo-game writes: a small but complete game made
// only with the project's own writers, so that a new user sees what the
// player shows today, and the whole-program tests have a real game to run.
// Each part is built by its own file; the tests read the same contents back
// through the player's readers to check what the tool wrote.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/common_event_writer.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/database_writer.h"
#include "tests/support/map_writer.h"
#include "tests/support/tileset_writer.h"

namespace zark::demo {

// Image files below the data folder, named by the game information and the
// databases.
inline constexpr std::string_view kTitlePicture = "Picture/Title.png";
inline constexpr std::string_view kGaugePicture = "Picture/Gauge.png";
inline constexpr std::string_view kTileImage = "Tiles/Harbour.png";
inline constexpr std::string_view kHeroSheet = "Characters/Hero.png";
inline constexpr std::string_view kVillagerSheet = "Characters/Villager.png";
inline constexpr std::string_view kCatSheet = "Characters/Cat.png";
inline constexpr std::string_view kSailorSheet = "Characters/Sailor.png";
inline constexpr std::string_view kWindowSkin = "System/Window.png";
inline constexpr std::string_view kCursorImage = "System/Cursor.png";
// The message's next-page cursor: a small arrow that bobs, its frames
// stacked in cells of this size. The player puts a cell's top 137 pixels
// under the message's first line, at 441 (at 454 where the message has no
// place set), so a cell ends inside the window, above its bottom edge at 472.
inline constexpr std::string_view kPageCursorImage = "System/PageCursor.png";
inline constexpr int kPageCursorWidth = 15;
inline constexpr int kPageCursorCellHeight = 12;
inline constexpr int kPageCursorFrames = 4;
inline constexpr std::string_view kGullPicture = "Picture/Gull.png";

// The window every message and the name entry sit on: the message and
// name-entry common events show it as a picture behind the text (the player
// draws a message's text and cursor only) and erase it when the text closes.
inline constexpr std::string_view kMessageWindowPicture = "Picture/MessageWindow.png";
inline constexpr int kMessageWindowX = 8;
inline constexpr int kMessageWindowY = 292;
inline constexpr int kMessageWindowWidth = 624;
inline constexpr int kMessageWindowHeight = 180;

// The lantern quay's images (demo_world_images.cpp): the sea's autotile, the
// night sky behind the quay, the mist over it, the pictures and the mask of
// the festival's show, the iris the transfers open with, and two icons.
inline constexpr std::string_view kSeaAutotile = "Tiles/Sea.png";
inline constexpr std::string_view kNightPanorama = "Picture/NightBay.png";
inline constexpr std::string_view kMistFog = "Picture/Mist.png";
inline constexpr std::string_view kLanternPicture = "Picture/Lantern.png";
inline constexpr std::string_view kNightCurtain = "Picture/Curtain.png";
inline constexpr std::string_view kSpotMask = "Picture/Spot.png";
inline constexpr std::string_view kIrisRule = "System/Iris.png";
inline constexpr std::string_view kLanternIcon = "BasicData/icon001.png";
inline constexpr std::string_view kCoinIcon = "BasicData/icon002.png";
inline constexpr int kLanternIconNumber = 1;
inline constexpr int kCoinIconNumber = 2;

// The harbour's music: a one-bar opening that plays once, then the loop.
// The music list's start value sends it back to the loop's start, in
// milliseconds, at the end of the file.
inline constexpr std::string_view kHarbourMusic = "BGM/Harbour.wav";
inline constexpr int kHarbourLoopStartMs = 1500;
// The title's tune, a MIDI file (heard where a sound font is installed).
inline constexpr std::string_view kTitleMusic = "BGM/Title.mid";
// The sound effects of the choice cursor and of a decision (the title's
// choice, a save). Numbers 1 and 2 of the system database's effect list.
inline constexpr std::string_view kCursorSound = "SE/Cursor.wav";
inline constexpr std::string_view kDecideSound = "SE/Decide.wav";
inline constexpr int kCursorSoundNumber = 1;
inline constexpr int kDecideSoundNumber = 2;
// Their pitches, far above the music's, so that a listener (and a test)
// tells them apart.
inline constexpr int kCursorSoundHertz = 3000;
inline constexpr int kDecideSoundHertz = 4500;

// The screen is 20 x 15 tiles of this size.
inline constexpr int kTileSize = 32;

// The chips of the tile image, 8 to a row, in reading order. Chip 0 is
// transparent.
enum DemoChip : int {
  kChipEmpty,
  kChipGrass,
  kChipSand,
  kChipWater,
  kChipPath,
  kChipPlanks,
  kChipWall,
  kChipRoof,
  kChipTree,
  kChipFlowers,
  kChipRock,
  kChipDoor,
  kChipFloor,
  kChipLamp,
  kChipStairs,
  kChipBarrel,
  kChipLantern,
  kChipRail,
  kChipAwning,
  kChipColdLamp,  // the lighthouse's lamp before it is lit
  kChipBoard,     // the harbour's notice board
  kChipCount
};
inline constexpr int kChipsPerRow = 8;

// One file of the game: its path below the game folder ("Data/...") and its bytes.
struct DemoFile {
  std::string path;
  std::string bytes;
};

// "Game.dat": title, screen, player graphic, loading-screen pictures.
test::GameDatContents DemoGameDat();

// One database: its path below the data folder without extension
// ("BasicData/SysDataBase") and its contents.
struct DemoDatabase {
  std::string baseName;
  test::DatabaseContents contents;
};
// The system, user and variable databases, in that order.
std::vector<DemoDatabase> DemoDatabases();

test::CommonEventFileContents DemoCommonEvents();
// The common events that events call by name: the message on the game's
// window (its one string argument is the text) and the name entry.
inline constexpr std::string_view kMessageEvent = "Message";
inline constexpr std::string_view kNameEntryEvent = "Name entry";
// Appends one case of a choice or condition (`code` 401 or 420, with
// `number`) and its body one level deeper, closed by an end of level.
void AddCase(std::vector<EventCommand>& list, std::int32_t code, std::int32_t number,
             std::vector<EventCommand> body);
test::TileSetFileContents DemoTileSets();

// One map: its file below the data folder (as the system database's map
// list names it) and its contents.
struct DemoMap {
  std::string file;
  test::MapFileContents contents;
};
std::vector<DemoMap> DemoMaps();

// Every image, drawn here, as PNG files below "Data/".
std::vector<DemoFile> DemoImages();
// The lantern quay's part of them (see above), and the pixel of one of its
// chips of the tile image, x and y inside the chip.
std::vector<DemoFile> DemoWorldImages();
std::uint32_t WorldChipPixel(DemoChip chip, int x, int y);

// Every sound, synthesised here, below "Data/".
std::vector<DemoFile> DemoSounds();
// The title's MIDI tune, written here note by note.
std::string DemoTitleMidi();

// Every file of the plain game folder.
std::vector<DemoFile> DemoGameFiles();

// "Data.zark": the whole data folder as one archive that stands in for it.
DemoFile DemoDataArchive(const std::vector<DemoFile>& files);

}  // namespace zark::demo
