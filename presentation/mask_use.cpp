/*
 * Turns the platform's screen mask on for any nonzero use, off for zero.
 */
#include "presentation/mask_use.h"

#include "platform/mask_screen.h"

void SetMaskUse(int use) { (void)EnableMaskScreen(use != 0 ? 1 : 0); }
