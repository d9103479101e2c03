/*
 * Writes the map's state as JSON files at chosen frame numbers for whole-program tests.
 * InstallStateHook reads the output folder and the set of frame numbers from the environment once.
 * NoteFrameUpdated, called after each update phase, then counts frames and writes MapStateJson to
 * state-N.json when the count is in the set. MapStateJson builds the text by hand from the map,
 * the player and followers, the events, the mouse pointer, the main interpreter and the first ten
 * integer variables.
 */
#include "shell/state_hook.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "interpreter/event_interpreter.h"
#include "interpreter/variable_store.h"
#include "platform/window/window.h"
#include "shell/screenshot_hook.h"
#include "world/map_state.h"

namespace {

// Stays empty unless InstallStateHook finds the variable set; NoteFrameUpdated tests it first and
// does nothing while it is empty.
std::string gDirectory;
std::set<long> gFrames;
// The first call raises this to 1, so state-1.json holds the state after the first frame step.
long gUpdatedFrames = 0;

// Builds one "name":value pair, e.g. Field("x", 5) gives "x":5; callers add the braces and commas.
std::string Field(const char* name, long value) {
  return std::string("\"") + name + "\":" + std::to_string(value);
}

}  // namespace

void InstallStateHook() {
  const char* directory = std::getenv("ZARK_STATE_DIR");
  // An unset or empty variable returns before gDirectory is set, so no frame is counted or written
  // later.
  if (directory == nullptr || *directory == '\0') return;
  gDirectory = directory;
  // A folder that is not there yet is made, so that no state goes missing.
  std::error_code ignored;
  std::filesystem::create_directories(gDirectory, ignored);
  gFrames = ParseFrameList(std::getenv("ZARK_STATE_FRAMES"));
}

std::string CharacterJson(const Game_Character& c) {
  return "{" + Field("x", c.x) + "," + Field("y", c.y) + "," + Field("pixelX", c.pixelX) + "," +
         Field("pixelY", c.pixelY) + "," + Field("direction", c.direction) + "," +
         Field("pattern", c.pattern) + "}";
}

std::string MapStateJson() {
  const MapState& map = gMapState;
  std::string json = "{" + Field("mapId", map.mapId) + "," + Field("width", map.Width()) + "," +
                     Field("height", map.Height()) + "," + Field("loopX", map.loopX) + "," +
                     Field("loopY", map.loopY) + "," + Field("scrollX", map.scrollX) + "," +
                     Field("scrollY", map.scrollY) + ",\"player\":" + CharacterJson(gPlayer) +
                     ",\"followers\":[";
  // A comma goes before every element but the first, so an empty list comes out as [].
  for (std::size_t i = 0; i < gPlayer.followers.size(); ++i) {
    if (i != 0) json += ",";
    json += CharacterJson(gPlayer.followers[i]);
  }
  json += "],\"events\":[";
  for (std::size_t i = 0; i < map.events.size(); ++i) {
    const Game_Event& event = map.events[i];
    if (i != 0) json += ",";
    json += "{" + Field("id", event.characterId) + "," + Field("x", event.x) + "," +
            Field("y", event.y) + "," + Field("direction", event.direction) + "," +
            Field("selectedPage", event.selectedPage) + "," +
            Field("triggerKind", event.triggerKind) + "," +
            Field("startRequested", event.startRequested) + "," + Field("erased", event.erased) +
            "}";
  }
  // The event id is only reported while the interpreter runs; otherwise -1 is written.
  const bool running = IsInterpreterRunning(gMainInterpreter);
  json += "]," + Field("cursorShown", IsMouseCursorShown() ? 1 : 0) + ",\"interpreter\":{" +
          Field("running", running ? 1 : 0) + "," +
          Field("mapEventId", running ? gMainInterpreter.mapEventId : -1) + "},\"variables\":[";
  // The first ten integer variables, in id order from kIntegerVariableFirst.
  for (std::int32_t n = 0; n < 10; ++n) {
    if (n != 0) json += ",";
    // A cell the game does not have reads 0 without a report.
    const std::int32_t* cell = VariableCellPointer(gVariableStore, kIntegerVariableFirst + n, -1);
    json += std::to_string(cell != nullptr ? *cell : 0);
  }
  return json + "]}\n";
}

void NoteFrameUpdated() {
  if (gDirectory.empty()) return;
  ++gUpdatedFrames;
  // Frames that are not listed are still counted, so N stays the frame's number over the whole
  // run.
  if (!gFrames.contains(gUpdatedFrames)) return;
  // Binary mode writes the final \n unchanged on every platform.
  std::ofstream out(gDirectory + "/state-" + std::to_string(gUpdatedFrames) + ".json",
                    std::ios::binary);
  out << MapStateJson();
}
