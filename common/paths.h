// The file-system services the whole program shares: the program's folder,
// creating the folders of a relative path, moving a folder's contents, the
// check that keeps paths named by the game's events inside the game folder,
// movie file names, and the game-data list file that may name the extension
// and the key text of the game's archives.
//
// Paths are UTF-8 Windows paths (platform/files/windows_paths.h): "\" or "/"
// separate, and existing names are found whatever their letter case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The data folder below the game folder, ending in "/": "Data/" unless the
// command line names another. Set by start-up; the game-data list search
// below looks in it.
extern std::string gDataFolder;

// The program's folder, ending in "/": the current folder when the process
// started (the player is started in its game's folder), kept even though the
// process's current folder moves later. Empty when the current folder could
// not be found at start.
// Test hook: the environment variable ZARK_PROGRAM_FOLDER, when set and not
// empty, stands in for it (a "/" is added when missing).
std::string ProgramFolder();
// The same as UTF-16.
std::u16string ProgramFolderWide();

// Creates the folders of `path` below `base` (callers pass the game folder)
// and gives the part of the path after its last separator. Every "\" is
// taken as "/" and every ".." is removed from the path first, so no folder
// is made above the base. Folders that cannot be created are passed over in
// silence: the caller's write of the file then fails. Leaves the process's
// current folder at `base`.
std::string CreateSubfolders(std::string path, std::string base);

// Moves the contents of the folder `source` into `destination` (created when
// missing), sub-folders recursively; the source folder itself stays and its
// emptied sub-folders are removed. A file replaces a file of the same name
// in the destination. Entries whose names begin with "." are left where they
// are, and so is every entry that is a symbolic link in the source or meets
// one in the destination (following it would read, write or delete files
// wherever the link leads).
// 1 when everything was moved; 0 when a text is missing, the source does not
// exist or cannot be listed, the two texts name the same folder (compared
// ignoring letter case and the kind of separator), or a copy or a sub-folder
// fails. A failure stops at once; what was moved before it stays moved.
// Other texts for one folder ("a//b") lose nothing: a file is never copied
// onto itself, so the first copy fails.
// Texts are UTF-8, the system's narrow encoding here.
int MoveFolder(const char* source, const char* destination);

// Whether a path named by a game's event may be used: false for paths that
// leave the game folder or could, namely paths that
//   - begin with "//" or with two backslashes (network names),
//   - begin with one "/" or "\" (the root of the disk),
//   - hold ".." after their first character, or ":", "%", ".\" or "./"
//     anywhere,
//   - with `strict` 1 or more, hold "../" or "..\" (already refused above),
//   - meet on their way, below the game folder (ProgramFolder), a symbolic
//     link that leads out of it (platform/files/symbolic_links.h).
// ".." alone passes the loose mode only: as a file name it names nothing
// that can be written, but as a folder to list it names the parent.
bool IsSafeRelativePath(int strict, std::string path);

// The gate's test of links alone, for a path below the game folder: no link
// on the way leads out, or the path lies below a data folder that is a link
// itself and stays inside the folder it leads to.
bool LinksStayInGameFolder(const std::string& path);

// The gate for a file name taken below the data folder (the names of
// pictures, sounds, music, masks and other loaded files): one leading "../"
// or "..\" names the game folder itself, as screenshots shown as pictures
// do; after it no component may be made of dots only or hold ":", and no
// link on the way may lead out of the game folder. "%" and dots inside a
// name are the file's own. A refused name is to load nothing, as a missing
// file would.
bool IsSafeDataFileName(std::string name);

// Whether a file name ends in ".AVI", ".MP4", ".MPG" or ".OGV" in any letter
// case (the four characters alone count too).
bool IsMovieFileName(std::string name);

// The game-data list file: one of five base names ("Game", "List", "Data2",
// "GameFile", "BasicData2") with one of eight extensions (".zark", ".data",
// ".pak", ".bin", ".assets", ".content", ".res", ".resource"), searched in
// that order. Its bytes 20 to 23734 are scrambled; byte 2 numbers the
// extension of the game's archives, byte 4 seeds the scrambling, byte 19 is
// the key text's length n and its characters lie at 30 + k * (22705 / n).
inline constexpr std::size_t kGameDataListSize = 23736;
inline constexpr std::size_t kGameDataListExtensionOffset = 2;
inline constexpr std::size_t kGameDataListSeedOffset = 4;
inline constexpr std::size_t kGameDataListKeyLengthOffset = 19;
inline constexpr std::size_t kGameDataListScrambleStart = 20;
inline constexpr std::size_t kGameDataListScrambleEnd = 23735;  // exclusive
inline constexpr std::size_t kGameDataListKeyStart = 30;
inline constexpr std::size_t kGameDataListKeySpan = 22705;
inline constexpr std::size_t kGameDataListMarkerOffset = 23735;
inline constexpr std::size_t kGameDataListMaxKeyLength = 127;
// The byte a genuine file holds at kGameDataListMarkerOffset.
inline constexpr std::uint8_t kGameDataListMarker = 0x5A;

// Looks for the game-data list file beside the program (place -1) or in the
// data folder (place 0, below ProgramFolder: gDataFolder) and gives its key
// text (up to its first zero byte, if any), storing the extension it names
// (with its dot) into `extension`. The first candidate that exists is the
// one read. The empty text, with `extension` left as it was, for any other
// place, no file, a file that cannot be read, is shorter than
// kGameDataListSize, lacks the marker, or names an extension above 7 or a
// key longer than kGameDataListMaxKeyLength. Nothing is shown.
std::string FindGameDataList(int place, std::string& extension);
// The same for the list file of `folder` (ending in "/"), wherever it is.
std::string ReadGameDataListIn(const std::string& folder, std::string& extension);
