// Running move routes: a character's route a few commands per frame (the
// settings run on, a movement or facing ends the frame, a wait stops it), a
// map event's page route as its own movement, and forced routes that stand
// in for the page route until they end.
#pragma once

#include <cstdint>

#include "data/move_route.h"

class Game_Character;
class Game_Event;

// The kind of a route command: how it ends the frame.
enum class MoveCommandKind : std::uint8_t { kMovement, kFacing, kSetting };
MoveCommandKind KindOfMoveCommand(int code);

// Runs the route of any character (forced routes, the player's routes).
void RunMoveRoute(Game_Character& character);
// A map event's page route; its steps test the event-touch start.
void RunEventMoveRoute(Game_Event& event);
// Binds the self ids of a command's arguments to `character`; the refused
// forms are reported and read as 0.
void BindMoveCommand(const Game_Character& character, MoveCommand& command);
