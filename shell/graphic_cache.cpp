#include "shell/graphic_cache.h"

#include "pictures/picture_file_cache.h"
#include "platform/plain_files.h"
#include "presentation/font_cache.h"
#include "presentation/mask_layer.h"
#include "presentation/message_windows.h"
#include "shell/common/app_state.h"
#include "shell/common/game_setup.h"
#include "shell/common/graphic_cache.h"
#include "shell/common/text_encoding.h"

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
  // The mask is rebuilt with the pictures that draw through it.
  ReplayMaskOperations();
  gAppState.CreateTransitionScreens();
  gAppState.LoadTransitionRule(kReloadRuleKind, 0, 0);
  gAppState.tilesetReload = 1;
}

}  // namespace

void ReloadAllGraphics() { RebuildGraphics(1); }

void RestoreGraphicsCallback() { RebuildGraphics(0); }

void ReleaseCachedGraphics(std::string_view pathOrTag) { ReleasePictureFilesNamed(pathOrTag); }
