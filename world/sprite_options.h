// Option slots of the basic game information read by the character sprites.
#pragma once

// Non-zero: characters draw their shadow graphics.
inline constexpr int kOptionShadows = 5;
