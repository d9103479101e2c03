#include "common/paths.h"

#include <array>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "common/string_utils.h"
#include "platform/files/files.h"
#include "platform/files/folder_listing.h"
#include "platform/files/plain_files.h"
#include "platform/files/symbolic_links.h"
#include "platform/files/windows_paths.h"
#include "platform/system/crt_random.h"
#include "platform/text/utf.h"

std::string gDataFolder = "Data/";

namespace {

std::string WithTrailingSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder.push_back('/');
  return folder;
}

std::string CurrentFolder() {
  std::u16string folder;
  if (QueryCurrentDirectory(&folder) != 0) return {};
  return WithTrailingSlash(Utf16ToUtf8(folder));
}

const std::string& StartFolder() {
  static const std::string folder = CurrentFolder();
  return folder;
}

// Taken while the program loads, before anything can move the current folder.
[[maybe_unused]] const bool gStartFolderTaken = !StartFolder().empty();

std::string RemoveAll(std::string text, std::string_view search) {
  while (text.find(search) != std::string::npos) text = ReplaceAll(std::move(text), search, "");
  return text;
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

constexpr std::array<std::string_view, 5> kGameDataListNames = {"Game", "List", "Data2", "GameFile",
                                                                "BasicData2"};
constexpr std::array<std::string_view, 8> kGameDataListExtensions = {
    ".zark", ".data", ".pak", ".bin", ".assets", ".content", ".res", ".resource"};

std::optional<std::string> FindGameDataListFile(const std::string& folder) {
  for (const std::string_view name : kGameDataListNames) {
    for (const std::string_view extension : kGameDataListExtensions) {
      std::string candidate = folder;
      candidate.append(name).append(extension);
      if (FileOrFolderExists(candidate)) return candidate;
    }
  }
  return std::nullopt;
}

// Only the first kGameDataListSize bytes carry anything; a longer file is
// not read further.
std::optional<std::vector<std::uint8_t>> ReadGameDataListBytes(const std::string& path) {
  const StdioFile file = OpenStdioFile(path, "rb");
  if (!file) return std::nullopt;
  std::vector<std::uint8_t> bytes(kGameDataListSize, 0);
  const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file.get());
  if (got < kGameDataListSize) return std::nullopt;
  return bytes;
}

}  // namespace

std::string ProgramFolder() {
  if (const char* hook = std::getenv("ZARK_PROGRAM_FOLDER"); hook != nullptr && *hook != '\0') {
    // A relative one is taken from the start folder: the current folder
    // moves while the program runs.
    return WithTrailingSlash(hook[0] == '/' ? std::string(hook) : StartFolder() + hook);
  }
  return StartFolder();
}

std::u16string ProgramFolderWide() { return Utf8ToUtf16(ProgramFolder()); }

std::string CreateSubfolders(std::string path,
                             std::string base) {  // NOLINT(performance-unnecessary-value-param)
  path = RemoveAll(ToSlashSeparators(path), "..");
  std::string folder = base;
  while (Contains(folder, "//")) folder = ReplaceAll(std::move(folder), "//", "/");
  if (path.size() >= 2) {
    for (std::size_t start = 0, slash; (slash = path.find('/', start)) != std::string::npos;
         start = slash + 1) {
      folder.append(path, start, slash - start).push_back('/');
      (void)CreateFolder(folder);
    }
  }
  ChangeCurrentDirectory(Utf8ToUtf16(base));
  const std::size_t last = path.rfind('/');
  return last == std::string::npos ? path : path.substr(last + 1);
}

int MoveFolder(const char* source, const char* destination) {
  if (source == nullptr || destination == nullptr) return 0;
  const std::string from = WithTrailingSlash(source);
  const std::string to = WithTrailingSlash(destination);
  if (!FileOrFolderExists(from)) return 0;
  if (EqualIgnoringAsciiCase(ToSlashSeparators(from), ToSlashSeparators(to))) return 0;
  (void)CreateFolder(to);

  const std::optional<std::vector<FindRecord>> entries = ListFolder(from + "*");
  if (!entries) return 0;
  for (const FindRecord& entry : *entries) {
    const std::string name = Utf16ToUtf8(entry.name);
    if (name.empty() || name.front() == '.') continue;
    const std::string fromEntry = from + name;
    const std::string toEntry = to + name;
    // A link on either side is not followed: it could have a file outside
    // read into the destination, or written or deleted where it leads.
    if (IsSymbolicLink(fromEntry) || IsSymbolicLink(toEntry)) continue;
    if (entry.isFolder) {
      if (MoveFolder(fromEntry.c_str(), toEntry.c_str()) == 0) return 0;
      (void)RemoveFolder(fromEntry);
    } else {
      // Copying a file onto itself fails, so two texts for one folder lose
      // nothing here.
      if (!CopyFile(fromEntry, toEntry, true)) return 0;
      (void)DeleteFile(fromEntry);
    }
  }
  return 1;
}

