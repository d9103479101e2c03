// How the player is put together: the layers reach the ones above them only
// through service tables, and this fills every one of them.
#pragma once

// Installs every service table, the layers that fill them from the bottom
// up. Start-up calls it first, before anything can run through a table.
// Two hooks of the platform's window join later, at their own step of
// start-up: the main window's message hook once the window stands, and the
// graphics restore handler once the game scene exists.
void WirePlayer();
