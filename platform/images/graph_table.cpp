// The graph handle table. A handle's index holds a slot number and a small
// generation count, so a handle kept after its release names nothing even
// when the slot has been given out again.
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "platform/drawing/back_screen.h"
#include "platform/images/graph_pixels.h"
#include "platform/images/graph_store.h"
#include "platform/images/graphs.h"
#include "platform/movies/movie_registry.h"
#include "platform/system/handles.h"

#include "platform/drawing/draw_target.h"

namespace {

// A handle index holds the slot number in its low kSlotBits bits and the generation above them, so
// at most kSlotCount graphs are live at once and a slot goes through kGenerationCount releases
// before an old handle could name it again.
constexpr int kSlotBits = 18;
constexpr int kSlotCount = 1 << kSlotBits;
constexpr int kGenerationCount = 1 << (kHandleIndexBits - kSlotBits);

// Largest side and area of a graph; bounds what hostile headers can allocate.
constexpr int kMaxGraphSide = 32768;
constexpr long long kMaxGraphPixels = 1LL << 26;

// An empty view marks a free slot; the generation stays with the slot across releases and counts
// them.
struct Slot {
  std::optional<GraphView> view;
  int generation = 0;
};

std::vector<Slot> gGraphSlots;
std::vector<int> gFreeGraphSlots;
int gGraphCount = 0;
GraphicsRestoreHandler gRestoreHandler = nullptr;

// Kind, slot range, liveness and generation are checked in that order; a handle cut from slot 5 at
// generation 2 finds nothing once slot 5 is released and handed out again at generation 3.
Slot* FindSlot(int graph) {
  if (KindOfHandle(graph) != HandleKind::kGraph) return nullptr;
  const int index = IndexOfHandle(graph);
  const int slot = index & (kSlotCount - 1);
  const int generation = index >> kSlotBits;
  if (slot >= static_cast<int>(gGraphSlots.size())) return nullptr;
  Slot& s = gGraphSlots[slot];
  if (!s.view || s.generation != generation) return nullptr;
  return &s;
}

int ReleaseGraph(int graph);

int AddView(GraphView view) {
  // CloseLibraryHandle serves graph handles too.
  static const bool registered = (RegisterHandleCloser(HandleKind::kGraph, &ReleaseGraph), true);
  (void)registered;
  // The most recently freed slot is reused first; a new slot is appended only when none is free,
  // and only up to kSlotCount.
  int slot;
  if (!gFreeGraphSlots.empty()) {
    slot = gFreeGraphSlots.back();
    gFreeGraphSlots.pop_back();
  } else {
    if (static_cast<int>(gGraphSlots.size()) >= kSlotCount) return -1;
    slot = static_cast<int>(gGraphSlots.size());
    gGraphSlots.emplace_back();
  }
  Slot& s = gGraphSlots[slot];
  s.view = std::move(view);
  ++gGraphCount;
  return MakeHandle(HandleKind::kGraph, slot | (s.generation << kSlotBits));
}

void ReleaseSlot(Slot& s, int slot) {
  SettleDrawBatch();  // a held draw may read it
  s.view.reset();
  // Wrapping modulo kGenerationCount keeps the generation within the handle-index bits above the
  // slot.
  s.generation = (s.generation + 1) % kGenerationCount;
  gFreeGraphSlots.push_back(slot);
  --gGraphCount;
}

int ReleaseGraph(int graph) {
  Slot* s = FindSlot(graph);
  if (s == nullptr) return -1;
  // ForgetMovie is told while the handle still resolves, before its slot is freed and could be
  // given out again.
  ForgetMovie(graph);
  ReleaseSlot(*s, static_cast<int>(s - gGraphSlots.data()));
  return 0;
}

}  // namespace

std::uint64_t NewPixelVersion() {
  // Versions start at 1, so a view's opacityVersion of 0 never matches a store and its first
  // IsViewOpaque call scans.
  static std::uint64_t last = 0;
  return ++last;
}

GraphView* FindGraph(int graph) {
  Slot* s = FindSlot(graph);
  return s != nullptr ? &*s->view : nullptr;
}

bool ScanViewOpacity(GraphView& view) {
  const PixelSpan span = ViewPixels(view);
  bool opaque = true;
  for (int y = 0; y < span.height && opaque; ++y) {
    const std::uint32_t* row = span.Row(y);
    // ANDing a row into 0xFF000000 leaves it unchanged only if every alpha byte is 0xFF; a pixel
    // 0x80FFFFFF turns it into 0x80000000, and the scan stops after that row. An empty view counts
    // as opaque.
    std::uint32_t all = 0xFF000000u;
    for (int x = 0; x < span.width; ++x) all &= row[x];
    opaque = all == 0xFF000000u;
  }
  view.opaque = opaque;
  // Stamped with the store's version, so IsViewOpaque reuses this answer until the next
  // NoteWritten.
  view.opacityVersion = view.store->version;
  return opaque;
}

