/*
 * Keeps Unicode text on the SDL clipboard, converting through UTF-8, or in gInProcessText when
 * UsesDesktopClipboard is false. The check runs on every call, so text put in-process before
 * start-up is not seen once the desktop clipboard serves.
 */
#include "platform/window/clipboard.h"

#include <SDL.h>

#include "platform/system/platform.h"
#include "platform/text/utf.h"
#include "platform/window/sdl_video.h"

namespace {

std::u16string gInProcessText;

bool UsesDesktopClipboard() { return IsPlatformInitialized() && !IsHeadlessVideo(); }

}  // namespace

bool PutClipboardUnicodeText(std::u16string_view text) {
  text = text.substr(0, text.find(u'\0'));
  if (text.empty()) return false;
  if (!UsesDesktopClipboard()) {
    gInProcessText.assign(text);
    return true;
  }
  return SDL_SetClipboardText(Utf16ToUtf8(text).c_str()) == 0;
}

std::u16string GetClipboardUnicodeText() {
  if (!UsesDesktopClipboard()) return gInProcessText;
  // SDL allocates this copy, so it is freed with SDL_free after conversion.
  char* text = SDL_GetClipboardText();
  if (text == nullptr) return {};
  std::u16string wide = Utf8ToUtf16(text);
  SDL_free(text);
  return wide;
}

bool HasClipboardUnicodeText() {
  if (!UsesDesktopClipboard()) return !gInProcessText.empty();
  return SDL_HasClipboardText() == SDL_TRUE;
}
