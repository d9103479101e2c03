#include "shell/startup.h"

#include <algorithm>
#include <memory>
#include <random>
#include <string>

#include "catalogue/message_catalogue.h"
#include "common/game_setup.h"
#include "common/paths.h"
#include "common/settings_file.h"
#include "common/string_utils.h"
#include "common/text_encoding.h"
#include "data/archive_keys.h"
#include "data/archive_layer.h"
#include "data/archive_probe.h"
#include "data/basic_info.h"
#include "data/database.h"
#include "data/database_loading.h"
#include "data/database_name_index.h"
#include "data/game_dat.h"
#include "platform/drawing/draw_state.h"
#include "platform/files/file_layer.h"
#include "platform/files/files.h"
#include "platform/files/folder_listing.h"
#include "platform/files/plain_files.h"
#include "platform/files/windows_paths.h"
#include "platform/images/graphs.h"
#include "platform/images/soft_images.h"
#include "platform/sound/midi_player.h"
#include "platform/system/clock.h"
#include "platform/system/platform.h"
#include "platform/system/platform_log.h"
#include "platform/system/system_info.h"
#include "platform/text/fonts.h"
#include "platform/text/format.h"
#include "platform/text/private_fonts.h"
#include "platform/window/clipboard.h"
#include "platform/window/display.h"
#include "platform/window/message_box.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"
#include "presentation/game_system_state.h"
#include "presentation/mask_layer.h"
#include "presentation/sound_manager.h"
#include "presentation/text_drawer.h"
#include "save/net_download.h"
#include "save/save_manager.h"
#include "shell/command_line.h"
#include "shell/data_location.h"
#include "shell/debug_window.h"
#include "shell/error_log.h"
#include "shell/game_scene.h"
#include "shell/graphic_cache.h"
#include "shell/loading_screen.h"
#include "shell/scene_loop.h"
#include "shell/screen_setup.h"
#include "shell/shutdown.h"
#include "shell/window_title.h"
#include "shell/wiring.h"