int AddGraph(std::shared_ptr<PixelStore> store) {
  GraphView view;
  view.width = store->width;
  view.height = store->height;
  view.store = std::move(store);
  return AddView(std::move(view));
}

std::shared_ptr<PixelStore> MakePixelStore(int width, int height, std::uint32_t fill,
                                           bool hasAlpha) {
  if (width <= 0 || height <= 0 || width > kMaxGraphSide || height > kMaxGraphSide ||
      static_cast<long long>(width) * height > kMaxGraphPixels) {
    return nullptr;
  }
  auto store = std::make_shared<PixelStore>();
  store->pixels.assign(static_cast<std::size_t>(width) * height, fill);
  store->width = width;
  store->height = height;
  store->hasAlpha = hasAlpha;
  return store;
}

bool GetGraphPixels(int graph, PixelSpan* out) {
  SettleDrawBatch();  // the caller may read or change what held draws change or read
  *out = PixelSpan{};
  if (graph == kBackScreenTarget) {
    *out = BackScreenPixels();
    return !out->Empty();
  }
  GraphView* view = FindGraph(graph);
  if (view == nullptr) return false;
  // The store is marked written before the caller touches anything, so every view of it,
  // sub-graphs included, rescans its opacity on the next draw.
  view->store->NoteWritten();
  *out = ViewPixels(*view);
  return true;
}

int CreateSubGraph(int x, int y, int width, int height, int source) {
  const GraphView* parent = FindGraph(source);
  if (parent == nullptr || width <= 0 || height <= 0) return -1;
  // Clip to the source rectangle, in 64 bits so huge requests cannot wrap.
  const long long x1 = std::max<long long>(x, 0);
  const long long y1 = std::max<long long>(y, 0);
  // A request at x -10 with width 50 on a 100-wide source gives x1 0 and x2 40, a sub-graph 40
  // wide; adding the parent's offset below places a sub-graph of a sub-graph in the shared store's
  // coordinates.
  const long long x2 = std::min<long long>(static_cast<long long>(x) + width, parent->width);
  const long long y2 = std::min<long long>(static_cast<long long>(y) + height, parent->height);
  if (x2 <= x1 || y2 <= y1) return -1;
  GraphView view;
  view.store = parent->store;
  view.x = parent->x + static_cast<int>(x1);
  view.y = parent->y + static_cast<int>(y1);
  view.width = static_cast<int>(x2 - x1);
  view.height = static_cast<int>(y2 - y1);
  view.isSubGraph = true;
  return AddView(std::move(view));
}

int CreateEmptyGraph(int width, int height) {
  auto store = MakePixelStore(width, height, 0xFF000000u, false);
  return store ? AddGraph(std::move(store)) : -1;
}

int CreateDrawableGraph(int width, int height, int alphaFlag) {
  const bool alpha = alphaFlag != 0;
  // Without alpha, the store starts with alpha 255 everywhere, as hasAlpha false requires; with
  // alpha, it starts at 0, transparent black.
  auto store = MakePixelStore(width, height, alpha ? 0u : 0xFF000000u, alpha);
  return store ? AddGraph(std::move(store)) : -1;
}

int QueryGraphSize(int graph, int* width, int* height) {
  const GraphView* view = FindGraph(graph);
  if (width != nullptr) *width = view != nullptr ? view->width : 0;
  if (height != nullptr) *height = view != nullptr ? view->height : 0;
  return view != nullptr ? 0 : -1;
}

int ReleaseLibraryHandle(int handle, int) {
  // Other kinds go to CloseLibraryHandle, which reaches the closers registered through
  // RegisterHandleCloser.
  if (KindOfHandle(handle) != HandleKind::kGraph) return CloseLibraryHandle(handle);
  return ReleaseGraph(handle);
}

int DeleteAllGraphs(int) {
  ForgetAllMovies();
  for (std::size_t i = 0; i < gGraphSlots.size(); ++i) {
    // Each live slot goes through ReleaseSlot, so its generation moves on and old handles stop
    // resolving; the back screen holds no slot and is untouched.
    if (gGraphSlots[i].view) ReleaseSlot(gGraphSlots[i], static_cast<int>(i));
  }
  return 0;
}

int CountGraphHandles() { return gGraphCount; }

void SetGraphicsRestoreHandler(GraphicsRestoreHandler handler) { gRestoreHandler = handler; }

GraphicsRestoreHandler CurrentGraphicsRestoreHandler() { return gRestoreHandler; }
