// Least map and player until the map and characters are built.
#include "world/map_state.h"

MapState gMapState;
Game_Player gPlayer;
