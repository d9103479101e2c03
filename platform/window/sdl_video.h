// Internal to platform/: when SDL's video subsystem runs. Display queries,
// the clipboard and message boxes are asked for before the platform is
// initialised, so they start the subsystem on demand; shutdown ends it.
#pragma once

// Starts SDL's video and event subsystems when they are not running. False
// when no video driver can start (no display); the failure is remembered
// until QuitSdl so that every query does not try again.
bool EnsureSdlVideo();
bool IsSdlVideoRunning();
// True when the video driver draws nowhere (dummy or offscreen): the one
// that runs, or before start the one SDL_VIDEODRIVER asks for.
bool IsHeadlessVideo();
// Ends every SDL subsystem; safe when none runs.
void QuitSdl();
