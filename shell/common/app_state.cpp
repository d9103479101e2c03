// Least application state until the application state is built.
#include "shell/common/app_state.h"

AppState gAppState;
int& gSceneNumber = gAppState.sceneNumber;
std::uint8_t& gStopInterpreters = gAppState.stopInterpreters;
std::uint8_t& gHaltInterpreters = gAppState.haltInterpreters;
int& gExtraFrameWait = gAppState.extraFrameWait;
int& gCommandStepCount = gAppState.commandStepCount;
int& gTitleInfoMode = gAppState.titleInfoMode;
std::string& gLastErrorText = gAppState.lastErrorText;
