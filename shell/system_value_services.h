// Hands the system values what they reach above the interpreter: the frame
// skip, the graphics reload, the maximised window and the download.
#pragma once

void InstallSystemValueServices();
