// Sliding a character by whole pixels inside the half-tile grid, and the
// camera that follows the player's slide.
#include <algorithm>

#include "common/game_setup.h"
#include "common/int_range.h"
#include "presentation/game_system_state.h"
#include "world/game_character.h"
#include "world/map_state.h"

// dx and dy are in pixels, slideX and slideY stay within [0, h) pixels of the current half-tile
// cell, x and y count half tiles, and pixelX and pixelY are in quarter pixels.
void Game_Character::SlideByPixels(int dx, int dy) {
  slideTotalX += dx;
  slideTotalY += dy;
  const int oldPixelX = pixelX;
  const int oldPixelY = pixelY;
  const int oldStepSize = stepSize;
  const int oldX = x;
  const int oldY = y;
  // stepSize is held at 1 while the slide runs and restored before the camera code.
  stepSize = 1;
  // Half a tile in pixels, at least 1, so each crossing shrinks dx and the loops end even for a
  // tile size of 0 or 1.
  const int h = std::max(gTileSize / 2, 1);

  if (dx > 0) {
    slidThisFrame = 1;
    for (;;) {
      // When blocked, the partial slide is undone and the character snaps back to the start of its
      // cell. While it also overlaps the row below (slideY > 0), the right-hand cell must let it
      // pass downward too.
      if (!CanPass(x, y, 6) || (slideY > 0 && !CanPass(x + 1, y, 2))) {
        pixelX -= slideX * 4;
        slideX = 0;
        break;
      }
      // Example with h = 8 and slideX = 3: dx = 4 gives slideX 7. dx = 6 crosses, so x goes up by
      // 1, pixelX by 32 and dx becomes -2. The next pass leaves slideX 1, and pixelX ends 24
      // quarter pixels (6 pixels) further on.
      if (dx + slideX < h) {
        slideX += dx;
        pixelX += dx * 4;
        break;
      }
      ++x;
      slideCrossedCell = 1;
      pixelX += h * 4;
      // An exact half-tile move crosses one cell and leaves the slide as it was.
      if (dx == h) break;
      dx -= h;
    }
  } else if (dx < 0) {
    slidThisFrame = 1;
    while (dx != 0) {
      if (!CanPass(x, y, 4) || (slideY > 0 && !CanPass(x - 1, y, 2))) {
        // Even when blocked, the character can still slide back within its own cell, up to slideX.
        // With slideX 3 and dx = -5, m = -3 and slideX ends at 0.
        const int m = std::max(dx, -slideX);
        pixelX += m * 4;
        slideX += m;
        break;
      }
      // Example with h = 8, slideX 2 and dx = -5: -3 < 0, so x drops by 1 and dx becomes 3. The
      // next pass sets slideX to 5, a net 5 pixels left.
      if (dx + slideX >= 0) {
        slideX += dx;
        pixelX += dx * 4;
        break;
      }
      --x;
      slideCrossedCell = 1;
      pixelX -= h * 4;
      dx += h;
    }
  }

  if (dy > 0) {
    slidThisFrame = 1;
    for (;;) {
      if (!CanPass(x, y, 2) || (slideX > 0 && !CanPass(x, y + 1, 6))) {
        pixelY -= slideY * 4;
        slideY = 0;
        break;
      }
      if (dy + slideY < h) {
        slideY += dy;
        pixelY += dy * 4;
        break;
      }
      ++y;
      slideCrossedCell = 1;
      pixelY += h * 4;
      if (dy == h) break;
      dy -= h;
    }
  } else if (dy < 0) {
    slidThisFrame = 1;
    while (dy != 0) {
      if (!CanPass(x, y, 8) || (slideX > 0 && !CanPass(x, y - 1, 6))) {
        // This mirrors the left case: f is the smaller of slideY and -dy, negated, so the slide
        // back never passes the cell's top.
        const int f = -std::min(slideY, -dy);
        pixelY += f * 4;
        slideY += f;
        break;
      }
      if (dy + slideY >= 0) {
        slideY += dy;
        pixelY += dy * 4;
        break;
      }
      --y;
      slideCrossedCell = 1;
      pixelY -= h * 4;
      dy += h;
    }
  }

  // Every change above is a multiple of 4, so dividing by 4 gives whole pixels exactly.
  const int motionQuarterX = pixelX - oldPixelX;
  const int motionQuarterY = pixelY - oldPixelY;
  motionTotalX += motionQuarterX / 4;
  motionTotalY += motionQuarterY / 4;
  stepSize = oldStepSize;
  // The map is told only when the half-tile cell changed.
  if (x != oldX || y != oldY) gMapState.NoteCharacterMoved(*this);

  // Only the player moves the camera, and not while scrolling is locked.
  if (!isPlayer || gGameSystem.ScrollLocked != 0) return;
  // The player's screen position in pixels relative to the scroll, wrapped on looping maps and
  // then turned back into quarter pixels.
  int sx = pixelX / 4 - gMapState.scrollX / 4;
  int sy = pixelY / 4 - gMapState.scrollY / 4;
  if (gMapState.loopX) sx = WrapIntoSize(sx, gMapState.Width() * gTileSize);
  if (gMapState.loopY) sy = WrapIntoSize(sy, gMapState.Height() * gTileSize);
  sx *= 4;
  sy *= 4;
  const int scale = std::max(gWindowScale, 1);
  // The centre line in quarter pixels is (game width - tile) / 2 + HeroCentreX pixels. Example:
  // width 320, tile 16 and HeroCentreX 0 give 152 pixels, which is 608.
  const int cx = (gScreenWidth / scale + gGameSystem.HeroCentreX * 2 - gTileSize) * 2;
  const int cy = (gScreenHeight / scale + gGameSystem.HeroCentreY * 2 - gTileSize) * 2;
  // The camera scrolls only along the direction of this slide, only once the player is past the
  // centre line, and by the same quarter-pixel amount.
  if (motionQuarterY > 0 && sy > cy) gMapState.ScrollDown(motionQuarterY);
  if (motionQuarterX < 0 && sx < cx) gMapState.ScrollLeft(-motionQuarterX);
  if (motionQuarterX > 0 && sx > cx) gMapState.ScrollRight(motionQuarterX);
  if (motionQuarterY < 0 && sy < cy) gMapState.ScrollUp(-motionQuarterY);
}
