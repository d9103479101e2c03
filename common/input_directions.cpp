// What the poll derives from this frame's directions and buttons, whether
// they came from the devices or from a replay.
#include <algorithm>
#include <array>
#include <cstdint>

#include "common/game_setup.h"
#include "common/input_poll_internal.h"
#include "common/input_settings.h"

namespace {

// Indexes into held, before, four, kFallbacks and kKeypadValues; the loops below visit the
// directions in this order: up, down, left, right.
enum Direction : int { kUp = 0, kDown = 1, kLeft = 2, kRight = 3 };
// Keypad digits for up, down, left and right, the same numbers that Dir8, vertical and horizontal
// use.
constexpr std::array<int, 4> kKeypadValues = {8, 2, 4, 6};
// When the direction that counted is let go and no other one was pressed
// since, the first held one of these takes over.
constexpr std::array<std::array<int, 3>, 4> kFallbacks = {{
    {kDown, kLeft, kRight},
    {kUp, kLeft, kRight},
    {kRight, kUp, kDown},
    {kLeft, kUp, kDown},
}};

// 1 only on the frame a button goes from released to held; on a second held frame in a row it
// gives 0.
std::uint8_t Newly(std::uint8_t now, std::uint8_t before) {
  return now != 0 && before == 0 ? 1 : 0;
}

// A newly held direction of the pair wins; when the winner is let go, the
// other one counts again if it is still held.
void UpdatePair(std::uint8_t& first_counts, std::uint8_t& second_counts, std::uint8_t first,
                std::uint8_t second, std::uint8_t first_before, std::uint8_t second_before) {
  // The four checks run in this order, so when both directions of the pair are newly held in the
  // same frame, the second one (down or right) ends up counting.
  if (first != 0 && first_before == 0) {
    first_counts = 1;
    second_counts = 0;
  }
  if (first == 0 && first_before != 0) {
    first_counts = 0;
    if (second != 0) second_counts = 1;
  }
  if (second != 0 && second_before == 0) {
    second_counts = 1;
    first_counts = 0;
  }
  if (second == 0 && second_before != 0) {
    second_counts = 0;
    if (first != 0) first_counts = 1;
  }
}

// Up and down are checked before left and right: up with left gives 7, down with right gives 3, a
// lone direction gives its keypad digit, and nothing held gives 0.
int Dir8(const InputState& input) {
  if (input.pairUp != 0) return input.pairLeft != 0 ? 7 : (input.pairRight != 0 ? 9 : 8);
  if (input.pairDown != 0) return input.pairLeft != 0 ? 1 : (input.pairRight != 0 ? 3 : 2);
  if (input.pairLeft != 0) return 4;
  if (input.pairRight != 0) return 6;
  return 0;
}

// Repeats when the count reaches the delay, then every interval.
bool Repeats(int count, int delay, int interval) {
  // With delay 20 and interval 5 this is true at counts 20, 25, 30 and so on; below the delay it
  // is never true.
  return count == delay || (count > delay && (count - delay) % interval == 0);
}

}  // namespace

