#include "data/data_file_scrambling.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "data/cpu_clones.h"
#include "data/damaged_data_file.h"
#include "data/data_file_scrambling_wide.h"
#include "platform/system/crt_random.h"

namespace {

bool gPlainForTests = false;

// The state `draws` steps of the generator later is state * multiplier +
// increment (modulo 2^32).
struct GeneratorJump {
  std::uint32_t multiplier = 1;
  std::uint32_t increment = 0;

  constexpr std::uint32_t Apply(std::uint32_t state) const {
    return state * multiplier + increment;
  }
  // This jump followed by `next`.
  constexpr GeneratorJump Then(const GeneratorJump& next) const {
    return {next.multiplier * multiplier, next.multiplier * increment + next.increment};
  }
};

constexpr GeneratorJump kOneDraw{kCrtRandMultiplier, kCrtRandIncrement};

// The draws are made in independent lanes, each a fixed number of draws
// ahead of the one before, so that the lanes are stepped together (in vector
// registers: GCC's and Clang's vector types) rather than each draw waiting
// on the last.
// 256-bit vectors: one instruction each where AVX2 is present, two 128-bit
// halves elsewhere.
constexpr std::size_t kVectorBytes = 32;
using LaneVector = std::uint32_t __attribute__((vector_size(kVectorBytes)));
constexpr std::size_t kLanesPerVector = kVectorBytes / 4;
constexpr std::size_t kLanes = kLanesPerVector * 4;

constexpr GeneratorJump LaneJump() {
  GeneratorJump jump;
  for (std::size_t i = 0; i < kLanes; ++i) jump = jump.Then(kOneDraw);
  return jump;
}

// What a draw XORs into a byte: the draw (bits 16 to 30 of the state)
// shifted right by 12, that is bits 28 to 30 of the state.
inline std::uint8_t DrawMask(std::uint32_t state) {
  return static_cast<std::uint8_t>((state >> 28) & 7u);
}

// The lane that makes draw `draw` (0 to kLanes - 1) of a block, as an index
// into the lane vectors' elements. For steps 1 and 2 the draws are spread so
// that the elements of one vector, read as bytes, fall on the bytes they
// change: element i of vector k (of each vector-sized piece of the block)
// covers the piece's 32-bit word i, and vector k holds that word's draw k.
template <std::size_t Step>
constexpr std::size_t LaneOfDraw(std::size_t draw) {
  if constexpr (Step == 1 || Step == 2) {
    constexpr std::size_t kDrawsPerWord = 4 / Step;
    constexpr std::size_t kDrawsPerPiece = kVectorBytes / Step;
    const std::size_t piece = draw / kDrawsPerPiece;
    const std::size_t word = draw % kDrawsPerPiece / kDrawsPerWord;
    const std::size_t k = draw % kDrawsPerWord;
    return (piece * kDrawsPerWord + k) * kLanesPerVector + word;
  } else {
    return draw;
  }
}

// XORs bytes 0, Step, 2 Step, ... of `range` with the draws of a generator
// seeded with `seed`, exactly as drawing one number per byte in order would,
// and leaves the shared generator in the state that drawing would leave.
template <std::size_t Step>
[[gnu::always_inline]] inline void XorWithDraws(std::span<std::uint8_t> range, std::uint32_t seed) {
  static_assert(std::endian::native == std::endian::little || Step == 5,
                "the word masks assume little-endian bytes");
  const std::size_t draws = (range.size() + Step - 1) / Step;
  std::uint8_t* const bytes = range.data();
  std::uint32_t laneStates[kLanes];
  std::uint32_t state = seed;
  for (std::size_t draw = 0; draw < kLanes; ++draw) {
    state = kOneDraw.Apply(state);
    laneStates[LaneOfDraw<Step>(draw)] = state;
  }
  constexpr GeneratorJump kJump = LaneJump();
  // Four named vectors rather than an array, so they stay in registers.
  LaneVector l0, l1, l2, l3;
  std::memcpy(&l0, laneStates, sizeof l0);
  std::memcpy(&l1, laneStates + kLanesPerVector, sizeof l1);
  std::memcpy(&l2, laneStates + 2 * kLanesPerVector, sizeof l2);
  std::memcpy(&l3, laneStates + 3 * kLanesPerVector, sizeof l3);
  // (Vectors are passed by reference: a wide vector by value would follow
  // a different calling convention with and without AVX.)
  const auto xorPiece = [](std::uint8_t* piece, const LaneVector& words) {
    LaneVector data;
    std::memcpy(&data, piece, sizeof data);
    data ^= words;
    std::memcpy(piece, &data, sizeof data);
  };
  // A block's vector stores span kLanes * Step bytes, one more than its
  // draws reach when the step is 2, so whole blocks stop where that byte
  // would lie outside the range.
  const std::size_t blocks = Step == 5 ? draws / kLanes : range.size() / (kLanes * Step);
  std::size_t done = 0;
  for (; done < blocks * kLanes; done += kLanes) {
    std::uint8_t* const block = bytes + done * Step;
    const LaneVector m0 = (l0 >> 28) & 7u;
    const LaneVector m1 = (l1 >> 28) & 7u;
    const LaneVector m2 = (l2 >> 28) & 7u;
    const LaneVector m3 = (l3 >> 28) & 7u;
    if constexpr (Step == 1) {
      xorPiece(block, m0 | m1 << 8 | m2 << 16 | m3 << 24);
    } else if constexpr (Step == 2) {
      xorPiece(block, m0 | m1 << 16);
      xorPiece(block + kVectorBytes, m2 | m3 << 16);
    } else {
      std::uint32_t masks[kLanes];
      const LaneVector m[] = {m0, m1, m2, m3};
      std::memcpy(masks, m, sizeof masks);
      for (std::size_t j = 0; j < kLanes; ++j) {
        block[j * Step] ^= static_cast<std::uint8_t>(masks[j]);
      }
    }
    l0 = l0 * kJump.multiplier + kJump.increment;
    l1 = l1 * kJump.multiplier + kJump.increment;
    l2 = l2 * kJump.multiplier + kJump.increment;
    l3 = l3 * kJump.multiplier + kJump.increment;
  }
  std::memcpy(laneStates, &l0, sizeof l0);
  std::memcpy(laneStates + kLanesPerVector, &l1, sizeof l1);
  std::memcpy(laneStates + 2 * kLanesPerVector, &l2, sizeof l2);
  std::memcpy(laneStates + 3 * kLanesPerVector, &l3, sizeof l3);
  // Up to kLanes draws remain; the lanes hold them in order.
  for (std::size_t j = 0; done + j < draws; ++j) {
    bytes[(done + j) * Step] ^= DrawMask(laneStates[LaneOfDraw<Step>(j)]);
  }
  CrtSrand(CrtStateAfter(seed, draws));
}

// The passes over the range from the generator states before their first
// draws, with and without AVX2's 32-bit vector multiply.
ZARK_AVX2_CLONES void RunPasses(std::span<std::uint8_t> range, const std::uint32_t* states,
                                std::size_t passes) {
  // Passes 1, 2 and 3 step through the range by 1, 2 and 5 bytes.
  if (passes >= 1) XorWithDraws<1>(range, states[0]);
  if (passes >= 2) XorWithDraws<2>(range, states[1]);
  if (passes >= 3) XorWithDraws<5>(range, states[2]);
}

constexpr std::size_t kPassSteps[3] = {1, 2, 5};

}  // namespace

