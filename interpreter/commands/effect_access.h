// What the effect command reaches of the pictures and the debug text, as
// replaceable entries: the pictures' effect command and the debug text's
// watched picture numbers, in force from the start; tests put in their own.
// Left null, the picture effects do nothing and no picture is watched.
#pragma once

#include <cstdint>
#include <vector>

struct EffectCommandAccess {
  // Effect `effect` with three values over `frames` on every picture
  // numbered from..to.
  void (*pictureEffect)(int from, int to, int effect, int value1, int value2, int value3,
                        int frames) = nullptr;
  // The picture numbers the debug text watches.
  const std::vector<std::int32_t>* (*watchedPictureNumbers)() = nullptr;
};

extern EffectCommandAccess gEffectCommandAccess;
