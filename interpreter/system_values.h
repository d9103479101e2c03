// The system values (variable ids 9000000 + n) and system strings
// (9900000 + n): numbered views on the running game's state, read and
// written through the variable store. Most values are fields of the store's
// game-system record; a few always act on the live record, the map, the
// player, the sound manager, the window or the download, whatever the store.
//
// Reads never fail: a store without a record reads 0 for every value, an
// unlisted value -1 and an unlisted string "". A write to a number without a
// write rule is ignored. Nothing is reported. Main thread only.
#pragma once

#include <cstdint>
#include <string>

struct VariableStore;

// Values 0..143 are listed; 144 and above read -1.
inline constexpr std::int32_t kSystemValueCount = 144;
// Strings 1..67 are listed.
inline constexpr std::int32_t kSystemStringLast = 67;

std::int32_t ReadSystemValue(VariableStore& store, std::int32_t n);
void WriteSystemValue(VariableStore& store, std::int32_t n, std::int32_t value);
std::string ReadSystemString(VariableStore& store, std::int32_t n);
void WriteSystemString(VariableStore& store, std::int32_t n, const std::string& text);

// The text of system string 51; lives for the whole run.
extern std::string gFreeSystemText;

// What the values reach of the layers above the interpreter. Start-up
// installs them; a member left null does nothing (reads give 0).
struct SystemValueServices {
  // Clamps to 0..2 and sets the live frame-skip level and drawing rate.
  void (*setFrameSkipLevel)(int level) = nullptr;
  // Makes every graphic again after a switch out of full screen.
  void (*reloadAllGraphics)() = nullptr;
  // 1 while the main window is maximised.
  int (*windowMaximized)() = nullptr;
  // The download's shown values: received, expected, rate, seconds
  // connected, seconds left, status.
  int (*downloadShown)(int index) = nullptr;
  // Stops a running download (its worker is done when this returns).
  void (*abortDownload)() = nullptr;
};

// Replaces the members that are set; null members keep what was installed.
void SetSystemValueServices(const SystemValueServices& services);
