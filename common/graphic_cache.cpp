#include "common/graphic_cache.h"

#include <array>
#include <memory>
#include <set>
#include <string_view>
#include <utility>

#include "catalogue/message_catalogue.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "common/paths.h"
#include "platform/files/file_layer.h"
#include "platform/images/graphs.h"
#include "platform/system/handles.h"
#include "platform/text/format.h"

std::map<std::string, int> gGraphicIndex;
std::vector<std::vector<int>> gGraphicHandles;
std::vector<int> gGraphicColumns;
std::vector<int> gGraphicRows;
std::vector<GraphicCellSize> gGraphicCellSizes;

namespace {

constexpr std::array<std::string_view, 4> kMovieExtensions = {".MP4", ".OGV", ".MPG", ".AVI"};
constexpr std::size_t kReadChunk = 1 << 16;

std::string FullPath(const std::string& fileName) { return gGameDataPath + fileName; }

// The names whose load failed and was reported.
std::set<std::string> gFailedGraphics;

// The rest of an open file, read to its end (the size is never trusted ahead).
// Each read goes to one chunk, left unfilled, and only what came is kept: a
// small image costs neither a zeroed chunk nor a second, larger one. A read
// that fails gives nothing: the front of an image (a run-length bitmap
// decodes from any part) must not pass for the whole.
std::vector<std::uint8_t> ReadToEnd(int file) {
  std::vector<std::uint8_t> bytes;
  const auto chunk = std::make_unique_for_overwrite<std::uint8_t[]>(kReadChunk);
  for (;;) {
    const std::int64_t got = ReadFromFile(chunk.get(), static_cast<std::int64_t>(kReadChunk), file);
    if (got < 0) return {};
    if (got == 0) return bytes;
    bytes.insert(bytes.end(), chunk.get(), chunk.get() + got);
  }
}

std::vector<std::uint8_t> ReadAndClose(int file) {
  std::vector<std::uint8_t> bytes = ReadToEnd(file);
  (void)CloseLibraryHandle(file);
  return bytes;
}

int DecodeBytes(const std::vector<std::uint8_t>& bytes) {
  return CreateGraphFromImageInMemory(bytes.data(), bytes.size(), nullptr, 0, 1, 0);
}

bool IsMovieName(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  for (std::string_view extension : kMovieExtensions) {
    if (upper.ends_with(extension)) return true;
  }
  return false;
}

// Appends the cells of a columns x rows grid of `image`, row by row, each
// cell `size` pixels, or the image's size divided by the counts for 0 x 0.
// Pixels right of or below the last whole cell belong to no cell. A grid
// whose cells would be empty cuts nothing (it would only fill the list with
// failures).
void CutIntoCells(int image, int columns, int rows, GraphicCellSize size,
                  std::vector<int>& handles) {
  if (columns <= 0 || rows <= 0) return;
  int width = 0;
  int height = 0;
  (void)QueryGraphSize(image, &width, &height);
  const int cellWidth = size.width > 0 ? size.width : width / columns;
  const int cellHeight = size.height > 0 ? size.height : height / rows;
  if (cellWidth <= 0 || cellHeight <= 0) return;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      handles.push_back(
          CreateSubGraph(c * cellWidth, r * cellHeight, cellWidth, cellHeight, image));
    }
  }
}

void ReportLoadFailure(const std::string& fileName) {
  if (IsMovieName(fileName)) {
    ReportError(TranslateTextUtf8(u"■LoadGraphic error:動画ファイルは読み込めません"), fileName, "",
                true);
    return;
  }
  ReportError(
      TranslateTextUtf8(u"【アクセスエラー】ファイルにアクセスできませんでした。 "),
      TranslateTextUtf8(
          u"WindowsVistaの場合「管理者として実行」でゲームを起動することで問題が解消されます。"),
      fileName, true);
}

}  // namespace

