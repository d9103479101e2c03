#include "shell/graphic_cache.h"

#include "common/app_state.h"
#include "common/game_setup.h"
#include "common/graphic_cache.h"
#include "common/text_encoding.h"
#include "pictures/picture_file_cache.h"
#include "platform/files/plain_files.h"
#include "presentation/font_cache.h"
#include "presentation/message_windows.h"

namespace {

constexpr int kReloadRuleKind = -2;

// mode 1 gives every cached image new handles, mode 0 refills the old ones.
void RebuildGraphics(int mode) {
  (void)ChangeCurrentDirectory(Utf8ToWide(gGameFolder));
  if (gChoiceWindow != nullptr) gChoiceWindow->LoadSkin();
  if (gMessageWindow != nullptr) gMessageWindow->LoadSkin();
  (void)ReLoadGraphic(mode);
  LoadIconList();
  ReloadPictureImages(mode);
  gAppState.CreateTransitionScreens();
  gAppState.LoadTransitionRule(kReloadRuleKind, 0, 0);
  gAppState.tilesetReload = 1;
}

}  // namespace

void ReloadAllGraphics() { RebuildGraphics(1); }

void RestoreGraphicsCallback() { RebuildGraphics(0); }

void ReleaseCachedGraphics(std::string_view pathOrTag) {
  ReleasePictureFilesNamed(pathOrTag);
  // A file was written (a screenshot, a download): it may be one that was
  // missing. The screen captures' tags name no file.
  if (!pathOrTag.starts_with('<')) ForgetGraphicFailures();
}
