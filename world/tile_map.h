// The tile layers of the current map, drawn in three passes so that the
// characters stand between them: pass 0 below the characters, pass 1 one
// map row at a time between the rows of the draw list, pass 2 above all.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/drawing/draw_graph.h"

inline constexpr int kTileAutotileCount = 31;
// Sides of the per-frame tables of visible cells.
inline constexpr int kCellTableSide = 200;
// Cell values: chips below, autotiles (slot = value / 100000) from here.
inline constexpr int kAutotileValueBase = 100000;
inline constexpr int kLargestDrawnValue = 3333333;

struct TileMap {
  TileMap();
  // A fresh tile map whose visible-cell tables take over the given vectors'
  // storage, filled afresh.
  TileMap(std::vector<std::int32_t> cellStorage, std::vector<std::int32_t> imageCellStorage);
  // A fresh tile map for a reset of the scene. It takes over `old`'s
  // visible-cell tables, in which only the cells `old` drew are set back to
  // -1 (all others are -1 already), instead of allocating and filling them.
  static TileMap Afresh(TileMap&& old);

  // Pass 0 with row -1; pass 1 with the map row to draw; pass 2 with row -1.
  void Draw(int pass, int row);
  // The image-chip mode's draw of a pass.
  void PrepareDraw(int pass, int row);
  // Loads the tileset's images again and recomputes the draw passes.
  void ReloadTileset();
  // Answers the set-variable command's tile queries; hx, hy in half tiles.
  int QueryTileValue(int kind, int value, int hx, int hy, int layer, int flag) const;

  std::string TilesetImageName;
  std::array<std::string, kTileAutotileCount> AutotileImageNames;
  // Graphic-cache entries (-1 none).
  int BaseImage = -1;
  std::array<int, kTileAutotileCount> AutotileImages;
  std::array<std::int32_t, kTileAutotileCount> AutotileFrames{};
  std::array<std::uint8_t, kTileAutotileCount> AutotilePresent{};
  // 1 where the image's quarter cells run two per frame in every row, so a
  // quarter's place in the image follows from its number.
  std::array<std::uint8_t, kTileAutotileCount> AutotileOnGrid{};
  // Quarters of an autotile cell that lie side by side in the image are
  // drawn as one piece; false draws each apart (the tests compare the two).
  bool JoinAutotileQuarters = true;
  // Joined quarters are drawn from a block of the whole cell, made once per
  // slot, shape and frame: one draw instead of up to four; false draws the
  // quarters themselves (the tests compare the two).
  bool UsePreparedBlocks = true;
  // Pass 0 keeps its cells between frames in a wrap-around graph and draws
  // again only the cells that scrolled in or changed; false draws every cell
  // every frame (the tests compare the two).
  bool UseLayerCache = true;
  // Per attribute entry: 2 above everything, 1 row by row, 0 below.
  std::vector<std::uint8_t> ChipPass;
  std::int32_t AnimationCounter = 0;
  // Per visible cell, the last layer drawn this frame (-1 none).
  std::vector<std::int32_t> CellLayer;
  std::vector<std::int32_t> ImageCellLayer;
  // Image-chip mode: each chip image whole, and its frames.
  std::vector<int> ImageChipGraphs;
  std::vector<std::vector<int>> ImageChipCells;
  // Scroll position in pixels, set by the frame step from the map's.
  int scrollX = 0;
  int scrollY = 0;

