// The fixed keys of the player and of test play. Least form until the
// function keys are built: no key does anything.
#pragma once

// Handles the keys pressed in the last poll. Always -1.
int HandleFunctionKeys();
