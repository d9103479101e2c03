// The game-system state: what the screen, the windows and the sound keep
// between frames, most system values (sv n is system value 9000000 + n),
// and the screen effects (tone, flash, filters, captures).
//
// The live record is gGameSystem; a saved game holds a copy. The main event
// interpreter belongs with it but lives above this library, as
// gMainInterpreter.
//
// Platform handles (the work screen and the captures) belong to the record
// that created them: a copy starts without any, an assignment keeps the
// target's own, and only the owner releases its soft images. A copy that a
// saved game holds can thus be destroyed while the live captures stay valid.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/input_settings.h"
#include "presentation/screen_effects.h"

// The drawing brightness per channel, 255 leaving colours as they are.
struct DrawBrightness {
  int red = 255;
  int green = 255;
  int blue = 255;
};

// The record's fields, copied member by member by the record below. The
// input settings (key configuration, key-repeat waits, cursor, hat and stick
// options: sv 15, 16, 52-57, 74, 134, 135) are its base, so that the live
// input reads the live record itself.
struct GameSystemFields : InputSettings {
  float DrawRate = 1.0f;  // 1.0, 0.5 or 0.25 by frame-skip level
  std::uint8_t SavedByte1 = 0;
  std::uint8_t SavedByte2 = 0;
  int PlaySeconds = 0;  // sv 29
  int SavedInt3 = 0;
  int PlayMilliseconds = 0;  // since the last whole play second
  int RequestedBgmId = -1;
  int RequestedBgsId = -1;
  int MeasuredFps = 0;  // sv 31
  int DrawnFps = 0;     // sv 32
  int FaceGraphicNumber = 0;
  int MessageWindowX = -1;  // -1 automatic
  int MessageWindowY = -1;
  int ChoiceWindowX = -1;
  int ChoiceWindowY = -1;
  int ChoiceDecideSeId = -1;
  int ChoiceCursorSeId = -1;
  int ChoiceCancelSeId = -1;
  int InitialChoicePosition = 0;
  ScreenTone Tone;
  ScreenFlash Flash;
  int LoadResult = 0;  // 1 in a record a saved game was written from
  int FrameSkip = 0;   // 0..2
  int BaseFontSize = 22;
  int PanoramaNumber = -1;
  int PanoramaSpeedX = 0;
  int PanoramaSpeedY = 0;
  int FogNumber = -1;
  int FogSpeedX = 0;
  int FogSpeedY = 0;
  int FogBlendKind = 0;  // 0 normal, 1 additive, 2 subtractive
  int FogOpacity = 255;
  std::int16_t HeroShadowNumber = 0;
  int SaveSlot = -1;
  // Map events and the player keep moving while the main interpreter runs.
  std::uint8_t MoveDuringEvents = 0;
  std::int16_t PauseCursorX = 0;
  std::int16_t PauseCursorY = 0;
  // 0 while the screen is frozen: the frame shows the frozen image.
  std::uint8_t ScreenLive = 1;
  std::int16_t PartySpacing = 2;
  int KeyEntryState = 0;
  std::int16_t KeyEntryX = 0;
  std::int16_t KeyEntryY = 0;
  int MessageSpeed = 120;
  // The typing speed that a speed code of 0 or 65535 selects.
  int DefaultTypingSpeed = 1000000;
  int MessageWait = 1;
  std::uint8_t ChoiceWindowShown = 1;
  int ScrollLocked = 0;
  int TextShadow = 0;
  int MouseForWindows = 0;
  int TransitionKind = -1;
  int TransitionParameter = 20;
  std::uint8_t TransitionFlag = 0;
  std::vector<std::string> PartyGraphicFiles;
  std::vector<int> AllyShadowNumbers = std::vector<int>(5, -1);  // -1 as the hero
  int ChoiceCursorAdditive = 0;
  int PanoramaParallax = 0;
  int FogParallax = 0;
  int DecideKeyRepeat = 0;
  int CancelKeyRepeat = 0;
  int FrameCounter = 0;  // modulo 10,000,000
  std::string MessagePrefixText;
  std::string MessageSuffixText;
  int BgmMasterVolume = 100;
  int BgsMasterVolume = 100;
  int SeMasterVolume = 100;
  std::string CurrentBgmFile;
  std::string CurrentBgsFile;
  int CurrentBgmVolume = 0;
  int CurrentBgmSpeed = 0;
  int CurrentBgmStart = 0;
  int CurrentBgsVolume = 0;
  int CurrentBgsSpeed = 0;
  int CurrentBgsStart = 0;
  std::string PanoramaFile;
  std::string FogFile;
  std::string SavedText1;
  std::string SavedText2;
  std::string SavedText3;
  std::uint8_t FollowersActive = 1;
  int CharacterDrawOffset = 0;
  int KeyEntryAntiAlias = 1;
  // Move routes run their commands also while the character moves.
  int RouteRunsWhileMoving = 0;
  int RubyFontSize = 10;
  int ImageChipMode = 0;  // 1: the map's chips are drawn from chip images
  std::vector<std::string> ChipImageFiles;
  std::vector<int> ChipImageOffsetX;
  std::vector<int> ChipImageOffsetY;
  std::vector<int> ChipImageSizes;  // width × 10000 + height
  int NextPictureNearest = 0;
  int MapSmoothZoom = 0;  // 1: the zoomed map is sampled smoothly
  int FontThickness = 5;
  int MapTileNoSave = 0;
  int DiagonalSpeedX = 100;
  int DiagonalSpeedY = 100;
  int HeroCentreX = 0;
  int HeroCentreY = 0;
  std::vector<int> ChipImageFrames;
  std::vector<int> ChipImageFrameLength;
  int MapExtendedView = 1;
  int WorkScreen = -1;  // full-screen graph the filters draw into
  int FiltersActive = 0;
  std::array<ScreenFilterLayer, 2> FilterLayers{};
  std::array<int, 2> CaptureSoftImage = {-1, -1};
  std::array<int, 2> CaptureGraph = {-1, -1};  // map screenshot, screenshot
  std::array<int, 2> CaptureRefresh{};
  std::array<int, 2> CapturedThisFrame{};
  int MapMaskUse = 0;
  int ChoiceMarginX = -999;
  int ChoiceMarginY = -999;
  std::string TitleOverride;  // window title set by the game
  std::vector<std::string> FontSlotNames = std::vector<std::string>(5);
  std::string DefaultFontName;
  std::vector<int> FontSlotValues = std::vector<int>(5);
  int LanguageOverride = -1;  // -1: from the game's basic information
};

