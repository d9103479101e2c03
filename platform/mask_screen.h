// The one screen-sized mask. While masked drawing is on, every draw into the
// back screen passes through it.
#pragma once

#include <cstdint>

// Creates (or re-creates, cleared) the mask screen at the back screen's size.
int SetUpMaskScreen();
void ReleaseMaskScreen();
// 1: following draws into the back screen are masked; 0: they are not.
int EnableMaskScreen(int flag);

// For the compositor: row `y` of the mask as pass coverage (255 lets drawing
// through fully, 0 blocks it) when masked drawing is on and a mask screen
// exists; nullptr when drawing is not masked.
const std::uint8_t* MaskRowForDrawing(int y);
