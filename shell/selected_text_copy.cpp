#include "shell/selected_text_copy.h"

#include "shell/common/app_state.h"
#include "shell/common/clipboard_exchange.h"
#include "shell/common/coded_text.h"
#include "shell/common/settings_file.h"

void CopySelectedTextToClipboard() {
  if (gSelectedTextToClipboard < 1 || gClipboardUse < 1) return;
  const int index = gAppState.lastChoiceIndex;
  if (index >= 0 && index < static_cast<int>(gAppState.lastChoiceTexts.size())) {
    const std::string& choice = gAppState.lastChoiceTexts[static_cast<std::size_t>(index)];
    (void)SetClipboardText(StripTextCodes(StripTextCodes(choice)));
    return;
  }
  // The pictures hold no string picture yet, so nothing lies under the
  // cursor to copy.
}
