/*
 * Defines the global application record, with references that alias its fields, and the hooks by
 * which higher layers serve it. Services are merged into a file-local table that ResetHandoff,
 * ReleaseMessageWaiter and DeliverChoice consult, so the interpreter must install its hooks before
 * a waiter or choice can be released. The cursor lock is re-applied every frame through Update.
 */
#include "common/app_state.h"

#include <algorithm>
#include <optional>

#include "common/app_state_internal.h"
#include "common/game_setup.h"
#include "common/settings_file.h"
#include "platform/images/graphs.h"
#include "platform/system/system_info.h"
#include "platform/window/window.h"

namespace {

// Data version up to which texts are laid out the old way.
constexpr int kOldTextLayoutDataVersion = 202;

// Starts with every member null; SetAppStateServices only ever fills members in.
AppStateServices gServices;

}  // namespace

AppState gAppState;
int& gSceneNumber = gAppState.sceneNumber;
int& gPendingCommonCall = gAppState.pendingCommonCall;
std::uint8_t& gStopInterpreters = gAppState.stopInterpreters;
int& gTitleInfoMode = gAppState.titleInfoMode;
int& gCommandStepCount = gAppState.commandStepCount;
std::string& gLastErrorText = gAppState.lastErrorText;
EventInterpreter*& gCurrentInterpreter = gAppState.currentInterpreter;
int& gExtraFrameWait = gAppState.extraFrameWait;
std::uint8_t gHaltInterpreters = 0;

void SetAppStateServices(const AppStateServices& services) {
  if (services.dataVersion != nullptr) gServices.dataVersion = services.dataVersion;
  if (services.transitionRuleName != nullptr) {
    gServices.transitionRuleName = services.transitionRuleName;
  }
  if (services.releaseWait != nullptr) gServices.releaseWait = services.releaseWait;
  if (services.writeBranchMarker != nullptr) {
    gServices.writeBranchMarker = services.writeBranchMarker;
  }
}

const AppStateServices& CurrentAppStateServices() { return gServices; }

// ResetHandoff reads gServices.dataVersion, so the static gAppState (built before any service is
// installed) always gets oldTextLayout 0; records built after installation see the real data
// version.
AppState::AppState() : osPlatformId(kOsPlatformId) { ResetHandoff(); }

void AppState::ResetHandoff() {
  pendingMessage.clear();
  messageWaitKind = -1;
  choiceCount = 0;
  choiceCancelKind = 0;
  choiceOption = 0;
  choiceTargetSlot = -1;
  pendingCommonCall = -1;
  windowShown = 0;
  messageWaiter = nullptr;
  choiceTarget = nullptr;
  lastChoiceIndex = -1;
  choicesShown = 0;
  messageState3 = 0;
  choiceCloseRequest = 0;
  // Data version 202 gives oldTextLayout 1 and value -1, while 203 gives 0 and 0.
  const bool oldLayout =
      gServices.dataVersion != nullptr && gServices.dataVersion() <= kOldTextLayoutDataVersion;
  oldTextLayout = oldLayout ? 1 : 0;
  oldTextLayoutValue = oldLayout ? -1 : 0;
  systemValuePair.fill(0);
  mapSoundState.fill(0);
  lastMapDraw.fill(kLastMapDrawNone);
}

void AppState::CreateTransitionScreens() {
  (void)ReleaseLibraryHandle(transitionScreen);
  (void)ReleaseLibraryHandle(frozenScreen);
  pendingCommonCall = -1;
  // The clamp keeps a zero or negative scale from dividing by zero. With width 641 and scale 2,
  // 641 / 2 * 2 gives 640.
  const int scale = std::max(1, gWindowScale);
  const int width = gScreenWidth / scale * scale;
  const int height = gScreenHeight / scale * scale;
  transitionScreen = CreateEmptyGraph(width, height);
  frozenScreen = CreateEmptyGraph(width, height);
}

void AppState::SetMessageWaiter(int kind, EventInterpreter* interpreter) {
  messageWaitKind = kind;
  messageWaiter = interpreter;
}

void AppState::ReleaseMessageWaiter() {
  // The waiter and kind are left as they are; only the interpreter's wait is cleared.
  if (messageWaitKind != 1 || messageWaiter == nullptr) return;
  if (gServices.releaseWait != nullptr) gServices.releaseWait(*messageWaiter);
}

void AppState::SetChoiceTarget(int slot, EventInterpreter* interpreter) {
  choiceTargetSlot = slot;
  choiceTarget = interpreter;
}

void AppState::DeliverChoice(int value) {
  // A negative slot means no choice is awaited, even when a target is set.
  if (choiceTarget == nullptr || choiceTargetSlot < 0) return;
  if (gServices.writeBranchMarker != nullptr) {
    gServices.writeBranchMarker(*choiceTarget, choiceTargetSlot, value);
  }
  if (gServices.releaseWait != nullptr) gServices.releaseWait(*choiceTarget);
}

void AppState::Update() {
  // The floor of -10 stops the count at -10. With 3 frames left and gFramePeriod 2, 1 frame
  // remains.
  transitionRemaining = std::max(-10, transitionRemaining - gFramePeriod);
  transitionDrawRemaining = std::max(-10, transitionRemaining - gFramePeriod);
  // Mode -1 keeps the stored lock setting and only recomputes the rectangle for the window's
  // current position.
  if (IsWindowActive() != 0) ClipCursorToWindow(-1);
}

int gTitleReturnKind = 0;

void ClipCursorToWindow(int mode) {
  AppState& state = gAppState;
  if (mode != -1) state.cursorLockOn = std::clamp(mode, 0, 1);
  if (gWindowMode == 0 || state.cursorLockOn != 1 || state.cursorLockAvailable == 0) {
    ClipCursor(std::nullopt);
    return;
  }
  const ScreenPoint origin = GetClientOrigin();
  // The rectangle follows the window's scale. A 640-wide screen at rate 1.5 spans 960 pixels from
  // the client origin.
  const double rate = GetWindowScale().x;
  ScreenRect rect;
  rect.left = origin.x;
  rect.top = origin.y;
  rect.right = static_cast<int>(origin.x + gScreenWidth * rate);
  rect.bottom = static_cast<int>(origin.y + gScreenHeight * rate);
  ClipCursor(rect);
}
