/*
 * Copies a move route and rewrites each argument with OperandValue while the interpreter's
 * mapEventId is lent to the named character, so relative ids rebase on that character; argument 0
 * of the set and add variable codes stays as written.
 */
#include "interpreter/move_route_binding.h"

#include "interpreter/event_interpreter.h"
#include "world/game_character.h"

namespace {

constexpr std::uint8_t kSetVariableCode = 28;
constexpr std::uint8_t kAddVariableCode = 55;

}  // namespace

MoveRoute SetCharacterMoveRoute(EventInterpreter& in, std::int32_t operand, const MoveRoute& route,
                                Game_Character*& character) {
  character = ResolveCharacterOperand(in, operand);
  MoveRoute bound = route;
  if (character == nullptr) return bound;
  // Restored below, so later commands still run as the calling event.
  const std::int32_t kept = in.mapEventId;
  in.mapEventId = character->characterId;
  for (MoveCommand& command : bound.commands) {
    const bool keepsTarget = command.code == kSetVariableCode || command.code == kAddVariableCode;
    for (std::size_t i = keepsTarget ? 1 : 0; i < command.arguments.size(); ++i) {
      command.arguments[i] = OperandValue(in, command.arguments[i]);
    }
  }
  in.mapEventId = kept;
  return bound;
}