bool LoadGraphic(int first, int second, int sizeMode, std::string fileName) {
  if (gGraphicIndex.contains(fileName) || fileName.empty()) return true;

  const std::string path = FullPath(fileName);
  // A name leading out of the game folder is reported as a missing file.
  const int file = IsSafeDataFileName(fileName) ? OpenFileForRead(path, 0) : 0;
  if (file == 0) {
    if (!gFailedGraphics.insert(fileName).second) return false;
    ReportError(TranslateTextUtf8(u"■LoadGraphic error:以下のファイルが見つかりません"),
                FormatText(TranslateTextUtf8(u"■エラー:「%s」が見つかりません\n"), {path}),
                TranslateTextUtf8(u"ファイル読み込みエラー　※このままプレイを続行すると強制"
                                  u"終了の恐れがあります"),
                true);
    return false;
  }
  const int image = DecodeBytes(ReadAndClose(file));
  if (image == -1) {
    if (gFailedGraphics.insert(fileName).second) ReportLoadFailure(fileName);
    return false;
  }

  int columns = first;
  int rows = second;
  GraphicCellSize cellSize;
  if (sizeMode == kSizeModeCellPixels) {
    int width = 0;
    int height = 0;
    (void)QueryGraphSize(image, &width, &height);
    // A cell size of 0 gives no grid at all rather than a division by zero.
    columns = first > 0 ? width / first : 0;
    rows = second > 0 ? height / second : 0;
    cellSize = {first, second};
  }

  gGraphicIndex[fileName] = static_cast<int>(gGraphicHandles.size());
  gGraphicColumns.push_back(columns);
  gGraphicRows.push_back(rows);
  gGraphicCellSizes.push_back(cellSize);
  std::vector<int>& handles = gGraphicHandles.emplace_back();
  handles.push_back(image);
  CutIntoCells(image, columns, rows, cellSize, handles);
  return true;
}

std::uint64_t gGraphicReloads = 0;

bool ReLoadGraphic(int mode) {
  ++gGraphicReloads;
  for (const auto& [fileName, entry] : gGraphicIndex) {
    if (fileName.empty()) continue;
    const std::string path = FullPath(fileName);
    // The gate again: the file may have been replaced since it was loaded.
    const int file = IsSafeDataFileName(fileName) ? OpenFileForRead(path, 0) : 0;
    if (file == 0) {
      ReportError(
          FormatText(TranslateTextUtf8(u"■ReLoadGraphic error:ファイル %s が見つかりません\n%s"),
                     {path, fileName}),
          TranslateTextUtf8(u"ファイル読み込みエラー"), "", true);
      return false;
    }
    std::vector<int>& handles = gGraphicHandles[static_cast<std::size_t>(entry)];
    if (mode == 1) {
      for (int handle : handles) (void)ReleaseLibraryHandle(handle);
      handles.clear();
    }
    const std::vector<std::uint8_t> bytes = ReadAndClose(file);
    if (mode == 0) {
      if (!handles.empty()) {
        (void)RecreateGraphFromImageInMemory(bytes.data(), bytes.size(), handles.front());
      }
    } else {
      const int image = DecodeBytes(bytes);
      handles.push_back(image);
      const auto at = static_cast<std::size_t>(entry);
      CutIntoCells(image, gGraphicColumns[at], gGraphicRows[at], gGraphicCellSizes[at], handles);
    }
  }
  return true;
}

bool ReleaseAllGraphics() {
  for (const std::vector<int>& handles : gGraphicHandles) {
    for (int handle : handles) (void)ReleaseLibraryHandle(handle);
  }
  gGraphicHandles.clear();
  gGraphicIndex.clear();
  gGraphicColumns.clear();
  gGraphicRows.clear();
  gGraphicCellSizes.clear();
  gFailedGraphics.clear();
  return true;
}

void ForgetGraphicFailures() { gFailedGraphics.clear(); }

int LoadDividedGraphic(int columns, int rows, std::vector<int>* cells, std::uint8_t quiet,
                       std::string fileName) {
  if (fileName.empty()) return -1;
  const std::string path = FullPath(fileName);
  const int file = IsSafeDataFileName(fileName) ? OpenFileForRead(path, 0) : 0;
  if (file == 0) {
    if (quiet == 0) {
      ReportError(FormatText(TranslateTextUtf8(u"■ファイル %s (分割 %d,%d)が見つかりません\n"),
                             {path, columns, rows}),
                  TranslateTextUtf8(u"ファイル読み込みエラー"), "", true);
    }
    return -1;
  }
  int image = -1;
  if (gTestPlay == 1) {
    image = DecodeBytes(ReadAndClose(file));
  } else {
    (void)CloseLibraryHandle(file);
    image = LoadGraphFromFile(path, 0);
  }
  if (image == -1) {
    ReportError(
        FormatText(TranslateTextUtf8(u"【ERROR】 ファイル[ %s ]が正常に読み込めませんでした。"),
                   {fileName}),
        "", ProcessingLocationText(), true);
    return -1;
  }
  if (cells != nullptr && (columns > 1 || rows > 1)) {
    cells->clear();
    cells->push_back(image);
    CutIntoCells(image, columns, rows, GraphicCellSize{}, *cells);
  }
  return image;
}
