// The choice of the block removal's form: AVX-512's where the machine has
// it, else AVX2's; and the plain form (a bit per byte gathered in a loop),
// too slow to beat the byte walk, only when a test asks for it.
#include "platform/text/needle_removal.h"

#include "platform/text/needle_removal_kernel.h"

bool RemoveNeedleBlocksAvx512(const char* source, std::size_t size, const char* needle,
                              std::size_t needleSize, char* out, NeedleRemovalState& state);
bool RemoveNeedleBlocksWide(const char* source, std::size_t size, const char* needle,
                            std::size_t needleSize, char* out, NeedleRemovalState& state);

namespace {

NeedleRemovalForm gForm = NeedleRemovalForm::kWidest;

struct PlainOps {
  static const char* Load(const char* p) { return p; }
  static std::uint64_t Equal(const char* p, char byte) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < kRemovalBlock; ++i) {
      bits |= static_cast<std::uint64_t>(p[i] == byte) << i;
    }
    return bits;
  }
  static std::uint64_t EqualAt(const char* p, char byte) { return Equal(p, byte); }
  static void Compress(char* out, const char* p, std::uint64_t keep) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < kRemovalBlock; ++i) {
      out[n] = p[i];
      n += (keep >> i) & 1;
    }
  }
};

}  // namespace

bool NeedleRemovableInBlocks(std::string_view needle) {
  if (needle.empty() || needle.size() > 3 || needle.find('\1') != std::string_view::npos) {
    return false;
  }
  // A needle whose first byte ends it can overlap itself ("aa", "aba").
  return needle.size() == 1 || needle.front() != needle.back();
}

bool NeedleRemovalInBlocksRuns() {
  static const bool wide = [] {
    char out[1];
    NeedleRemovalState state;
    return RemoveNeedleBlocksWide("", 0, "a", 1, out, state);
  }();
  return gForm == NeedleRemovalForm::kPlain || wide;
}

void RemoveNeedleBlocks(std::string_view source, std::string_view needle, char* out,
                        NeedleRemovalState& state) {
  const char* bytes = source.data();
  if (gForm == NeedleRemovalForm::kWidest &&
      RemoveNeedleBlocksAvx512(bytes, source.size(), needle.data(), needle.size(), out, state)) {
    return;
  }
  if (gForm != NeedleRemovalForm::kPlain &&
      RemoveNeedleBlocksWide(bytes, source.size(), needle.data(), needle.size(), out, state)) {
    return;
  }
  if (gForm == NeedleRemovalForm::kPlain) {
    RemoveBlocksForNeedle<PlainOps>(bytes, source.size(), needle.data(), needle.size(), out, state);
  }
}

void SetNeedleRemovalFormForTesting(NeedleRemovalForm form) { gForm = form; }
