// The game's images loaded by file name (the graphic cache), and images cut
// into cells for callers that own them. The map, character, window and text
// drawing all draw from here, so it lives below them; what reloads it after a
// screen-mode change reaches those layers and lives in the shell
// (shell/graphic_cache.h).
//
// Names are UTF-8, relative to the data folder; the file read is
// gGameDataPath + name, through the file layer, so archives serve it as
// folders. A missing or undecodable file is reported through ReportError
// (pending saves written first) and the game goes on: the caller gets false
// or -1 and draws nothing for it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The table, four containers kept in step. gGraphicIndex maps a file name
// (exactly as passed, letter case kept) to its entry number in the three
// lists. An entry's handles are the whole image first, then its cells row by
// row, each row left to right. Entries are added by LoadGraphic and removed
// only by ReleaseAllGraphics; the handles belong to the table.
extern std::map<std::string, int> gGraphicIndex;
extern std::vector<std::vector<int>> gGraphicHandles;
extern std::vector<int> gGraphicColumns;
extern std::vector<int> gGraphicRows;

// Per entry, the cell size in pixels when it was given in pixels (size mode
// 1), else 0 x 0: the cells are then the image's size divided by the counts.
// A 100-pixel-wide image cut into 32-pixel cells gets 3 cells of 32 pixels,
// not of 33, here and at every reload.
struct GraphicCellSize {
  int width = 0;
  int height = 0;
};
extern std::vector<GraphicCellSize> gGraphicCellSizes;

inline constexpr int kSizeModeCellPixels = 1;

// Loads `fileName` once. With sizeMode 1 `first` and `second` are the cell
// width and height in pixels, otherwise the numbers of columns and rows. A
// name already in the table answers true at once, whatever the sizes; an
// empty name answers true and loads nothing. false, reported, when the file
// is missing or does not decode (a movie file gets its own message); the
// name is then not entered, so a later call tries again, but is reported
// only the first time until ForgetGraphicFailures (or ReleaseAllGraphics):
// a text that shows a missing image asks for it every frame. A grid whose
// cells would be empty (0 columns or rows, or a cell size of 0) cuts no
// cells.
[[nodiscard]] bool LoadGraphic(int first, int second, int sizeMode, std::string fileName);
// Lets the next failure of every name be reported again (a file may have
// been written since).
void ForgetGraphicFailures();

// Reads every entry's file again, in ascending byte order of the names.
// Mode 0 decodes each into its existing whole image, so the cells cut from it
// show the new pixels under the same handles (after the graphics were lost).
// Mode 1 releases every handle of the entry, decodes a new image and cuts it
// again with the stored columns and rows (after a screen-mode change). false,
// reported, at the first file that cannot be opened; the entries after it
// are not visited.
bool ReLoadGraphic(int mode);
// The number of reloads so far: what was made from a cached image's pixels
// is made again when it moves.
extern std::uint64_t gGraphicReloads;

// Releases every handle of the table and empties it, failures forgotten.
// Always true.
bool ReleaseAllGraphics();

// Loads an image that the caller owns (window skins, icons); the table is not
// used. When `cells` is given and the grid has more than one column or row,
// the list is replaced by the whole image followed by its cells; with 1 x 1
// it is left as it was. The whole image's handle, or -1 for an empty name,
// a missing file (reported unless `quiet` is set) or a file that does not
// decode (reported; `cells` is then left as it was). In test play the file
// is decoded from memory, otherwise loaded by its path.
int LoadDividedGraphic(int columns, int rows, std::vector<int>* cells, std::uint8_t quiet,
                       std::string fileName);