void DeriveButtonsAndDirections(InputState& input) {
  InputPollMemory& previous = input.previous;

  // Edges compare with previous, which is only overwritten at the end of this function, so every
  // flag here sees last frame's state.
  input.decidePressed = Newly(input.decide, previous.decide);
  input.cancelPressed = Newly(input.cancel, previous.cancel);
  input.subPressed = Newly(input.sub, previous.sub);
  input.button11Pressed = Newly(input.button11, previous.button11);
  // 1 on the first held frame, then counting up; 0 as soon as the button is released.
  input.decideHeldFrames = input.decide != 0 ? input.decideHeldFrames + 1 : 0;
  input.cancelHeldFrames = input.cancel != 0 ? input.cancelHeldFrames + 1 : 0;

  const std::array<std::uint8_t, 4> held = {input.up, input.down, input.left, input.right};
  const std::array<std::uint8_t, 4> before = {previous.up, previous.down, previous.left,
                                              previous.right};
  UpdatePair(input.pairUp, input.pairDown, held[kUp], held[kDown], before[kUp], before[kDown]);
  UpdatePair(input.pairLeft, input.pairRight, held[kLeft], held[kRight], before[kLeft],
             before[kRight]);
  input.dir8 = Dir8(input);
  const bool dir8_changed = input.dir8 != previous.dir8;
  // 0 on a frame with no direction or a new one; holding the same diagonal for 3 more frames after
  // it appeared gives 1, 2, 3.
  previous.dir8SameCount = (input.dir8 == 0 || dir8_changed) ? 0 : previous.dir8SameCount + 1;

  std::array<std::uint8_t*, 4> four = {&input.fourUp, &input.fourDown, &input.fourLeft,
                                       &input.fourRight};
  // A new press clears every flag and takes the newest slot, so several presses in one frame leave
  // the last one in loop order (right over left over down over up). A release falls back only when
  // no flag remains set.
  for (int d = kUp; d <= kRight; ++d) {
    if (held[d] != 0 && before[d] == 0) {
      for (std::uint8_t* flag : four) *flag = 0;
      *four[d] = 1;
    } else if (held[d] == 0 && before[d] != 0) {
      *four[d] = 0;
      const bool none =
          std::all_of(four.begin(), four.end(), [](std::uint8_t* f) { return *f == 0; });
      if (none) {
        for (int other : kFallbacks[d]) {
          if (held[other] != 0) {
            *four[other] = 1;
            break;
          }
        }
      }
    }
  }
  // The first set flag in up, down, left, right order gives the digit; 0 when none counts.
  input.dir4 = 0;
  for (int d = kUp; d <= kRight; ++d) {
    if (*four[d] != 0) {
      input.dir4 = kKeypadValues[d];
      break;
    }
  }

  input.vertical = input.pairUp != 0 ? 8 : (input.pairDown != 0 ? 2 : 0);
  input.horizontal = input.pairLeft != 0 ? 4 : (input.pairRight != 0 ? 6 : 0);
  input.upPressed = Newly(held[kUp], before[kUp]);
  input.downPressed = Newly(held[kDown], before[kDown]);
  input.leftPressed = Newly(held[kLeft], before[kLeft]);
  input.rightPressed = Newly(held[kRight], before[kRight]);
  const std::array<std::uint8_t, 4> pressed = {input.upPressed, input.downPressed,
                                               input.leftPressed, input.rightPressed};
  input.dirPressed = 0;
  for (int d = kUp; d <= kRight; ++d) {
    if (pressed[d] != 0) input.dirPressed = kKeypadValues[d];  // the last one wins
  }
  input.dir8Changed = dir8_changed ? input.dir8 : 0;
  // Nonzero only when the direction that counts in the pair was itself newly pressed: up and down
  // pressed together give 2, because down counts, and the up press is dropped.
  input.verticalPressed = (input.vertical == 8 && input.upPressed != 0) ||
                                  (input.vertical == 2 && input.downPressed != 0)
                              ? input.vertical
                              : 0;
  input.horizontalPressed = (input.horizontal == 4 && input.leftPressed != 0) ||
                                    (input.horizontal == 6 && input.rightPressed != 0)
                                ? input.horizontal
                                : 0;

  // Repeat timing is given at 60 frames per second; a slower game counts
  // fewer, longer frames.
  const InputSettings& settings = LiveInputSettings();
  // A gFramePeriod below 1 is treated as 1. With KeyRepeatFirstWait 24 and a period of 2, delay is
  // 12 frames; a wait shorter than the period still gives 1.
  const int period = std::max(gFramePeriod, 1);
  const int delay = std::max(settings.KeyRepeatFirstWait / period, 1);
  const int interval = std::max(settings.KeyRepeatNextWait / period, 1);
  input.decideRepeat = Repeats(input.decideHeldFrames, delay, interval) ? 1 : 0;
  input.cancelRepeat = Repeats(input.cancelHeldFrames, delay, interval) ? 1 : 0;
  // Direction repeats start as this frame's edges and are replaced by the held values on repeat
  // frames. All four follow dir8SameCount, so holding up and then adding right restarts the timing
  // for all of them.
  input.dir4Repeat = input.dirPressed;
  input.dir8Repeat = input.dir8Changed;
  input.verticalRepeat = input.verticalPressed;
  input.horizontalRepeat = input.horizontalPressed;
  if (Repeats(previous.dir8SameCount, delay, interval)) {
    input.dir4Repeat = input.dir4;
    input.dir8Repeat = input.dir8;
    input.verticalRepeat = input.vertical;
    input.horizontalRepeat = input.horizontal;
  }

  // Saved last, after every edge and count above has used the old values.
  previous.decide = input.decide;
  previous.cancel = input.cancel;
  previous.sub = input.sub;
  previous.button11 = input.button11;
  previous.up = input.up;
  previous.down = input.down;
  previous.left = input.left;
  previous.right = input.right;
  previous.dir8 = input.dir8;
}
