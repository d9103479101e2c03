#include "world/move_route_runner.h"

void RunMoveRoute(Game_Character& /*character*/) {}
