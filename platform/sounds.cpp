// Least sound handles until sound output is built.
#include "platform/sounds.h"

int DeleteAllSounds(int /*unusedFlag*/) { return 0; }
