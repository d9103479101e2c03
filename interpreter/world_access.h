// What the interpreter and the variables reach of the map and its characters,
// as replaceable entries: the ones over the current map (map_world_access.h)
// are in force from the start; tests install their own.
#pragma once

#include <string>
#include <vector>

struct EventCommand;
struct MoveRoute;
class Game_Character;

struct WorldAccess {
  // The map event with that id on the current map; null when none.
  Game_Character* (*findMapEvent)(int eventId);
  // Party member m: 0 the player, 1 to the number of followers follower
  // m - 1; null beyond.
  Game_Character* (*partyMember)(int member);
  // Whether the character's forced move route is running.
  bool (*forcedRouteRunning)(const Game_Character& character);
  // Whether the player, any follower or any map event runs a forced route.
  bool (*anyForcedRouteRunning)();
  // Clears the forced-route flag of the player, every follower and event.
  void (*clearForcedRoutes)();
  bool (*isScrolling)();
  // The map events select their pages again (the map's refresh request).
  void (*refreshEvents)();
  // The first map event whose start is requested and that is not being
  // erased: clears its request and turns it to the player unless it is an
  // auto-run event, copies its active page's commands and gives its id.
  // false when none.
  bool (*takeRequestedEvent)(int& eventId, std::vector<EventCommand>& commands);
  // The map event turns back to where it faced before it turned to talk.
  void (*restoreTalkDirection)(int eventId);
  // A map event re-selects its page (before its shadow or direction is set).
  void (*refreshCharacter)(Game_Character& character);
  void (*slideByPixels)(Game_Character& character, int dx, int dy);
  // The player's (member 0) or follower m - 1's shadow-number setting.
  void (*setPartyShadowSetting)(int member, int value);
  // The command list of a map event's page, for its parallel interpreter;
  // null when the event or page is not there.
  const std::vector<EventCommand>* (*mapEventCommands)(int eventId, int page);
  // The number of pages of the map event with that id; -1 when none.
  int (*mapEventPageCount)(int eventId);
  // The command list of the event's active page; null when it has none
  // (erased, or no page's conditions hold).
  const std::vector<EventCommand>* (*activeCommands)(int eventId);
  // Marks the map event to start its active page when the main interpreter
  // is idle.
  void (*requestStart)(int eventId);
  // A map event starts fading out of the map (temporarily erased) over
  // `frames` frames.
  void (*startEraseFade)(Game_Character& event, int frames);
  // Gives the character `route` as its forced route and runs its first step;
  // `resolveOperands` says the command read the route's operands in the
  // character's context first.
  void (*setForcedMoveRoute)(Game_Character& character, const MoveRoute& route,
                             bool resolveOperands);
};

// The entries in force.
extern WorldAccess gWorldAccess;

// The platform's key input that a string-input command opens.
struct TextEntryAccess {
  // 0 typing, 1 confirmed, 2 cancelled.
  int (*state)(int handle);
  std::string (*text)(int handle);
  void (*destroy)(int handle);
};

// The entries in force; PlatformTextEntryAccess() (text_input_box.h) from
// the start.
extern TextEntryAccess gTextEntryAccess;
