// Least mask screen until masks are built: never masks.
#include "platform/mask_screen.h"

int SetUpMaskScreen() { return 0; }
void ReleaseMaskScreen() {}
int EnableMaskScreen(int) { return 0; }
const std::uint8_t* MaskRowForDrawing(int) { return nullptr; }
