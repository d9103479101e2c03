// Connects the pictures to the map and the running event (which live in the
// layers above them), and the text compiler's "\pic[" and the set-variable
// command's picture values to the picture list.
#pragma once

void InstallPictureHooks();
