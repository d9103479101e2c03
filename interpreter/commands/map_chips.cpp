// Map chip, tileset and chip-attribute commands: the current map's tiles
// changed while the game runs.
#include <algorithm>
#include <array>
#include <cstdint>

#include "common/app_state.h"
#include "common/error_report.h"
#include "data/chip_number.h"
#include "interpreter/commands/handlers.h"
#include "interpreter/commands/map_chip_rules.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/variable_store.h"
#include "presentation/game_system_state.h"
#include "world/map_state.h"

namespace {

constexpr std::int32_t kRestoreAttributes = -1000000;
constexpr std::int32_t kAutotileUnit = 100000;
constexpr std::int32_t kJoinedEverywhere = 4444;
constexpr std::int32_t kFirstBaseChip = 32;

std::int32_t Arg(const EventCommand& c, std::size_t i) {
  return i < c.arguments.size() ? c.arguments[i] : 0;
}

// The chip an argument names; false when a literal cannot be converted (it
// was reported), so that the command changes nothing.
bool ChipNumber(EventInterpreter& in, std::int32_t argument, std::int32_t& chip) {
  if (argument < kMapSelfFirst) {
    chip = ConvertChipNumber(argument, ProcessingLocationText());
    return chip != 0 || argument == 0;
  }
  chip = ConvertChipNumberForCommand(OperandValue(in, argument), 1);
  return true;
}

// The map's size in cells as the header gives it, cut to what the layer
// holds so that a damaged map cannot send a write outside it.
struct LayerView {
  MapLayer* layer = nullptr;
  int width = 0;
  int height = 0;

  std::int32_t& At(int x, int y) {
    return (*layer)[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
  }
};

LayerView View(int index) {
  LayerView view;
  auto& layers = gMapState.mapData.layers;
  if (index < 0 || static_cast<std::size_t>(index) >= layers.size()) return view;
  MapLayer& layer = layers[static_cast<std::size_t>(index)];
  const std::size_t columns = layer.size();
  const std::size_t rows = columns == 0 ? 0 : layer.Cells().size() / columns;
  view.layer = &layer;
  view.width = static_cast<int>(std::min<std::size_t>(columns, std::max(gMapState.Width(), 0)));
  view.height = static_cast<int>(std::min<std::size_t>(rows, std::max(gMapState.Height(), 0)));
  return view;
}

void Rejoin(LayerView& view, int x, int y, int width, int height) {
  const int x0 = std::max(0, x - 1);
  const int x1 = std::min(view.width, x + width + 1);
  const int y0 = std::max(0, y - 1);
  const int y1 = std::min(view.height, y + height + 1);
  for (int cx = x0; cx < x1; ++cx) {
    for (int cy = y0; cy < y1; ++cy) {
      if (cx > x && cx < x + width - 1 && cy > y && cy < y + height - 1) continue;
      const std::int32_t slot = view.At(cx, cy) / kAutotileUnit;
      if (slot < 2) continue;
      std::array<bool, 9> flags{};
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = cx + dx;
          const int ny = cy + dy;
          bool joined = true;
          if (nx >= 0 && nx < view.width && ny >= 0 && ny < view.height) {
            joined = view.At(nx, ny) / kAutotileUnit == slot;
          }
          flags[static_cast<std::size_t>((dy + 1) * 3 + dx + 1)] = joined;
        }
      }
      view.At(cx, cy) = slot * kAutotileUnit + AutotileShapeFromNeighbours(flags);
    }
  }
}

}  // namespace

