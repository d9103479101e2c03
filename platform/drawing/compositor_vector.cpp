// The row blend in 128-bit vectors (SSE2 on x86-64, NEON on ARM), and the
// choice of the wide form where the machine has it.
#include "platform/drawing/compositor_vector.h"

#include "platform/drawing/compositor_kernel.h"
#include "platform/drawing/draw_target.h"

namespace {

typedef std::uint32_t Narrow32 __attribute__((vector_size(16)));
typedef std::uint16_t Narrow16 __attribute__((vector_size(16)));

bool gWideAllowed = true;
bool gAvx512Allowed = true;

}  // namespace

void SetWideVectorsForTesting(bool allowed) {
  gWideAllowed = allowed;
  NoteDrawPathsChanged();
}

void SetAvx512VectorsForTesting(bool allowed) {
  gAvx512Allowed = allowed;
  NoteDrawPathsChanged();
}

VectorRowFunction SelectVectorRow(const VectorBlendRequest& request) {
  if (gWideAllowed && gAvx512Allowed) {
    if (VectorRowFunction avx512 = SelectAvx512VectorRow(request)) return avx512;
  }
  if (gWideAllowed) {
    if (VectorRowFunction wide = SelectWideVectorRow(request)) return wide;
  }
  return SelectRowLanes<Narrow32, Narrow16>(request);
}

ShortCopyFunction SelectShortCopy() {
  return gWideAllowed && gAvx512Allowed ? SelectAvx512ShortCopy() : nullptr;
}

BilinearRowFunction SelectBilinearRow() {
  if (gWideAllowed) {
    if (BilinearRowFunction wide = SelectWideBilinearRow()) return wide;
  }
  return &SampleBilinearLanes<Narrow32, Narrow16>;
}

BilinearBlendFunction SelectBilinearBlend(const VectorBlendRequest& request) {
  if (!gWideAllowed) return nullptr;
  if (gAvx512Allowed) {
    if (BilinearBlendFunction avx512 = SelectAvx512BilinearBlend(request)) return avx512;
  }
  return SelectWideBilinearBlend(request);
}

NearestBlendFunction SelectNearestBlend(const VectorBlendRequest& request) {
  if (!gWideAllowed) return nullptr;
  if (gAvx512Allowed) {
    if (NearestBlendFunction avx512 = SelectAvx512NearestBlend(request)) return avx512;
  }
  return SelectWideNearestBlend(request);
}
