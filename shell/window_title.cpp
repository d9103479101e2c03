// Least window title until the window title is built.
#include "shell/window_title.h"

#include "data/basic_info.h"
#include "platform/window.h"

void UpdateWindowTitle(int /*step*/) { SetWindowTitle(gBasicInfo.texts[kTextGameTitle]); }
void UpdateTitleInfoLine() {}
