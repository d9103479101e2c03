// Least graph and draw-target services that start-up, the title build and
// shutdown call, until graphs and drawing are built. No graph is ever made, so
// releasing them all has nothing to do.
#pragma once

// Draws into `target` (-2: the back screen). 0, or -1 for anything else.
int SetDrawTarget(int target);
// Clears the back screen to opaque black. 0.
int EraseDrawTarget();
// Releases every graph handle; the back screen stays. 0.
int DeleteAllGraphs(int unusedFlag = 0);
// Releases every soft image. 0.
int DeleteAllSoftImages();

// Called after the graphics device was lost and restored; kept only.
using GraphicsRestoreHandler = void (*)();
void SetGraphicsRestoreHandler(GraphicsRestoreHandler handler);
GraphicsRestoreHandler CurrentGraphicsRestoreHandler();
