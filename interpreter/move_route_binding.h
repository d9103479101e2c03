// Binding a move route to the character the move-route command names: its
// arguments are resolved once, as that character's event would read them.
#pragma once

#include <cstdint>

#include "data/move_route.h"

struct EventInterpreter;
class Game_Character;

// The route with every argument replaced by its operand value, read while the
// interpreter stands for the character `operand` names (argument 0 of the
// variable codes stays a variable id). `character` receives that character,
// null when the operand names none; the route is then returned unbound.
MoveRoute SetCharacterMoveRoute(EventInterpreter& interpreter, std::int32_t operand,
                                const MoveRoute& route, Game_Character*& character);
