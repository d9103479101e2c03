#include "common/settings_file.h"

#include "catalogue/message_catalogue.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/paths.h"
#include "common/text_encoding.h"
#include "platform/files/file_layer.h"
#include "platform/files/file_replace.h"
#include "platform/files/files.h"
#include "platform/files/symbolic_links.h"
#include "platform/system/handles.h"
#include "platform/text/crt_text.h"
#include "platform/text/format.h"
#include "platform/window/message_box.h"

int gSoftMode = 0;
int gWindowMode = 1;
int gSoundSetting = 3;
int gFrameSkipSetting = 0;
std::string gProxy;
std::string gProxyPort;
int gScreenShotEnabled = 1;
int gF12ResetEnabled = 1;
int gDisplayNumber = 0;
int gOldDirectXUse = 0;
int gClipboardUse = 1;
int gMainTextToClipboard = 0;
int gSelectedTextToClipboard = 0;

namespace {

constexpr std::string_view kFileName = "Game.ini";

// A hand-made file can be of any size; nothing useful lies this far in.
constexpr std::int64_t kReadLimit = std::int64_t{1} << 20;

constexpr std::u16string_view kTemplate =
    u"[DEFAULT]\r\n"
    u"Start=%d\n"
    u"SoftModeFlag=%d\n"
    u"WindowModeFlag=%d\n"
    u"SEandBGM=%d  # 0:SE･BGMなし 1:SEのみ 2:BGMのみ 3:SE+BGMあり\n"
    u"FrameSkip=%d\n"
    u"Proxy=%s\n"
    u"ProxyPort=%s\n"
    u"ScreenShotFlag=%d\n"
    u"F12_Reset=%d\n"
    u"Display_Number=%d\n"
    u"Old_DirectX_Use=%d\n"
    u"ClipBoard_Use=%d\n"
    u"MainText_to_ClipBoard=%d\n"
    u"SelectedText_to_ClipBoard_F2=%d\n";
constexpr std::u16string_view kWriteErrorCaption = u"書き込みエラー";
constexpr std::u16string_view kWriteErrorText =
    u"Game.iniに書き込めませんでした。\r\nアクセス権限などをご確認下さい。";

std::string LookUp(std::u16string_view key) { return TranslateTextUtf8(key); }

// Set when the file stood but could not be read (a failing disk, no read
// permission): the run takes the defaults, and the player's file is not
// written over with them.
bool gSettingsFileKept = false;

// The file's text; nothing when it stands but cannot be read.
std::optional<std::string> ReadSettingsText(const std::string& path) {
  const int handle = OpenFileForRead(path);
  if (handle == 0) {
    if (FileExists(path)) return std::nullopt;
    return std::string();
  }
  const std::int64_t size = std::clamp<std::int64_t>(GetFileSizeByPath(path), 0, kReadLimit);
  std::string text(static_cast<std::size_t>(size), '\0');
  const std::int64_t got = size > 0 ? ReadFromFile(text.data(), size, handle) : 0;
  CloseLibraryHandle(handle);
  if (got < 0) return std::nullopt;
  text.resize(static_cast<std::size_t>(got));
  text.resize(std::min(text.size(), text.find('\0')));
  return text;
}

// The text behind the first occurrence of `key`, or nothing.
std::optional<std::string_view> ValueOf(std::string_view text, std::string_view key) {
  const std::size_t at = text.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  return text.substr(at + key.size());
}

// `width` characters behind the key (0: all of them), read as atoi reads.
int ReadNumber(std::string_view text, std::string_view key, std::size_t width, int fallback) {
  const std::optional<std::string_view> value = ValueOf(text, key);
  if (!value) return fallback;
  return CrtAtoi(width == 0 ? *value : value->substr(0, width));
}

std::string ReadLine(std::string_view text, std::string_view key) {
  const std::optional<std::string_view> value = ValueOf(text, key);
  if (!value) return {};
  std::string_view line = value->substr(0, value->find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return std::string(line);
}

// An event can set the proxy texts. Line breaks or "=" in them could make
// the next read find a forged key (say, the clipboard permission) inside the
// proxy line, so they are not written; no host or port holds them.
std::string ProxyTextForFile(std::string_view text) {
  std::string kept;
  for (const char c : text) {
    if (c != '\r' && c != '\n' && c != '=' && c != '\0') kept.push_back(c);
  }
  return kept;
}

// What Windows text mode makes of the text on disk.
std::string WithCrLf(std::string_view text) {
  std::string expanded;
  expanded.reserve(text.size() + text.size() / 16 + 1);
  for (const char c : text) {
    if (c == '\n') expanded.push_back('\r');
    expanded.push_back(c);
  }
  return expanded;
}

}  // namespace

int ReadGameIni(int* startMarker, int* softMode, int* windowMode, int* soundSetting,
                int* frameSkipLevel) {
  const std::optional<std::string> read =
      ReadSettingsText(ProgramFolder() + std::string(kFileName));
  gSettingsFileKept = !read.has_value();
  std::string text = read.value_or(std::string());
  std::erase(text, ' ');

  const auto store = [](int* target, int value) {
    if (target != nullptr) *target = value;
  };
  store(startMarker, ReadNumber(text, "Start=", 0, 0));
  store(softMode, ReadNumber(text, "SoftModeFlag=", 1, 0));
  store(windowMode, ReadNumber(text, "WindowModeFlag=", 2, 1));
  store(soundSetting, ReadNumber(text, "SEandBGM=", 1, 3));
  store(frameSkipLevel, ReadNumber(text, "FrameSkip=", 1, 0));
  gProxy = ReadLine(text, "Proxy=");
  gProxyPort = ReadLine(text, "ProxyPort=");
  gScreenShotEnabled = ReadNumber(text, "ScreenShotFlag=", 1, 1);
  gF12ResetEnabled = ReadNumber(text, "F12_Reset=", 1, 1);
  gDisplayNumber = ReadNumber(text, "Display_Number=", 1, 0);
  gOldDirectXUse = ReadNumber(text, "Old_DirectX_Use=", 1, 0);
  gClipboardUse = ReadNumber(text, "ClipBoard_Use=", 1, 1);
  gMainTextToClipboard = ReadNumber(text, "MainText_to_ClipBoard=", 1, 0);
  gSelectedTextToClipboard = ReadNumber(text, "SelectedText_to_ClipBoard_F2=", 1, 0);
  return 1;
}

bool WriteGameIni(int startMarker, int frameSkipLevel) {
  if (gSettingsFileKept) return false;
  const std::string proxy = ProxyTextForFile(gProxy);
  const std::string proxyPort = ProxyTextForFile(gProxyPort);
  const std::string text =
      FormatText(LookUp(kTemplate),
                 {startMarker, gSoftMode, gWindowMode, gSoundSetting, frameSkipLevel, proxy,
                  proxyPort, gScreenShotEnabled, gF12ResetEnabled, gDisplayNumber, gOldDirectXUse,
                  gClipboardUse, gMainTextToClipboard, gSelectedTextToClipboard});
  // A link leading out of the game folder is not followed: the file there
  // is not the game's, and the game puts texts of its own (the proxy) in.
  if (!HasLinkLeadingOutside(ProgramFolder(), kFileName) &&
      ReplaceFileContents(ProgramFolder() + std::string(kFileName), WithCrLf(text))) {
    return true;
  }
  ShowMessageBox(Utf8ToWide(LookUp(kWriteErrorText)), Utf8ToWide(LookUp(kWriteErrorCaption)),
                 MessageBoxButtons::kOk);
  return false;
}
