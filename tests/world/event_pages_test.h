// Map events built from records in memory for the world tests, with the
// services the interpreter would install replaced by small stand-ins: a
// page holds when its first compare value is listed in gHoldingMarks, the
// main interpreter runs while gMainRunning is set, variables live in a map.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "tests/support/event_writer.h"
#include "tests/world/world_fixture.h"

namespace zark::test {

inline std::set<int> gHoldingMarks;
inline bool gMainRunning = false;
inline int gPageRuns = 0;
inline std::map<std::int32_t, std::int32_t> gRouteVariables;

inline MapEventServices StandInEventServices() {
  MapEventServices services;
  services.pageConditionsHold = [](const EventPageCondition& condition, int) {
    return gHoldingMarks.contains(condition.values[0]);
  };
  services.mainInterpreterRunning = [] { return gMainRunning; };
  services.initPageInterpreter = [](EventInterpreter& in) { in.parallelFlag = 1; };
  services.runPageInterpreter = [](Game_Event&) { ++gPageRuns; };
  services.readVariable = [](std::int32_t id) {
    if (id < 1000000) return id;
    const auto it = gRouteVariables.find(id);
    return it == gRouteVariables.end() ? 0 : it->second;
  };
  services.assignVariable = [](std::int32_t id, std::int32_t value) {
    gRouteVariables[id] = value;
  };
  return services;
}

// A page marked `mark` (it holds while the mark is listed), started by
// `trigger`, with a sheet unless `sheet` is empty, and one message command.
inline EventPage MarkedPage(int mark, std::uint8_t trigger, const std::string& sheet = "a.png") {
  EventPage page;
  page.condition.triggerKind = trigger;
  page.condition.values[0] = mark;
  page.graphic.graphicFile = sheet;
  page.route.moveFrequency = 0;
  page.route.options = 0x03;
  page.commands = {MakeCommand(101, {}, {"hello"}), MakeCommand(0)};
  return page;
}

inline MapEvent Record(int id, int tileX, int tileY, std::vector<EventPage> pages) {
  MapEvent record;
  record.id = id;
  record.x = tileX;
  record.y = tileY;
  record.pages = std::move(pages);
  record.pageCount = static_cast<std::int32_t>(record.pages.size());
  return record;
}

class EventWorldTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    gHoldingMarks.clear();
    gMainRunning = false;
    gPageRuns = 0;
    gRouteVariables.clear();
    kept_ = InstalledMapEventServices();
    SetMapEventServices(StandInEventServices());
    MakeMap(20, 20);
  }
  void TearDown() override {
    SetMapEventServices(kept_);
    WorldTest::TearDown();
  }

  // Builds the event into the map's list and returns it.
  static Game_Event& Place(const MapEvent& record) {
    gMapState.events.emplace_back(1, record);
    gMapState.RebuildEventRows();
    return gMapState.events.back();
  }

 private:
  MapEventServices kept_;
};

}  // namespace zark::test
