// Sound handles of the platform. Least form until sound output is built: no
// sound is ever loaded.
#pragma once

// Releases every sound handle. 0.
int DeleteAllSounds(int unusedFlag = 0);