namespace {

// IsSafeRelativePath's test of the path's own text.
bool NamesNoWayOut(int strict, const std::string& path) {
  // One leading separator already names the root of the disk (two, a
  // network name).
  if (!path.empty() && (path.front() == '/' || path.front() == '\\')) return false;
  if (path.find("..", 1) != std::string::npos) return false;
  for (const std::string_view part : {":", "%", ".\\", "./"}) {
    if (Contains(path, part)) return false;
  }
  if (strict >= 1 && (Contains(path, "../") || Contains(path, "..\\"))) return false;
  // ".." alone names the parent folder, which a listing would show.
  if (strict >= 1 && path == "..") return false;
  return true;
}

// A data folder that is a link itself (the player keeps the game's data on
// another disk, or shares it between installs) is the player's arrangement,
// as a data folder given by "-f" is: a path below it passes when its own
// links stay inside the folder the link leads to. Links inside a game
// folder are the game's, and are judged from the game folder as ever.
bool PassesBelowLinkedDataFolder(const std::string& path) {
  const std::string folder = ToSlashSeparators(gDataFolder);
  const std::size_t length = folder.size();
  std::string below = ToSlashSeparators(path);
  // "Data" names the folder itself, as "Data/" does.
  if (length >= 2 && below.size() == length - 1) below.push_back('/');
  if (length < 2 || folder.back() != '/' || below.size() < length ||
      !EqualIgnoringAsciiCase(below.substr(0, length), folder)) {
    return false;
  }
  const std::string linked = ProgramFolder() + folder.substr(0, length - 1);
  return IsSymbolicLink(linked) && !HasLinkLeadingOutside(linked + "/", below.substr(length));
}

// The whole test, the links judged from `base`.
bool PassesPathGate(int strict, const std::string& path, const std::string& base) {
  if (!NamesNoWayOut(strict, path)) return false;
  return base == ProgramFolder() ? LinksStayInGameFolder(path) : !HasLinkLeadingOutside(base, path);
}

}  // namespace

bool LinksStayInGameFolder(const std::string& path) {
  return !HasLinkLeadingOutside(ProgramFolder(), path) || PassesBelowLinkedDataFolder(path);
}

bool IsSafeRelativePath(int strict,
                        std::string path) {  // NOLINT(performance-unnecessary-value-param)
  return PassesPathGate(strict, path, ProgramFolder());
}

namespace {

// A loaded file's name, by its own text: no component climbs or stays put
// (only dots: ".", "..", "...") and no ":" names a drive or stream. "%" and
// dots inside a name ("50%.png", "wait...png") are part of the file's name;
// nothing expands them.
bool DataNameStaysBelow(std::string_view name) {
  if (Contains(name, ":")) return false;
  for (const std::string_view part : SplitComponents(name)) {
    if (part.find_first_not_of('.') == std::string_view::npos) return false;
  }
  return true;
}

}  // namespace

bool IsSafeDataFileName(std::string name) {  // NOLINT(performance-unnecessary-value-param)
  const bool fromGameFolder = name.starts_with("../") || name.starts_with("..\\");
  const std::string below = fromGameFolder ? name.substr(3) : name;
  if (!DataNameStaysBelow(below)) return false;
  if (fromGameFolder) return LinksStayInGameFolder(below);
  if (NamesNoWayOut(1, gDataFolder)) return LinksStayInGameFolder(gDataFolder + name);
  // A data folder no game could name ("./Data", "100%Data", "../Data" after
  // "-f") is the player's own choice: only the game's name is judged, below
  // it.
  const std::string folder =
      gDataFolder.starts_with('/') ? gDataFolder : ProgramFolder() + gDataFolder;
  return folder == ProgramFolder() ? LinksStayInGameFolder(name)
                                   : !HasLinkLeadingOutside(folder, name);
}

bool IsMovieFileName(std::string name) {  // NOLINT(performance-unnecessary-value-param)
  if (name.size() < 4) return false;
  const std::string_view ending = std::string_view(name).substr(name.size() - 4);
  for (const std::string_view movie : {".AVI", ".MP4", ".MPG", ".OGV"}) {
    if (EqualIgnoringAsciiCase(ending, movie)) return true;
  }
  return false;
}

std::string FindGameDataList(int place, std::string& extension) {
  if (place != 0 && place != -1) return {};
  std::string folder = ProgramFolder();
  if (place == 0) {
    folder.append(gDataFolder, 0, gDataFolder.empty() ? 0 : gDataFolder.size() - 1);
    folder.push_back('/');
  }
  return ReadGameDataListIn(folder, extension);
}

std::string ReadGameDataListIn(const std::string& folder, std::string& extension) {
  const std::optional<std::string> path = FindGameDataListFile(folder);
  if (!path) return {};
  std::optional<std::vector<std::uint8_t>> bytes = ReadGameDataListBytes(*path);
  if (!bytes) return {};
  std::vector<std::uint8_t>& data = *bytes;

  CrtSrand(data[kGameDataListSeedOffset]);
  for (std::size_t i = kGameDataListScrambleStart; i < kGameDataListScrambleEnd; ++i) {
    data[i] ^= static_cast<std::uint8_t>(CrtRand() >> 12);
  }
  const std::size_t keyLength = data[kGameDataListKeyLengthOffset];
  const std::size_t extensionNumber = data[kGameDataListExtensionOffset];
  if (data[kGameDataListMarkerOffset] != kGameDataListMarker ||
      keyLength > kGameDataListMaxKeyLength || extensionNumber >= kGameDataListExtensions.size()) {
    return {};
  }
  std::string key;
  if (keyLength > 0) {
    const std::size_t step = kGameDataListKeySpan / keyLength;
    for (std::size_t k = 0; k < keyLength; ++k) {
      const char c = static_cast<char>(data[kGameDataListKeyStart + k * step]);
      if (c == '\0') break;
      key.push_back(c);
    }
  }
  extension = kGameDataListExtensions[extensionNumber];
  return key;
}
