// The interpreter's real reach into the current map (its events, the
// player and followers, forced routes) and what the map events need of the
// interpreter and the variables, installed at start-up.
#pragma once

#include "data/event_page.h"
#include "interpreter/world_access.h"

// The entries over gMapState and gPlayer.
WorldAccess MapWorldAccess();
// Installs the map events' services (page conditions, the parallel page's
// interpreter, variables for routes).
void InstallMapEventServices();
