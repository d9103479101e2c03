// The title build (the game built afresh, behind the loading screen), the
// outer scene loop, and the title restart that scene 0 asks for.
#pragma once

class GameScene;

// The first entry, a title build and the scene loop, with a title restart
// and a new build whenever the frame loop returns with scene 0. Returns when
// the loop ends: scene -1, a closed window, or any scene number other than
// 1 and 0, which ends the game in the same orderly way as -1. Ends the
// program itself when the common events cannot be read.
void RunTitleAndScenes(GameScene& scene);
