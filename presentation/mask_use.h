// Whether the next draws go through the screen mask. A forwarder to the
// platform's switch until the mask commands keep their own state.
#pragma once

// 1 masks the following draws, 0 draws them plainly.
void SetMaskUse(int use);
