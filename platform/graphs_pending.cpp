// Least graph services until graphs and drawing are built.
#include "platform/graphs_pending.h"

#include "platform/back_screen.h"

namespace {
GraphicsRestoreHandler gRestoreHandler = nullptr;
}  // namespace

int SetDrawTarget(int target) { return target == -2 ? 0 : -1; }

int EraseDrawTarget() {
  BackScreen().Fill(0xFF000000u);
  return 0;
}

int DeleteAllGraphs(int /*unusedFlag*/) { return 0; }
int DeleteAllSoftImages() { return 0; }

void SetGraphicsRestoreHandler(GraphicsRestoreHandler handler) { gRestoreHandler = handler; }
GraphicsRestoreHandler CurrentGraphicsRestoreHandler() { return gRestoreHandler; }