void SetPlainDescramblingForTests(bool plain) { gPlainForTests = plain; }

std::uint8_t DataChecksum(std::span<const std::uint8_t> bytes) {
  // Sixteen byte sums side by side, each modulo 256 like the total.
  using ByteVector = std::uint8_t __attribute__((vector_size(16)));
  ByteVector sums{};
  std::size_t i = 0;
  for (; bytes.size() - i >= sizeof sums; i += sizeof sums) {
    ByteVector piece;
    std::memcpy(&piece, bytes.data() + i, sizeof piece);
    sums += piece;
  }
  std::uint8_t sum = 0;
  for (std::size_t k = 0; k < sizeof sums; ++k) sum = static_cast<std::uint8_t>(sum + sums[k]);
  for (; i < bytes.size(); ++i) sum = static_cast<std::uint8_t>(sum + bytes[i]);
  return sum;
}

bool DescrambleDataFile(std::span<std::uint8_t> buffer, std::int32_t start, std::int32_t end,
                        std::span<const std::uint8_t> keys, int mode, std::uint8_t* checkByte,
                        std::string_view fileName) {
  const std::size_t keyCount = std::min<std::size_t>(keys.size(), 3);
  if (keyCount >= 1 &&
      std::all_of(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(keyCount),
                  [](std::uint8_t key) { return key == 0; })) {
    return true;
  }
  const std::size_t first = static_cast<std::size_t>(std::max<std::int32_t>(start, 0));
  const std::size_t last =
      std::min(buffer.size(), static_cast<std::size_t>(std::max<std::int32_t>(end, 0)));
  const std::span<std::uint8_t> range =
      first < last ? buffer.subspan(first, last - first) : std::span<std::uint8_t>();

  if (mode < 0 && checkByte != nullptr) *checkByte = DataChecksum(range);
  const std::uint8_t sum = DescrambleAndSum(range, keys.first(keyCount));
  if (mode > 0 && checkByte != nullptr && sum != *checkByte) {
    HandleDamagedDataFile(fileName);
    return false;
  }
  return true;
}

std::uint8_t DescrambleAndSum(std::span<std::uint8_t> range, std::span<const std::uint8_t> keys) {
  const std::size_t passes = std::min<std::size_t>(keys.size(), 3);
  if (passes == 0 || std::all_of(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(passes),
                                 [](std::uint8_t key) { return key == 0; })) {
    return DataChecksum(range);
  }
  std::uint32_t states[3] = {};
  for (std::size_t k = 0; k < passes; ++k) states[k] = keys[k];
  std::uint64_t sum = 0;
  const std::size_t done =
      gPlainForTests ? 0 : DescrambleBlocksWide(range.data(), range.size(), states, passes, sum);
  // The rest goes on from where each pass's draws stopped.
  for (std::size_t k = 0; k < passes; ++k)
    states[k] = CrtStateAfter(states[k], done / kPassSteps[k]);
  const std::span<std::uint8_t> rest = range.subspan(done);
  RunPasses(rest, states, passes);
  return static_cast<std::uint8_t>(sum + DataChecksum(rest));
}
