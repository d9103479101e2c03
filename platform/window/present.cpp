/*
 * Shows the back screen in the main window through SDL's window surface and pixman. PresentScreen
 * copies the back screen into a kept frame, and DrawShownFrame composes that frame into the
 * surface, scaled into the box LetterboxRect computes, with black bars around it.
 * RepaintMainWindow draws the kept frame again without touching the back screen, and
 * ForgetPresentedFrame frees it. PlaceBackScreen reports the same box for the current back screen
 * and client size, so the placement math is shared with mouse mapping or other callers.
 */
#include "platform/window/present.h"

#include <SDL.h>
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/drawing/back_screen.h"
#include "platform/window/window_internal.h"

namespace {

// The frame shown last, kept so that a resize or an exposure can show it
// again although the game has drawn over the back screen since.
std::vector<std::uint32_t> gShownPixels;
// Zero while no frame has been presented; ComposeInto then fills the whole surface black.
int gShownWidth = 0;
int gShownHeight = 0;

// The pixman format that has the surface's memory layout; 0 when none does.
pixman_format_code_t PixmanFormatOf(Uint32 sdl_format) {
  switch (sdl_format) {
    case SDL_PIXELFORMAT_RGB888:
      return PIXMAN_x8r8g8b8;
    case SDL_PIXELFORMAT_ARGB8888:
      return PIXMAN_a8r8g8b8;
    case SDL_PIXELFORMAT_BGR888:
      return PIXMAN_x8b8g8r8;
    case SDL_PIXELFORMAT_ABGR8888:
      return PIXMAN_a8b8g8r8;
    case SDL_PIXELFORMAT_RGB565:
      return PIXMAN_r5g6b5;
    default:
      return static_cast<pixman_format_code_t>(0);
  }
}

// Draws the shown frame into `target` (its whole size): black bars, the
// frame scaled into the letterbox.
void ComposeInto(pixman_image_t* target, int width, int height) {
  // With no kept frame the zero sizes give an empty box.
  const SDL_Rect box = LetterboxRect(width, height, gShownWidth, gShownHeight);
  const pixman_color_t black{0, 0, 0, 0xFFFF};
  if (box.w <= 0 || box.h <= 0) {
    // pixman's 16-bit rectangle cannot hold more than 0xFFFF per side, hence the clamp.
    const pixman_rectangle16_t all{0, 0, static_cast<std::uint16_t>(std::min(width, 0xFFFF)),
                                   static_cast<std::uint16_t>(std::min(height, 0xFFFF))};
    pixman_image_fill_rectangles(PIXMAN_OP_SRC, target, &black, 1, &all);
    return;
  }
  // Top, bottom, left and right bars; a side without a bar gets an empty box, which fills nothing.
  const pixman_box32_t bars[4] = {
      {0, 0, width, box.y},
      {0, box.y + box.h, width, height},
      {0, box.y, box.x, box.y + box.h},
      {box.x + box.w, box.y, width, box.y + box.h},
  };
  pixman_image_fill_boxes(PIXMAN_OP_SRC, target, &black, 4, bars);

  // The source ignores alpha: the window shows the colours as they are.
  pixman_image_t* source = pixman_image_create_bits(PIXMAN_x8r8g8b8, gShownWidth, gShownHeight,
                                                    gShownPixels.data(), gShownWidth * 4);
  if (source == nullptr) return;
  if (box.w != gShownWidth || box.h != gShownHeight) {
    pixman_transform_t scale;
    // pixman's transform maps destination to source, so the factor is source over destination: a
    // 640-wide frame in an 800-wide box scales by 0.8.
    pixman_transform_init_scale(&scale,
                                pixman_double_to_fixed(static_cast<double>(gShownWidth) / box.w),
                                pixman_double_to_fixed(static_cast<double>(gShownHeight) / box.h));
    pixman_image_set_transform(source, &scale);
    pixman_image_set_filter(
        source, IsStretchFilterNearest() ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr,
        0);
    // Edge pixels repeat, so that smoothing does not darken the border.
    pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD);
  }
  // Draws the source from its origin into the box at (box.x, box.y), box.w by box.h pixels.
  pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, target, 0, 0, 0, 0, box.x, box.y, box.w,
                           box.h);
  pixman_image_unref(source);
}