namespace {

constexpr int kKeyTextMaxLength = 63;
constexpr int kMidiLibraryOption = 3;
constexpr int kMidiDeviceOption = 6;
constexpr int kOldVolumeCurveDataVersion = 210;
constexpr int kWindowIconResource = 100;
constexpr int kFramedWindowStyle = 7;
// Pre-loading: 60 % of the free memory, 3000 MiB in all, below 128 MiB each.
constexpr double kPreloadMemoryShare = 0.6;
constexpr std::uint64_t kPreloadBudgetLimit = 3'145'728'000;
constexpr std::int32_t kPreloadArchiveLimit = 134'217'727;
constexpr const char* kPreloadExtension = ".zark";

void ShowStartupBox(std::u16string_view text, std::u16string_view caption,
                    MessageBoxButtons buttons = MessageBoxButtons::kOk) {
  (void)ShowMessageBox(text, caption, buttons);
}

void LogInTestPlay(std::u16string_view key) {
  if (gTestPlay == 1) WriteLogText(TranslateTextUtf8(key));
}

// The monitor under the mouse cursor, when the system lists it.
void FindDisplayRect() {
  const std::vector<ScreenRect> rects = EnumerateMonitorRects();
  const ScreenRect nearest = GetMonitorRectNearest(GetCursorScreenPosition());
  const auto found = std::find(rects.begin(), rects.end(), nearest);
  if (found != rects.end()) gDisplayRect = *found;
}

// Registers the ".ttf" and ".ttc" files of the current folder; `prefix` is
// the folder's path from the game folder, under which shutdown removes them.
// A font file that is a link leading out of the game folder is not taken.
void RegisterFontsHere(const std::string& prefix) {
  for (const char* pattern : {"*.ttf", "*.ttc"}) {
    for (const FindRecord& entry : ListFolder(pattern).value_or(std::vector<FindRecord>{})) {
      if (entry.isFolder) continue;
      const std::string name = WideToUtf8(entry.name);
      if (!LinksStayInGameFolder(prefix + name)) continue;
      gAddedFontFiles.push_back(prefix + name);
      (void)AddPrivateFontFile(name);
    }
  }
}

void RegisterPrivateFonts() {
  gAddedFontFiles.clear();
  (void)ChangeCurrentDirectory(Utf8ToWide(gGameFolder));
  RegisterFontsHere("");
  if (ChangeCurrentDirectory(Utf8ToWide(gGameFolder + gDataFolder)) == 0) {
    RegisterFontsHere(gDataFolder);
  }
  (void)ChangeCurrentDirectory(Utf8ToWide(gGameFolder));
}

// By the whole size: an archive of 4 GiB and more is no small one.
bool FitsPreload(std::int64_t budget, std::int64_t size) {
  return budget > size && size >= 1 && size <= kPreloadArchiveLimit;
}

void PreloadArchives() {
  gPreloadedArchives.clear();
  std::int64_t budget = static_cast<std::int64_t>(
      std::min<double>(static_cast<double>(GetAvailablePhysicalMemory()) * kPreloadMemoryShare,
                       static_cast<double>(kPreloadBudgetLimit)));
  // The pre-load looks for ".zark" files whatever extension the data use.
  const std::string whole = gGameFolder + ReplaceAll(gDataFolder, "/", kPreloadExtension);
  if (FileOrFolderExists(whole)) {
    const std::int64_t size = GetFileSizeByPath(whole);
    if (FitsPreload(budget, size) && PreloadArchive(whole, 0) >= 0) {
      gPreloadedArchives.push_back(whole);
    }
  } else {
    const std::string pattern = gGameDataPath + "*" + kPreloadExtension;
    for (const FindRecord& entry : ListFolder(pattern).value_or(std::vector<FindRecord>{})) {
      if (entry.isFolder) continue;
      const std::string path = gGameDataPath + WideToUtf8(entry.name);
      const std::int64_t size = GetFileSizeByPath(path);
      if (!FitsPreload(budget, size)) continue;
      budget -= size;
      if (PreloadArchive(path, 0) >= 0) gPreloadedArchives.push_back(path);
      (void)ProcessWindowMessages();
    }
  }
  (void)ChangeCurrentDirectory(Utf8ToWide(gGameFolder));
}

// The key text stays with the archive layer only: start-up's copy is
// overwritten with generator output. A generator of its own, so the C
// runtime's sequence that the game draws from is not moved; written through
// volatile so the stores are not dropped as dead.
void ForgetKeyText(std::string& keyText) {
  std::minstd_rand generator(GetTickCount());
  volatile char* bytes = keyText.data();
  for (std::size_t i = 0; i < keyText.size(); ++i) bytes[i] = static_cast<char>(generator());
  keyText.clear();
}

// 1-3: command line, own version, command-line words.
CommandLineOptions ReadCommandLine(const std::string& commandLine) {
  gCommandLine = commandLine;
  gTestPlay = 0;
  gExeVersion = kProgramFileVersion;
  const CommandLineOptions options = ReadCommandLineOptions(commandLine);
  gTestPlay = options.testPlay;
  if (!options.dataFolder.empty()) gDataFolder = options.dataFolder;
  return options;
}

// 4-8: platform text settings, language; returns the desktop's colour depth.
int SetUpPlatformText() {
  SetApplicationLogEnabled(gTestPlay);
  (void)SetTextCodePage(65001);
  gLanguage = IsSystemLanguageJapanese() ? kLanguageJapanese : kLanguageEnglish;
  const int desktopDepth = GetDesktopColorDepth();
  LogInTestPlay(u"Main 初期化開始\n");
  SetUseDirectInput(1);
  SetWindowIconResource(kWindowIconResource);
  SelectHardwareDrawing(1);
  return desktopDepth;
}

// 9-12: folders, the test-play marker, archive use; returns the key text of
// the game-data list.
std::string FindGameFolders() {
  gGameFolder = ToSlashSeparators(ProgramFolder());
  gGameDataPath = gGameFolder + gDataFolder;
  if (gTestPlay == 1 && FileOrFolderExists(gGameFolder + "Game_PosErrorStop.txt")) {
    gStopOnErrorPosition |= 1;
  }
  SetUseArchive(1);
  RemoveNetDownloadFolder();
  std::string keyText = FindGameDataList(-1, gArchiveExtension);
  if (keyText.size() > kKeyTextMaxLength) keyText.resize(kKeyTextMaxLength);
  return keyText;
}

// 13-15: where the data are, and the archive settings. False when the data
// cannot be used (the box has been shown). The key text is forgotten here.
bool LocateDataAndArchives(std::string keyText) {
  const DataLocation location =
      LocateGameData(gGameFolder, gDataFolder, gArchiveExtension, ProbeArchiveKind);
  if (location.stop) {
    ShowStartupBox(location.message, u"Error!");
    return false;
  }
  if (location.kind >= 10) keyText = ArchiveKeyTextForKind(location.kind).value_or(std::string());
  const std::string_view extension = gArchiveExtension;
  SetArchiveExtension(extension.starts_with('.') ? extension.substr(1) : extension);
  SetArchiveKeyText(keyText);
  SetArchivePriority(0);
  ForgetKeyText(keyText);
  return true;
}

// 16-18: the basic information and the platform settings it gives.
void ReadBasicInformation() {
  (void)LoadGameDat(gBasicInfo,
                    FormatText("%s%sBasicData/%s", {gGameFolder, gDataFolder, "Game.dat"}), 1);
  SetGraphCreateOptionA(0);
  SetOldVolumeCurve(gBasicInfo.values[kValueDataVersion] <= kOldVolumeCurveDataVersion ? 1 : 0);
  SetRunWhileInactive(1);
  gMidiEnabled = 1;
  for (int option : {15, 16}) {
    gBasicInfo.options[option] = std::max<std::int8_t>(gBasicInfo.options[option], 4);
  }
  LogInTestPlay(u"ゲーム基本情報ファイル読み込み完了\n");
}

// 19: the screen.
void SetUpScreen(int desktopDepth) {
  const ScreenSetup screen = ChooseScreenSetup(gBasicInfo, desktopDepth);
  TakeScreenSetup(screen);
  (void)SetScreenModeSize(gScreenWidth, gScreenHeight, screen.colorDepth, 60);
  SetWindowResizable(1, 1);
  SetScreenStretchFilter(screen.stretchFilter, 0);
  gGameSystem.ResetDefaults();
}

// 20-24: the settings file, the display, the window mode, the start marker.
void ApplySettingsFile(int desktopDepth) {
  int startMarker = 0;
  (void)ReadGameIni(&startMarker, &gSoftMode, &gWindowMode, &gSoundSetting, &gFrameSkipSetting);
  gSettingsFileRead = true;
  if (desktopDepth == 24 && gWindowMode == 1) {
    gWindowMode = 0;
    ShowStartupBox(TranslateTextWide(u"24ビットカラーの画面モードでは、\r\nウィンドウモードでの起動"
                                     u"ができません。\r\n強制的に全画面で起動します。"),
                   TranslateTextWide(u"画面モード調整"));
  }
  (void)GetDisplayCount();
  if (gDisplayNumber > 0) {
    (void)ChooseDisplay(gDisplayNumber - 1);
  } else {
    (void)ChooseDisplay(-1);
    FindDisplayRect();
  }
  (void)ChangeWindowMode(gWindowMode == 1 ? 1 : 0);
  if (gOldDirectXUse == 1) ChooseDirect3DVersion(1);
  if (startMarker == 1) {
    gWindowMode = 1;
    (void)ChangeWindowMode(1);
    ShowStartupBox(
        TranslateTextWide(
            u"前回の起動失敗を検知しました。\r\nこのあと起動に失敗した場合は、【ゲームを閉じた後】"
            u"、以下のどちらかをお試しください。\r\n\r\n-"
            u"「Config」を起動し「グラフィック表示モード」を「ソフトウェアモード」にする。\r\n\r\n-"
            u" または「Game.ini」を開き「SoftModeFlag」の行を「SoftModeFlag=1」に書き替える。"),
        TranslateTextWide(u"起動中です、初期化処理を行っています"));
  }
  if (gSoftMode == 1) {
    SelectHardwareDrawing(0);
    SetUseDirect3D11(0);
    SetGraphCreateOptionB(0);
  } else {
    // A crash inside the platform's start leaves the marker for the next start.
    // Start-up's own writes keep the frame-skip level the player chose, so a
    // start that fails or crashes does not lose it.
    (void)WriteGameIni(1, gFrameSkipSetting);
  }
}

// 25-27: the window, the platform, the loading screen's fade-in. False when
// the platform does not start (the box has been shown).
bool StartWindowAndPlatform() {
  SetWindowFrameStyle(kFramedWindowStyle);
  UpdateWindowTitle(-1);
  (void)SetWindowScale(1.0, -1.0);
  if (InitializePlatform() == -1) {
    ShowStartupBox(
        TranslateTextWide(
            u"起動に失敗しました。\r\nすでにGame."
            u"exeが実行されている可能性があります。\r\n\r\n※タスクバー上にもGameを確認できない場合"
            u"は、\r\n　Ctrl+Alt+Delの「タスクマネージャ」からGameプロセスを切ってください。"),
        TranslateTextWide(u"エラー"));
    (void)WriteGameIni(0, gFrameSkipSetting);
    return false;
  }
  UpdateWindowTitle(0);
  DrawLoadingScreen(-1000);
  for (int value = -100; value <= 0; value += 10) {
    DrawLoadingScreen(value);
    WaitLoadingFrame();
  }
  return true;
}

// 28-31: fonts, archive pre-load, window hooks.
void LoadFontsArchivesAndHooks() {
  RegisterPrivateFonts();
  PreloadArchives();
  DrawLoadingScreen(7);
  gMainWindow = GetMainWindow();
  SetWindowMessageHook(MainWindowHook);
  SetImageLoadOption(0);
  DeleteErrorLog();
  SetMessageHookHandled(0);
  UpdateWindowTitle(1);
}

// 32-34: the debug window, the MIDI player, start-up has succeeded.
void StartDebugWindowAndMidi(const CommandLineOptions& options) {
  if (options.useDebugWindow && gWindowMode != 0) CreateDebugWindow();
  if (SignedOption(gBasicInfo, kMidiLibraryOption) == 1) {
    if (LoadMidiDll() != 0) {
      ShowStartupBox(TranslateTextWide(u"実行ファイルの場所に「 GuruGuruSMF4.dll "
                                       u"」が見つかりませんでした。\r\nMIDI再生なしで起動します。"),
                     TranslateTextWide(u"初期化失敗"), MessageBoxButtons::kOkCancel);
      gMidiEnabled = 0;
    } else {
      MidiOpenDevice(GetMidiPlayer(),
                     SignedOption(gBasicInfo, kMidiDeviceOption) == 0 ? -1 : -1100);
    }
  }
  (void)WriteGameIni(0, gFrameSkipSetting);
}

// 35-38: the clipboard, the databases, the game scene, then the game.
void RunGame() {
  gStartClipboardText = WideToUtf8(GetClipboardUnicodeText());
  DrawLoadingScreen(12);
  LoadAllDatabases(false);
  BuildDatabaseNameIndex();
  InitMaskLayer();
  auto scene = std::make_unique<GameScene>();
  SetGraphicsRestoreHandler(RestoreGraphicsCallback);
  DrawLoadingScreen(17);

  RunTitleAndScenes(*scene);
  scene.reset();
  (void)FlushSaveFiles();
  if (WasWindowCloseRequested()) ShutdownGame();
}

}  // namespace

int StartUp(const std::string& commandLine) {
  WirePlayer();
  const CommandLineOptions options = ReadCommandLine(commandLine);
  const int desktopDepth = SetUpPlatformText();
  if (!LocateDataAndArchives(FindGameFolders())) return -1;
  ReadBasicInformation();
  SetUpScreen(desktopDepth);
  ApplySettingsFile(desktopDepth);
  if (!StartWindowAndPlatform()) return -1;
  LoadFontsArchivesAndHooks();
  StartDebugWindowAndMidi(options);
  RunGame();
  return 0;
}

void RunPlayer(const std::string& commandLine) {
  (void)StartUp(commandLine);
  ShutdownGame();
}
