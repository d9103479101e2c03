// Internal to the input poll: the step that derives the pressed bytes, the
// held-frame counts, the direction pairs, the newest of four and the key
// repeats from the directions and buttons of this poll.
#pragma once

#include "common/input_state.h"

void DeriveButtonsAndDirections(InputState& input);
