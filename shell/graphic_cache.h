// The images loaded by file name. Least form until graphic loading is built:
// nothing is cached.
#pragma once

// Releases every cached image.
void ReleaseAllGraphics();
// Rebuilds the graphics after the graphics device was reset.
void RestoreGraphicsCallback();
