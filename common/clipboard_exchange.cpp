/*
 * Moves text between the game and the desktop clipboard. Writes go through SetClipboardText once
 * the settings allow them. Event reads pass the consent gate and are then compared with the
 * start-up text. The consent state and gGameClipboardText last for the whole run, until
 * ResetClipboardExchange puts both back to their starting values.
 */
#include "common/clipboard_exchange.h"

#include "catalogue/message_catalogue.h"
#include "common/game_setup.h"
#include "common/settings_file.h"
#include "common/text_encoding.h"
#include "platform/window/clipboard.h"
#include "platform/window/message_box.h"

std::string gGameClipboardText;

namespace {

struct Consent {
  bool ask = true;
  bool denied = false;
};

Consent gConsent;

bool AllowedToReadClipboard() {
  if (gTestPlay != 0) return true;
  if (gConsent.ask) {
    // ask is cleared before the box is shown, so the question comes only once. Any answer other
    // than No counts as consent.
    gConsent.ask = false;
    const int answer = ShowMessageBox(
        TranslateTextWide(
            u"ゲーム側がクリップボード情報を要求しています。\r\n\r\nクリップボード情報を"
            u"送信しても問題ありませんか？\r\n「いいえ」にするとこのプレイ中はクリップ"
            u"ボード情報を渡しません。"),
        TranslateTextWide(u"確認"), MessageBoxButtons::kYesNo, kMessageBoxOwnedByMainWindow);
    if (answer == kMessageBoxIdNo) gConsent.denied = true;
  }
  return !gConsent.denied;
}

}  // namespace

bool SetClipboardText(std::string_view utf8) {
  if (utf8.empty()) return false;
  return PutClipboardUnicodeText(Utf8ToWide(utf8));
}

std::u16string GetClipboardText() { return GetClipboardUnicodeText(); }

void CopyMessageTextToClipboard(std::string_view plainText) {
  if (gMainTextToClipboard >= 1 && gClipboardUse >= 1) (void)SetClipboardText(plainText);
}

void WriteClipboardFromEvents(std::string_view utf8) {
  gGameClipboardText.assign(utf8);
  if (gClipboardUse >= 1) (void)SetClipboardText(utf8);
}

std::string ReadClipboardForEvents() {
  if (gClipboardUse <= 0) return gGameClipboardText;
  if (!AllowedToReadClipboard()) return std::string(kClipboardAccessDenied);
  std::string text = WideToUtf8(GetClipboardText());
  // The start-up text masks the clipboard only while the game has written nothing. Once a read
  // gets past this check, gStartClipboardText is cleared, so from then on only an empty clipboard
  // can equal it.
  if (text == gStartClipboardText && gGameClipboardText.empty()) {
    return std::string(kClipboardAtStart);
  }
  gStartClipboardText.clear();
  return text;
}

void ResetClipboardExchange() {
  gConsent = Consent{};
  gGameClipboardText.clear();
}
