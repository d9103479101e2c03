// What the event commands reach of the program's shell above the
// interpreter. Start-up installs the members; a member left null means the
// command does nothing (tools and tests without the shell).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// A download as the URL command asks for it.
struct DownloadRequest {
  std::string url;
  std::string destination;
  bool stringOnly = false;
  // Above 0 the string variable that receives the response text.
  std::int32_t resultTarget = 0;
  // The waiting interpreter's flag, or null.
  std::int32_t* waitFlag = nullptr;
  bool postRequest = false;
  std::string postText;
  bool convertText = true;
  // Map event, common event and start map of the calling interpreter: a
  // text response is compiled and stored as if by that event.
  std::array<int, 3> caller{};
};

struct InterpreterShellServices {
  // Writes pending saves, lets go of everything and starts the program again
  // with the same arguments. Does not return.
  void (*restartGame)() = nullptr;
  // Starts a download; false when another one is still running.
  bool (*startDownload)(const DownloadRequest& request) = nullptr;
  // Drops a file from the graphics cache, so pictures showing it load it again.
  void (*releaseCachedGraphics)(std::string_view pathOrTag) = nullptr;
};

// Where a download's text response goes: string variable `variableId` as
// the calling event stores it. Start-up hands it to the download.
void StoreDownloadText(int variableId, const std::string& text, const std::array<int, 3>& caller);

// After the game wrote the file at `gamePath` (a path in the game folder,
// either slash): pictures that show it load it again. They name a file
// below the data folder (whatever its letter case) from there, any other
// with "../" before its game-folder path.
void ReleaseWrittenGameFile(const std::string& gamePath);

// Replaces the members that are set; null members keep what was installed.
void SetInterpreterShellServices(const InterpreterShellServices& services);
const InterpreterShellServices& InstalledInterpreterShellServices();
// Removes every installed member (tests).
void ClearInterpreterShellServices();