bool CmdChipAttribute(EventInterpreter& in) {
  const EventCommand& c = *in.currentCommand;
  if (Arg(c, 1) == kRestoreAttributes) {
    gMapState.chipAttributes = gMapState.loadedChipAttributes;
    gMapState.NotePassabilityChanged();
    gAppState.tilesetReload = 1;
    return true;
  }
  std::int32_t chip = 0;
  if (!ChipNumber(in, Arg(c, 1), chip)) return true;
  if (gGameSystem.ImageChipMode == 1) chip += 1;
  if (chip >= 0 && static_cast<std::size_t>(chip) < gMapState.chipAttributes.size()) {
    gMapState.chipAttributes[static_cast<std::size_t>(chip)] = Arg(c, 2);
    gMapState.NotePassabilityChanged();
  }
  // Every chip's draw pass is worked out again from the attributes.
  gAppState.tilesetReload = 1;
  return true;
}

bool CmdChangeTileset(EventInterpreter& in) {
  const std::int32_t number = OperandValue(in, Arg(*in.currentCommand, 1));
  if (number < 0 || number >= GetTileSetCount(gMapState.tileSetList)) return true;
  const TileSet& set = gMapState.tileSetList.sets[static_cast<std::size_t>(number)];
  gMapState.tileSet = set;
  gMapState.tilesetImage = set.imageFiles[0];
  for (std::size_t i = 0; i < gMapState.autotileImages.size() && i + 1 < set.imageFiles.size();
       ++i) {
    gMapState.autotileImages[i] = set.imageFiles[i + 1];
  }
  gMapState.chipAttributes = set.attributes;
  gMapState.loadedChipAttributes = gMapState.chipAttributes;
  gMapState.chipTags = set.tags;
  gMapState.NotePassabilityChanged();
  gAppState.eventGraphicsReload = 1;
  gAppState.tilesetReload = 1;
  if (gGameSystem.ImageChipMode == 1) gAppState.tilesetChanged = 1;
  return true;
}

bool CmdMapChip(EventInterpreter& in) {
  const EventCommand& c = *in.currentCommand;
  // Layers are numbered from 1; any value may come, so the step down is wide.
  const std::int64_t layer = std::int64_t{OperandValue(in, Arg(c, 1))} - 1;
  const std::int32_t x = OperandValue(in, Arg(c, 2));
  const std::int32_t y = OperandValue(in, Arg(c, 3));
  std::int32_t width = OperandValue(in, Arg(c, 4));
  std::int32_t height = OperandValue(in, Arg(c, 5));
  std::int32_t chip = 0;
  if (!ChipNumber(in, Arg(c, 6), chip)) return true;
  if (layer < 0 || layer > 2 || chip < 0 ||
      static_cast<std::size_t>(chip) >= gMapState.chipAttributes.size()) {
    return true;
  }
  LayerView view = View(static_cast<int>(layer));
  if (view.layer == nullptr || x < 0 || x >= view.width || y < 0 || y >= view.height) return true;
  width = std::min(width, view.width - x);
  height = std::min(height, view.height - y);
  const std::int32_t value = chip < kFirstBaseChip ? (chip + 1) * kAutotileUnit + kJoinedEverywhere
                                                   : chip - kFirstBaseChip;
  for (int cx = x; cx < x + width; ++cx) {
    for (int cy = y; cy < y + height; ++cy) view.At(cx, cy) = value;
  }
  // An empty rectangle (a width or height of 0 or below) fills nothing, but
  // the ring around it is still joined again.
  Rejoin(view, x, y, width, height);
  // The re-joined ring keeps its tile ids; its cells are worked out all the same.
  gMapState.NoteTilesChanged(x - 1, y - 1, width + 2, height + 2);
  if (gGameSystem.ImageChipMode == 1) gAppState.tilesetChanged = 1;
  return true;
}

namespace {

constexpr std::array kRows = {
    CommandRow{240, CmdChipAttribute, CommandKind::kResult, 1, "map-chip"},
    CommandRow{241, CmdChangeTileset, CommandKind::kResult, 1, "map-chip"},
    CommandRow{242, CmdMapChip, CommandKind::kResult, 1, "map-chip"},
};

}  // namespace

std::span<const CommandRow> MapChipCommandRows() { return kRows; }
