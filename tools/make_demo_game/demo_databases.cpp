// The three databases of the demo game. The system database follows the
// player's fixed type numbers: 0 the maps, 1 to 3 the sound lists, 7 the
// locations (the start location first), 8 the character graphics, 10 the
// window images, 12 the text colours, 14 to 23 the sizes of the ten integer
// variable groups.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "tools/make_demo_game/demo_game.h"
#include "tools/make_demo_game/demo_map_building.h"

namespace zark::demo {

namespace {

using Cell = std::variant<std::int32_t, std::string>;

struct Field {
  std::string name;
  bool text = false;
};

// A type of the given fields, integer and text fields each numbered in
// field order, without entries.
test::DatabaseTypeContents MakeType(std::string name, std::string memo,
                                    const std::vector<Field>& fields) {
  test::DatabaseTypeContents type;
  type.name = std::move(name);
  type.memo = std::move(memo);
  std::int32_t ints = 0;
  std::int32_t texts = 0;
  for (const Field& field : fields) {
    type.fieldCodes.push_back(field.text ? 2000 + texts++ : 1000 + ints++);
    type.fieldNames.push_back(field.name);
    type.defaults.push_back(0);
    type.settingTexts.push_back("");
    type.optionTexts.push_back({});
    type.optionValues.push_back({});
  }
  type.settingBytes.assign(fields.size(), 0);
  return type;
}

// Adds an entry whose cells are given in field order.
void AddEntry(test::DatabaseTypeContents& type, std::string dataName, std::vector<Cell> cells) {
  test::DatabaseEntryContents entry;
  for (Cell& cell : cells) {
    if (std::holds_alternative<std::string>(cell)) {
      entry.texts.push_back(std::move(std::get<std::string>(cell)));
    } else {
      entry.ints.push_back(std::get<std::int32_t>(cell));
    }
  }
  type.entries.push_back(std::move(entry));
  type.dataNames.push_back(std::move(dataName));
}

test::DatabaseTypeContents SoundList(std::string name) {
  test::DatabaseTypeContents type =
      MakeType(std::move(name), "", {{"file", true}, {"volume %"}, {"speed %"}, {"start value"}});
  AddEntry(type, "silence", {std::string(), 100, 100, 0});
  return type;
}

test::DatabaseTypeContents FileList(std::string name, std::vector<std::string> files) {
  test::DatabaseTypeContents type = MakeType(std::move(name), "", {{"file", true}});
  for (std::string& file : files) AddEntry(type, file, {file});
  return type;
}

test::DatabaseContents SystemDatabase() {
  test::DatabaseContents db;
  test::DatabaseTypeContents maps = MakeType("Maps", "The game's maps, by map number.",
                                             {{"map file", true},
                                              {"music"},
                                              {"background sound"},
                                              {"loop kind"},
                                              {"panorama"},
                                              {"music file", true},
                                              {"sound file", true},
                                              {"panorama text", true}});
  // The harbour plays music 0; the other maps keep what plays. The lantern
  // quay loops east to west and shows the night over the bay behind it.
  for (const DemoMap& map : DemoMaps()) {
    const std::int32_t music = map.file == "MapData/Harbour.map" ? 0 : -2;
    const bool quay = map.file == "MapData/LanternQuay.map";
    const std::int32_t loopsAcross = 1;
    AddEntry(maps, map.contents.map.header.name,
             {map.file, music, -1, quay ? loopsAcross : 0, quay ? kNightView : -1, std::string(),
              std::string(), std::string()});
  }
  db.types.push_back(std::move(maps));
  test::DatabaseTypeContents music =
      MakeType("Music", "", {{"file", true}, {"volume %"}, {"speed %"}, {"start value"}});
  // Its start value: where each pass of the loop begins, behind the opening.
  AddEntry(music, "Harbour Lights", {std::string(kHarbourMusic), 80, 100, kHarbourLoopStartMs});
  db.types.push_back(std::move(music));
  db.types.push_back(SoundList("Background sounds"));
  // The title's choice plays these through the system's choice sounds.
  test::DatabaseTypeContents effects = SoundList("Sound effects");
  AddEntry(effects, "Cursor", {std::string(kCursorSound), 100, 100, 0});
  AddEntry(effects, "Decide", {std::string(kDecideSound), 100, 100, 0});
  db.types.push_back(std::move(effects));
  for (int t = 4; t <= 6; ++t) db.types.push_back(FileList("Reserved " + std::to_string(t), {""}));

  test::DatabaseTypeContents locations =
      MakeType("Locations", "Where the game starts and where doors lead.", {{"map"}, {"x"}, {"y"}});
  AddEntry(locations, "Start: the quay", {0, 9, 8});
  AddEntry(locations, "Forest edge", {1, 2, 10});
  AddEntry(locations, "Lighthouse door", {2, 12, 10});
  db.types.push_back(std::move(locations));

  db.types.push_back(
      FileList("Character graphics", {std::string(kHeroSheet), std::string(kVillagerSheet),
                                      std::string(kCatSheet), std::string(kSailorSheet)}));
  db.types.push_back(FileList("Shadow graphics", {""}));

  test::DatabaseTypeContents windows =
      MakeType("Window images", "Message cursor, choice frame, choice cursor.",
               {{"file", true}, {"cursor frames"}});
  AddEntry(windows, "Message cursor", {std::string(kPageCursorImage), kPageCursorFrames});
  AddEntry(windows, "Choice frame", {std::string(kWindowSkin), 1});
  AddEntry(windows, "Choice cursor", {std::string(kCursorImage), 1});
  db.types.push_back(std::move(windows));

  db.types.push_back(FileList("Transition rules", {"", std::string(kIrisRule)}));

  test::DatabaseTypeContents colours = MakeType("Text colours", "", {{"red"}, {"green"}, {"blue"}});
  AddEntry(colours, "White", {255, 255, 255});
  AddEntry(colours, "Lamp yellow", {255, 220, 90});
  AddEntry(colours, "Sea blue", {90, 160, 255});
  AddEntry(colours, "Warning red", {255, 90, 90});
  // Entries 10 to 12 colour the name-entry box: its text, its cursor, the
  // text being composed.
  for (int spare = 4; spare < 10; ++spare) AddEntry(colours, "", {255, 255, 255});
  AddEntry(colours, "Entry text", {255, 255, 255});
  AddEntry(colours, "Entry cursor", {255, 220, 90});
  AddEntry(colours, "Entry composition", {90, 160, 255});
  db.types.push_back(std::move(colours));

  // The mist drifts west; the night over the bay moves half as far as the
  // quay scrolls, so it seems far away. The quay is two screens wide, so
  // half its width is one image: the view goes round the loop seamlessly.
  test::DatabaseTypeContents views = MakeType(
      "Distant views", "", {{"file", true}, {"x speed"}, {"y speed"}, {"parallax divisor"}});
  AddEntry(views, "none", {std::string(), 0, 0, 0});
  AddEntry(views, "Sea mist", {std::string(kMistFog), -3, 0, 2});
  AddEntry(views, "Night over the bay", {std::string(kNightPanorama), 0, 0, 2});
  db.types.push_back(std::move(views));

  // The data count of each type is the size of its variable group.
  for (int group = 0; group < 10; ++group) {
    test::DatabaseTypeContents sizes =
        MakeType(group == 0 ? "Variables" : "Spare variables " + std::to_string(group), "",
                 {{"initial value"}});
    const int count = group == 0 ? 100 : 10;
    for (int v = 0; v < count; ++v) AddEntry(sizes, "", {0});
    db.types.push_back(std::move(sizes));
  }
  return db;
}

test::DatabaseContents UserDatabase() {
  test::DatabaseContents db;
  test::DatabaseTypeContents heroes = MakeType("Heroes", "Who can walk in the party.",
                                               {{"name", true}, {"graphic"}, {"steps walked"}});
  AddEntry(heroes, "Mira", {std::string("Mira"), 0, 0});
  AddEntry(heroes, "Tomo the cat", {std::string("Tomo"), 2, 0});
  db.types.push_back(std::move(heroes));

  test::DatabaseTypeContents items =
      MakeType("Items", "", {{"name", true}, {"price"}, {"description", true}});
  AddEntry(items, "Lamp oil", {std::string("Lamp oil"), 12, std::string("Keeps a lamp burning.")});
  AddEntry(items, "Fish", {std::string("Fish"), 3, std::string("A cat's favourite.")});
  AddEntry(items, "Brass key",
           {std::string("Brass key"), 0, std::string("Opens the lighthouse door.")});
  AddEntry(items, "Paper lantern",
           {std::string("Paper lantern"), 8, std::string("Lights the festival night.")});
  db.types.push_back(std::move(items));
  return db;
}

test::DatabaseContents VariableDatabase() {
  test::DatabaseContents db;
  test::DatabaseTypeContents log = MakeType("Harbour log", "What the player has done so far.",
                                            {{"done"}, {"times"}, {"note", true}});
  AddEntry(log, "Lamp lit", {0, 0, std::string("The lighthouse lamp is dark.")});
  AddEntry(log, "Cat found", {0, 0, std::string("Tomo is lost in the forest.")});
  db.types.push_back(std::move(log));
  return db;
}

}  // namespace

std::vector<DemoDatabase> DemoDatabases() {
  return {{"BasicData/SysDataBase", SystemDatabase()},
          {"BasicData/DataBase", UserDatabase()},
          {"BasicData/CDataBase", VariableDatabase()}};
}

}  // namespace zark::demo