 private:
  // The cells of a table that may hold a layer other than -1: all others do,
  // so a frame clears these alone.
  struct CellBox {
    int rowFrom = 0, rowTo = 0, columnFrom = 0, columnTo = 0;  // half-open
    // Grows the box to hold row `row`, columns [columnFrom, columnTo).
    void Include(int row, int from, int to) {
      if (rowFrom >= rowTo) {
        *this = CellBox{row, row + 1, from, to};
        return;
      }
      rowFrom = std::min(rowFrom, row);
      rowTo = std::max(rowTo, row + 1);
      columnFrom = std::min(columnFrom, from);
      columnTo = std::max(columnTo, to);
    }
  };
  std::array<CellBox, 2> touched_{};  // CellLayer, ImageCellLayer
  // Over tables that are all -1 already (a size other than the tables'
  // is filled).
  struct ClearTables {};
  TileMap(std::vector<std::int32_t> cellTable, std::vector<std::int32_t> imageCellTable,
          ClearTables);
  // The cells of table 0 (CellLayer) or 1 (ImageCellLayer) that frames drew
  // set back to -1.
  void ClearTouched(int table);
  struct Window;
  // The prepared blocks of one autotile slot, made from image `whole` of
  // `frames` frames: graph handles by shape * frames + frame (-1 not made).
  // Owned: released with the tile map; a moved-from map owns none.
  class PreparedBlocks {
   public:
    PreparedBlocks() = default;
    PreparedBlocks(PreparedBlocks&& other) noexcept { *this = std::move(other); }
    PreparedBlocks& operator=(PreparedBlocks&& other) noexcept;
    PreparedBlocks(const PreparedBlocks&) = delete;
    PreparedBlocks& operator=(const PreparedBlocks&) = delete;
    ~PreparedBlocks() { Release(); }
    // The handle slot for the block; the list is emptied first when the
    // image, its frames or the graphic cache's pixels changed.
    int& Block(int whole, int frames, int shape, int frame);
    void Release();

   private:
    int whole_ = -1;
    int frames_ = 0;
    std::uint64_t reloads_ = 0;
    std::vector<int> graphs_;
  };
  std::array<PreparedBlocks, kTileAutotileCount> blocks_;

  // A graph handle released with its owner; a moved-from owner holds none.
  class OwnedGraph {
   public:
    OwnedGraph() = default;
    OwnedGraph(OwnedGraph&& other) noexcept { *this = std::move(other); }
    OwnedGraph& operator=(OwnedGraph&& other) noexcept;
    OwnedGraph(const OwnedGraph&) = delete;
    OwnedGraph& operator=(const OwnedGraph&) = delete;
    ~OwnedGraph() { Reset(-1); }
    int Get() const { return handle_; }
    void Reset(int handle);

   private:
    int handle_ = -1;
  };
  // What a cell of the kept pass 0 holds: the values of its layers, the
  // last layer drawn and the animation step (-1 for a still cell).
  struct KeptCell {
    std::array<std::int32_t, 3> values{};
    std::int32_t animation = -1;
    std::int8_t drawn = -1;
    // 0 nothing kept, 1 kept in the graph, 2 drawn straight into the screen
    // each frame (partly transparent pixels of its images lie over what is
    // beneath it).
    std::uint8_t state = 0;
  };
  // Pass 0 kept between frames (tile_map_cache.cpp). Cell (a, b) of the map
  // window's absolute grid lies at slot (a mod columns, b mod rows).
  struct KeptPass {
    OwnedGraph graph;
    int columns = 0, rows = 0, tile = 0;
    // What every kept cell was drawn under: a change draws them all again.
    struct DrawnUnder {
      std::uint64_t reloads = 0, tileset = 0;
      int red = -1, green = -1, blue = -1;
      bool joined = false, prepared = false;
      // GraphPixelsVersion of the tileset's image and each autotile image.
      std::vector<std::uint64_t> images;
      bool operator==(const DrawnUnder&) const = default;
    };
    DrawnUnder under;
    std::vector<KeptCell> cells;
    // Per quarter of a slot (blocks of half a tile, row by row): copied
    // where an opaque image covers it, skipped where no image draws.
    std::vector<std::uint8_t> kinds;
    // GraphRectKind of the quarters of the images drawn, by graph and
    // offset: a table looked up by a hash of the two, an entry replaced when
    // another pair lands on it.
    struct ImageQuarter {
      std::int64_t key = -1;
      std::uint8_t kind = 0;
    };
    std::vector<ImageQuarter> imageQuarters;
    // The brightness of the last frame: a change draws plainly until it holds.
    int lastRed = -1, lastGreen = -1, lastBlue = -1;
  };
  KeptPass kept_;
  // Renewed by every load of the tileset's images.
  std::uint64_t tilesetLoads_ = 0;
  friend void LoadTilesetImages(TileMap& tileMap);
  // Where pieces are drawn: the screen's size, or the kept graph's.
  int boundsWidth_ = 0, boundsHeight_ = 0;
  // Drawing a cell into the kept graph at (slotX_, slotY_): what its images
  // did to each quarter (a GraphRectKind, opaque once any image covers it),
  // and whether the cell cannot be kept.
  bool keeping_ = false;
  int slotX_ = 0, slotY_ = 0;
  std::array<std::uint8_t, 4> quarters_{};
  bool unkept_ = false;
  bool keepBroken_ = false;  // an image reached past its place
  // A cell looked at without drawing (the kept pass's plan).
  bool dryRun_ = false;
  bool cellAnimated_ = false;
  // Whether pass 0 can be kept this frame.
  bool KeptPassServes();
  // Pass 0 from the kept graph; false (nothing drawn, no cell set) where the
  // plain pass must draw it (a bad cell, an image that cannot be kept).
  struct WindowColumn {
    int c, columnIndex, mapX, x;
  };
  // `rowIndexBase` is window row 0's row in the visible-cell table.
  bool DrawKeptPass(const std::vector<WindowColumn>& columns, int firstRow, int lastRow,
                    int rowIndexBase);
  // Draws a cell into the kept graph at its slot, its pieces left in
  // rowPieces_ for the next DrawRowPieces; its state (KeptCell).
  std::uint8_t KeepCell(const WindowColumn& column, int row, int mapY, int slotX, int slotY);
  // The cells of the map's three layers, looked up without the layers'
  // checks per call.
  class LayerCells {
   public:
    LayerCells();
    // The values of the three layers at a map cell (INT32_MIN for none).
    std::array<std::int32_t, 3> At(int mapX, int mapY) const;