// PanoramaNumber and FogNumber: no layer, or the layer shown from the file
// PanoramaFile or FogFile names; any other number is an entry of system
// type 13.
inline constexpr int kSceneLayerNone = -1;
inline constexpr int kSceneLayerByFile = -2;

// A distant view's or fog's file setting as the layer's next draw takes it:
// of several lines, line 1 is the name and lines 2 to 4 the x and y speeds
// and the parallax, and the setting keeps the name alone. Gives the name
// (text codes back in source form); empty for no layer.
std::string SettleSceneLayerFile(std::string& file, int& speedX, int& speedY, int& parallax);

struct GameSystemState : GameSystemFields {
  // The defaults, then ResetDefaults.
  GameSystemState();
  // A copy takes every field but the handles, which stay -1 in it.
  GameSystemState(const GameSystemState& other);
  // An assignment takes every field but the handles, which the target keeps.
  GameSystemState& operator=(const GameSystemState& other);
  // A moved record hands its handles over; the target first releases its
  // own (the fresh record of a title build has none).
  GameSystemState(GameSystemState&& other) noexcept;
  GameSystemState& operator=(GameSystemState&& other) noexcept;
  // Releases the capture soft images it owns; graphs go with all graphs.
  ~GameSystemState();

  // Forgets the handles without releasing them, after the platform released
  // every graph and soft image.
  void ForgetPlatformHandles();

  // The defaults that depend on the screen size, the settings file and the
  // data version.
  void ResetDefaults();
  void SetDrawRate(float rate) { DrawRate = rate; }
  float GetDrawRate() const { return DrawRate; }

  // `reset`: brightness back to 255. `additive`: the tone's light as an
  // additive box over the screen (leaves the blend mode additive). Neither:
  // the tone's darkening as drawing brightness, also written to `out`.
  void ApplyScreenTone(int additive, int reset, DrawBrightness* out);
  void DrawScreenFlash();
  // Once per frame in the update phase.
  void AdvanceEffects();
  void EnsureWorkScreen();
  // Type -1 clears both layers; 1, 2 / 6, 7 colour of layer 1 / 2 (relative,
  // absolute hue); 3 / 8 blur of layer 1 / 2.
  void SetScreenFilter(int type, int value1, int value2, int value3, int frames);
  // Stage 0 picks the draw target, 1 and 2 filter their layer; stage 2 also
  // puts the filtered frame on the back screen.
  void ApplyScreenFilters(int stage);
  // Kind 1 map screenshot, 2 screenshot for pictures, 99 rebuild after a
  // graphics reset. 1 when a capture was taken.
  int CaptureScreen(int kind);

 private:
  void ReleaseOwnHandles();
};

// Replaced by a fresh record at every title build.
extern GameSystemState gGameSystem;

// Fields of the live record under the names the rest of the program uses.
// gFrameSkip is the level in force, 0..2; SetFrameSkipLevel keeps it equal to
// gFrameSkipSetting of the settings file.
extern int& gFrameSkip;
extern int& gFrameCounter;
extern int& gPlaySeconds;
extern int& gMeasuredFps;
extern int& gSaveSlot;
extern std::uint8_t& gScreenLive;
extern std::uint8_t& gMoveDuringEvents;

// Act on gGameSystem; components -255..255, frames 0..32766.
void StartScreenTone(int red, int green, int blue, int frames);
void StartScreenFlash(int red, int green, int blue, int frames);
