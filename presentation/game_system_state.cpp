// The game-system record: defaults, copies and the ownership of its handles.
#include "presentation/game_system_state.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "common/game_setup.h"
#include "common/settings_file.h"
#include "data/basic_info.h"
#include "platform/drawing/mask_screen.h"
#include "platform/images/graphs.h"
#include "platform/images/soft_images.h"
#include "presentation/text_codes.h"

// The constructor runs ResetDefaults, so the live record starts with the defaults that depend on
// the screen size, the settings file and the data version.
GameSystemState gGameSystem;

// Each alias is bound to a field of gGameSystem's own storage. Replacing the record by assignment
// therefore leaves the aliases valid, and they read the new values without being bound again.
int& gFrameSkip = gGameSystem.FrameSkip;
int& gFrameCounter = gGameSystem.FrameCounter;
int& gPlaySeconds = gGameSystem.PlaySeconds;
int& gMeasuredFps = gGameSystem.MeasuredFps;
int& gSaveSlot = gGameSystem.SaveSlot;
std::uint8_t& gScreenLive = gGameSystem.ScreenLive;
std::uint8_t& gMoveDuringEvents = gGameSystem.MoveDuringEvents;

namespace {

// Choice-window margins apply from this data version on.
constexpr int kChoiceMarginVersion = 230;
constexpr int kChoiceMargin = 14;
constexpr int kNoChoiceMargin = -999;
constexpr int kFontSlots = 5;
constexpr float kDrawRates[] = {1.0f, 0.5f, 0.25f};

// The platform handles a record owns, gathered so that copies and assignments can clear or keep
// them as one unit.
struct Handles {
  int workScreen;
  std::array<int, 2> softImages;
  std::array<int, 2> graphs;
};

Handles HandlesOf(const GameSystemFields& fields) {
  return {fields.WorkScreen, fields.CaptureSoftImage, fields.CaptureGraph};
}

void SetHandles(GameSystemFields& fields, const Handles& handles) {
  fields.WorkScreen = handles.workScreen;
  fields.CaptureSoftImage = handles.softImages;
  fields.CaptureGraph = handles.graphs;
}

// -1 marks every slot as empty, and both the destructor and ReleaseOwnHandles skip -1.
constexpr Handles kNoHandles = {-1, {-1, -1}, {-1, -1}};

}  // namespace

GameSystemState::GameSystemState() { ResetDefaults(); }

// Copying the base also copies the other record's handle numbers, so they are set to -1 at once.
// Two records must never both own one graph or soft image.
GameSystemState::GameSystemState(const GameSystemState& other) : GameSystemFields(other) {
  SetHandles(*this, kNoHandles);
}

GameSystemState& GameSystemState::operator=(const GameSystemState& other) {
  if (this == &other) return *this;
  // The target's handles are saved before the base copy overwrites them and are put back
  // afterwards. The target keeps what it created, and the source keeps its own.
  const Handles own = HandlesOf(*this);
  GameSystemFields::operator=(other);
  SetHandles(*this, own);
  return *this;
}

GameSystemState::GameSystemState(GameSystemState&& other) noexcept
    : GameSystemFields(std::move(other)) {
  // The source's slots are cleared so that its destructor does not release the soft images this
  // record now owns.
  SetHandles(other, kNoHandles);
}

GameSystemState& GameSystemState::operator=(GameSystemState&& other) noexcept {
  if (this == &other) return *this;
  // The target's own handles are released first, because the move overwrites them and they could
  // not be released afterwards.
  ReleaseOwnHandles();
  GameSystemFields::operator=(std::move(other));
  SetHandles(other, kNoHandles);
  return *this;
}

GameSystemState::~GameSystemState() {
  // Only the soft images are released here. The graphs and the work screen are left to
  // ReleaseOwnHandles or to the platform's release of all graphs.
  for (int image : CaptureSoftImage) {
    if (image != -1) (void)ReleaseSoftImage(image);
  }
}

void GameSystemState::ForgetPlatformHandles() { SetHandles(*this, kNoHandles); }

