// A map event on the current map: a character with the event's record, the
// page whose conditions hold, that page's commands and start kind, the
// interpreter of a parallel page and an erase fade.
#pragma once

#include <cstdint>
#include <vector>

#include "data/event_command.h"
#include "data/event_page.h"
#include "data/map_event.h"
#include "interpreter_record/event_interpreter_record.h"
#include "world/game_character.h"

class Game_Event : public Game_Character {
 public:
  Game_Event() = default;
  // Built for map `mapId` from its record: placed on the record's tile (half
  // a tile up or left when the page that holds asks so), then refreshed.
  Game_Event(int mapId, const MapEvent& record);

  // Selects the page whose conditions hold and applies it; non-zero
  // `keepPage` re-applies the look without switching the page copy.
  void Refresh(int keepPage) override;
  void ClearStartRequest() { startRequested = 0; }
  // Asks the triggers to run the event: only with commands and no erase fade.
  int RequestStart();
  void StartEraseFade(int frames);
  // Whether the player may stand on the event.
  bool IsWalkOver() const;
  // The page's extra contact range on axis 0 (x) or 1 (y), in half tiles.
  int GetContactRange(int axis) const;
  // The event-touch test when the event tries to move onto (tx, ty).
  void CheckTouchPlayer(int tx, int ty);

  // Autonomous movement.
  void MoveRandom();
  void MoveTowardPlayer();
  void StepRandomWithTouch();
  void StepTowardPlayerWithTouch();
  void StepForwardWithTouch();
  // The eight steps with the event-touch test toward the player.
  void StepEventDown(bool turnFirst);
  void StepEventLeft(bool turnFirst);
  void StepEventRight(bool turnFirst);
  void StepEventUp(bool turnFirst);
  void StepEventDownLeft(bool turnFirst);
  void StepEventDownRight(bool turnFirst);
  void StepEventUpLeft(bool turnFirst);
  void StepEventUpRight(bool turnFirst);
  // While on, every step of the event tests the event-touch start first.
  void SetTouchSteps(bool on) { touchSteps_ = on ? 1 : 0; }

  std::int32_t eventMapId = -1;
  // Empty, or the one interpreter of a parallel page.
  std::vector<EventInterpreter> pageInterpreters;
  // The page whose conditions hold, and the page whose look was applied.
  std::int32_t selectedPage = -1;
  std::int32_t appliedPage = -1;
  EventPage activePage;
  std::int32_t triggerKind = 0;
  std::uint8_t startRequested = 0;
  MapEvent mapEvent;
  std::vector<EventCommand> commands;
  // Erase fade: frames left, length (-1 none), opacity at its start.
  std::int32_t eraseLeft = -1;
  std::int32_t eraseTotal = -1;
  std::int32_t eraseStartOpacity = 0;

 protected:
  // While set, every step goes through the event-touch test first.
  void BeforeStep(int direction) override;

 private:
  void ApplyPageLook(const EventPage& page);
  void ClearLook();
  // Runs `step` with every step of it touch-tested.
  template <typename Step>
  void WithTouch(Step step);
  std::uint8_t touchSteps_ = 0;
};

// What the map events need of the variables and the interpreter above
// them, installed by the interpreter; a null member does the least (every
// page holds, no interpreter runs, variables read 0).
struct MapEventServices {
  bool (*pageConditionsHold)(const EventPageCondition& condition, int eventId) = nullptr;
  bool (*mainInterpreterRunning)() = nullptr;
  // Sets up the interpreter of a parallel page.
  void (*initPageInterpreter)(EventInterpreter& interpreter) = nullptr;
  // One frame of the event's parallel page, started again once it ended.
  void (*runPageInterpreter)(Game_Event& event) = nullptr;
  std::int32_t (*readVariable)(std::int32_t id) = nullptr;
  void (*assignVariable)(std::int32_t id, std::int32_t value) = nullptr;
};
// Replaces the installed services as a whole.
void SetMapEventServices(const MapEventServices& services);
const MapEventServices& InstalledMapEventServices();
bool MainInterpreterRunning();

// The start test after a page change and every frame: event touch and
// auto-run.
void CheckEventTouchStart(Game_Event& event);
// One frame of a map event.
void UpdateMapEvent(Game_Event& event);