int DrawShownFrame() {
  SDL_Window* window = MainSdlWindow();
  if (window == nullptr) return -1;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return -1;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return -1;
  const pixman_format_code_t format = PixmanFormatOf(surface->format->format);
  bool drawn = false;
  // pixman needs a row stride that is a multiple of 4 bytes; an RGB565 surface with an odd width
  // can fail this and take the staging path.
  if (format != 0 && surface->pitch % 4 == 0) {
    pixman_image_t* target =
        pixman_image_create_bits(format, surface->w, surface->h,
                                 static_cast<std::uint32_t*>(surface->pixels), surface->pitch);
    if (target != nullptr) {
      ComposeInto(target, surface->w, surface->h);
      pixman_image_unref(target);
      drawn = true;
    }
  } else {
    // Any other surface layout: compose in ARGB, then let SDL convert.
    std::vector<std::uint32_t> staging(static_cast<std::size_t>(surface->w) * surface->h);
    pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, surface->w, surface->h,
                                                      staging.data(), surface->w * 4);
    if (target != nullptr) {
      ComposeInto(target, surface->w, surface->h);
      pixman_image_unref(target);
      drawn = SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_ARGB8888, staging.data(),
                                surface->w * 4, surface->format->format, surface->pixels,
                                surface->pitch) == 0;
    }
  }
  // The lock must be released before SDL_UpdateWindowSurface copies the surface to the screen.
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (!drawn) return -1;
  return SDL_UpdateWindowSurface(window) == 0 ? 0 : -1;
}

}  // namespace

int PresentScreen() {
  const BackScreenBuffer& screen = BackScreen();
  if (MainSdlWindow() == nullptr || screen.Empty()) return -1;
  // A copy, so that later drawing on the back screen does not change what a repaint shows.
  gShownPixels.assign(screen.Pixels().begin(), screen.Pixels().end());
  gShownWidth = screen.Width();
  gShownHeight = screen.Height();
  return DrawShownFrame();
}

void RepaintMainWindow() {
  if (MainSdlWindow() != nullptr) DrawShownFrame();
}

void ForgetPresentedFrame() {
  // Swapping with an empty vector releases the memory, which clear alone would keep.
  std::vector<std::uint32_t>().swap(gShownPixels);
  gShownWidth = 0;
  gShownHeight = 0;
}

BackScreenPlacement PlaceBackScreen() {
  BackScreenPlacement p;
  SDL_Window* window = MainSdlWindow();
  // Without a window the client size stays 0, and the box comes out all zero.
  if (window != nullptr) SDL_GetWindowSize(window, &p.client_width, &p.client_height);
  p.screen_width = BackScreen().Width();
  p.screen_height = BackScreen().Height();
  p.box = LetterboxRect(p.client_width, p.client_height, p.screen_width, p.screen_height);
  return p;
}

SDL_Rect LetterboxRect(int client_width, int client_height, int screen_width, int screen_height) {
  if (client_width <= 0 || client_height <= 0 || screen_width <= 0 || screen_height <= 0) {
    return {0, 0, 0, 0};
  }
  const std::int64_t cw = client_width;
  const std::int64_t ch = client_height;
  const std::int64_t sw = screen_width;
  const std::int64_t sh = screen_height;
  SDL_Rect box{0, 0, client_width, client_height};
  // Compares the aspects by cross-multiplying in 64 bits, avoiding division and overflow.
  if (cw * sh <= ch * sw) {
    // The client is relatively taller: full width, bars above and below.
    box.h = static_cast<int>(std::max<std::int64_t>(1, (cw * sh * 2 + sw) / (2 * sw)));
    box.y = (client_height - box.h) / 2;
  } else {
    box.w = static_cast<int>(std::max<std::int64_t>(1, (ch * sw * 2 + sh) / (2 * sh)));
    box.x = (client_width - box.w) / 2;
  }
  return box;
}
