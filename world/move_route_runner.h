// Running a character's move route. Least form until move routes are
// built: a route runs no command.
#pragma once

class Game_Character;

void RunMoveRoute(Game_Character& character);
