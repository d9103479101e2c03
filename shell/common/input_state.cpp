// Least input until input polling is built.
#include "shell/common/input_state.h"

InputState gInput;

void PollInput() {}
void DetectJoypad() {}
void ResetInputState() { gInput = InputState{}; }