void GameSystemState::ReleaseOwnHandles() {
  for (int image : CaptureSoftImage) {
    if (image != -1) (void)ReleaseSoftImage(image);
  }
  for (int graph : CaptureGraph) {
    if (graph != -1) (void)ReleaseLibraryHandle(graph);
  }
  if (WorkScreen != -1) {
    if (MaskedStandIn() == WorkScreen) SetMaskedStandIn(-1);
    (void)ReleaseLibraryHandle(WorkScreen);
  }
  SetHandles(*this, kNoHandles);
}

void GameSystemState::ResetDefaults() {
  // The scale is at least 1, so the division cannot be by zero. For example, a 1280-wide screen at
  // scale 2 gives a width of 640, which selects font size 22 and ruby size 10.
  const int scale = std::max(gWindowScale, 1);
  const int width = gScreenWidth / scale;
  const int tile = gTileSize;

  BaseFontSize = width >= 800 ? 28 : width >= 640 ? 22 : 12;

  FrameCounter = 0;
  BgmMasterVolume = BgsMasterVolume = SeMasterVolume = 100;
  RubyFontSize = width >= 640 ? 10 : 5;
  CharacterDrawOffset = 0;
  DrawRate = 1.0f;

  PauseCursorX = static_cast<std::int16_t>(tile * 10);
  // The fractional factors are truncated. With a tile of 16, 4.3 × 16 = 68.8 gives 68, 4.7 gives
  // 75 and 12.5 gives 200.
  PauseCursorY = static_cast<std::int16_t>(static_cast<int>(tile * 4.3));
  KeyEntryX = static_cast<std::int16_t>(static_cast<int>(tile * 4.7));
  KeyEntryY = static_cast<std::int16_t>(static_cast<int>(tile * 12.5));

  // Clamping to 0..2 keeps the level a valid index into kDrawRates; level 1 draws at 0.5.
  FrameSkip = std::clamp(gFrameSkipSetting, 0, 2);
  SetDrawRate(kDrawRates[FrameSkip]);

  NextPictureNearest = 0;
  FontThickness = 5;
  MapSmoothZoom = 0;
  DiagonalSpeedX = DiagonalSpeedY = 100;

  SetScreenFilter(-1, 0, 0, 0, 0);
  for (ScreenFilterLayer& layer : FilterLayers) layer.HsbMode = 0;

  // Data older than version 230 get -999. From version 230 on, the margin of 14 is divided by the
  // scale, giving 7 at scale 2.
  const bool margins = gBasicInfo.values[kValueDataVersion] >= kChoiceMarginVersion;
  ChoiceMarginX = ChoiceMarginY = margins ? kChoiceMargin / scale : kNoChoiceMargin;

  LanguageOverride = -1;
  TitleOverride.clear();
  // assign also resizes, so vectors of any length return to five empty slots.
  FontSlotNames.assign(kFontSlots, std::string());
  FontSlotValues.assign(kFontSlots, 0);
}

std::string SettleSceneLayerFile(std::string& file, int& speedX, int& speedY, int& parallax) {
  std::string text = file;
  // Carriage returns are dropped, so CRLF and LF settings split alike. A one-line setting is only
  // converted, and `file` and the speeds are left unchanged.
  std::erase(text, '\r');
  if (text.find('\n') == std::string::npos) return TextCodesToSource(text);
  std::vector<std::string> lines;
  std::size_t start = 0;
  // At most three newlines are split on, and the text after the third becomes the fourth line. For
  // "sky\n2\n-1\n50" the speeds become 2 and -1 and the parallax 50.
  while (lines.size() < 3) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  lines.push_back(text.substr(start));
  std::string name = TextCodesToSource(lines[0]);
  if (lines.size() > 1) speedX = std::atoi(lines[1].c_str());
  if (lines.size() > 2) speedY = std::atoi(lines[2].c_str());
  // Only the parallax is clamped, to -999..999. A line that is not a number gives 0 through atoi.
  if (lines.size() > 3) parallax = std::clamp(std::atoi(lines[3].c_str()), -999, 999);
  // The setting is rewritten to the bare name with no newline, so the next draw takes the one-line
  // path.
  file = name;
  return name;
}
