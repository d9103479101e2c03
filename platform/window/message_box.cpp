/*
 * Shows a modal message box through SDL, or answers it without one. Both texts go to UTF-8 first;
 * a headless run or a box that SDL cannot show prints "[caption] text" to standard error and takes
 * its answer from the ZARK_MESSAGE_BOX_ANSWER variable or the default button. Otherwise the
 * buttons become SDL button data with Return and Escape defaults, and a box closed without a
 * button is mapped to its closing answer.
 */
#include "platform/window/message_box.h"

#include <SDL.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/text/utf.h"
#include "platform/window/sdl_video.h"
#include "platform/window/window_internal.h"

namespace {

// UTF-8 for display: cut at a zero character, as the window system would,
// and CR LF turned into LF.
std::string DisplayText(std::u16string_view text) {
  // find gives npos when there is no zero character, and substr(0, npos) then keeps the whole
  // text.
  const std::string utf8 = Utf16ToUtf8(text.substr(0, text.find(u'\0')));
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // Only a CR directly followed by LF is dropped, so "a\r\nb" becomes "a\nb" while a lone CR
    // stays.
    if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') continue;
    out.push_back(utf8[i]);
  }
  return out;
}

int DefaultAnswer(MessageBoxButtons buttons) {
  return buttons == MessageBoxButtons::kYesNo ? kMessageBoxIdNo : kMessageBoxIdOk;
}

int ClosedAnswer(MessageBoxButtons buttons) {
  switch (buttons) {
    case MessageBoxButtons::kOkCancel:
      return kMessageBoxIdCancel;
    case MessageBoxButtons::kYesNo:
      return kMessageBoxIdNo;
    // Reached only by kOk, whose single button is the only answer a closed box can give.
    default:
      return kMessageBoxIdOk;
  }
}

bool HasButton(MessageBoxButtons buttons, int id) {
  switch (buttons) {
    case MessageBoxButtons::kOk:
      return id == kMessageBoxIdOk;
    case MessageBoxButtons::kOkCancel:
      return id == kMessageBoxIdOk || id == kMessageBoxIdCancel;
    case MessageBoxButtons::kYesNo:
      return id == kMessageBoxIdYes || id == kMessageBoxIdNo;
  }
  // An id of 0, which no button has, comes back false, so an unknown answer word falls back to the
  // default.
  return false;
}

int HeadlessAnswer(MessageBoxButtons buttons) {
  // Matched case-insensitively; a word naming a button the box lacks is ignored.
  const char* wanted = std::getenv("ZARK_MESSAGE_BOX_ANSWER");
  if (wanted != nullptr) {
    int id = 0;
    if (strcasecmp(wanted, "ok") == 0) id = kMessageBoxIdOk;
    if (strcasecmp(wanted, "cancel") == 0) id = kMessageBoxIdCancel;
    if (strcasecmp(wanted, "yes") == 0) id = kMessageBoxIdYes;
    if (strcasecmp(wanted, "no") == 0) id = kMessageBoxIdNo;
    if (HasButton(buttons, id)) return id;
  }
  return DefaultAnswer(buttons);
}

int AnswerHeadless(const std::string& text, const std::string& caption, MessageBoxButtons buttons) {
  std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
  return HeadlessAnswer(buttons);
}

}  // namespace

int ShowMessageBox(std::u16string_view text, std::u16string_view caption, MessageBoxButtons buttons,
                   unsigned flags) {
  const std::string text8 = DisplayText(text);
  const std::string caption8 = DisplayText(caption);
  if (IsHeadlessVideo()) return AnswerHeadless(text8, caption8, buttons);

  // Two entries cover the largest set, OK + Cancel or Yes + No.
  SDL_MessageBoxButtonData data[2] = {};
  int count = 1;
  switch (buttons) {
    case MessageBoxButtons::kOk:
      // With one button, Return and Escape both answer OK.
      data[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                 kMessageBoxIdOk, "OK"};
      break;
    case MessageBoxButtons::kOkCancel:
      data[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kMessageBoxIdOk, "OK"};
      data[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kMessageBoxIdCancel, "Cancel"};
      count = 2;
      break;
    case MessageBoxButtons::kYesNo:
      data[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kMessageBoxIdYes, "Yes"};
      data[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kMessageBoxIdNo, "No"};
      count = 2;
      break;
  }
  // Only the owner flag is read here; without it, or without a main window, the box has no parent.
  SDL_Window* owner = (flags & kMessageBoxOwnedByMainWindow) != 0 ? MainSdlWindow() : nullptr;
  const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                               owner,
                               caption8.c_str(),
                               text8.c_str(),
                               count,
                               data,
                               nullptr};
  int answer = -1;
  // No display to show it on: answer as a headless run does.
  if (SDL_ShowMessageBox(&box, &answer) != 0) return AnswerHeadless(text8, caption8, buttons);
  // A negative id means the box was closed without a button.
  return answer < 0 ? ClosedAnswer(buttons) : answer;
}
