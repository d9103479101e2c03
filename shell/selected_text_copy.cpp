/*
 * Puts text on the clipboard without its text codes. The last decided choice wins when its index
 * is valid; otherwise the picture list is searched from its end for the first picture that
 * qualifies.
 */
#include "shell/selected_text_copy.h"

#include "common/app_state.h"
#include "common/clipboard_exchange.h"
#include "common/coded_text.h"
#include "common/settings_file.h"
#include "pictures/picture_list.h"
#include "pictures/picture_queries.h"

void CopySelectedTextToClipboard() {
  if (gSelectedTextToClipboard < 1 || gClipboardUse < 1) return;
  const int index = gAppState.lastChoiceIndex;
  // A negative or past-the-end index, as when no choice is recorded, falls through to the
  // pictures.
  if (index >= 0 && index < static_cast<int>(gAppState.lastChoiceTexts.size())) {
    const std::string& choice = gAppState.lastChoiceTexts[static_cast<std::size_t>(index)];
    (void)SetClipboardText(StripTextCodes(StripTextCodes(choice)));
    return;
  }
  // Else the topmost visible string picture under the mouse cursor.
  auto& pictures = gPictureList.pictures;
  // Reverse order makes the last listed picture the first candidate.
  for (auto it = pictures.rbegin(); it != pictures.rend(); ++it) {
    // A picture qualifies only with state 8 at 1 or more, a text picture, and a drawn opacity
    // above 0.
    if (GetPictureState(*it, 8) < 1 || it->isText == 0 || it->drawnOpacity < 1) continue;
    (void)SetClipboardText(StripTextCodes(StripTextCodes(it->textDrawer.sourceText)));
    return;
  }
}