   private:
    std::array<const std::int32_t*, 3> cells_{};
    std::array<std::size_t, 3> widths_{}, heights_{};
  };
  // Draws the prepared block of a joined cell; false where none can be made.
  bool DrawPreparedBlock(std::size_t slot, int whole, int frames, int frame, int shape,
                         const std::array<int, 4>& quarters, int x, int y);
  // Draws the cells of one pass over the window; false ends the frame's
  // drawing (a bad cell value).
  void DrawCells(int pass, int row, bool imageChips);
  bool DrawCell(int pass, int column, int row, int mapX, int mapY, std::int32_t& drawn, int x,
                int y);
  void DrawImageChipCell(int pass, int mapX, int mapY, int tableIndex, int x, int y);
  void DrawPiece(int graph, int x, int y, int width, int height);
  // In the kept graph: notes an image drawn at (x, y) into a place of that
  // size; a width of 0 notes an image the cell cannot be kept with.
  void NoteKeptSource(int graph, int x, int y, int width, int height);
  // Unscaled pieces of the map row being drawn, per layer: pieces of one
  // layer never overlap, so each layer's are drawn together, the layers in
  // order, when the row ends (or before anything is drawn straight away).
  std::array<std::vector<GraphPlace>, 3> rowPieces_;
  int pieceLayer_ = 0;  // the layer of the cell being drawn
  void DrawRowPieces();
  // Unscaled: the four quarters of an autotile cell from image `whole`.
  void DrawJoinedQuarters(int whole, int frame, const std::array<int, 4>& digits, int x,
                          int y) const;
};

// Loads the images of the current tileset (or, in image-chip mode, the chip
// images) into `tileMap`.
void LoadTilesetImages(TileMap& tileMap);

// The map cell under cell `cell` of the window on an axis scrolled by
// `scroll` pixels: wrapped on a looping axis, -1 outside a map that does not.
int MapCellOfWindow(int scroll, int cell, int size, bool loop);

// The value of cell (cx, cy) of `layer`, wrapped onto the map; false for a
// map without cells or a missing layer.
bool TileCellValue(int layer, int cx, int cy, int* value);

// The draw pass of a chip attribute: 2 for 0x10, else 1 for 0x100, else 0.
int ChipPassOf(std::int32_t attributes);
