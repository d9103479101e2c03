// Connects the pictures to the map and the running event (which live in the
// layers above them) and the text compiler's "\pic[" to the picture list.
#pragma once

void InstallPictureHooks();
