// The scrambling passes in one sweep of 512-bit vectors (AVX-512 with its
// byte permutes), the byte sum taken on the way. Built with those forms on
// its own (see CMakeLists.txt) and run only where the processor has them.
#pragma once

#include <cstddef>
#include <cstdint>

// The number of bytes one step of the sweep covers: a whole number of draws
// for each pass's step (1, 2 and 5).
inline constexpr std::size_t kWideScramblingBlock = 320;

// Runs `passes` (1 to 3) passes over the whole blocks at the front of
// bytes[0, size): pass k starts from generator state states[k] (the state
// before its first draw) and steps by 1, 2, 5 bytes. Adds the descrambled
// bytes to `sum` and returns how many bytes were done (a multiple of
// kWideScramblingBlock); 0, with nothing done, where the processor or the
// build lacks the forms. The shared generator is not touched.
std::size_t DescrambleBlocksWide(std::uint8_t* bytes, std::size_t size, const std::uint32_t* states,
                                 std::size_t passes, std::uint64_t& sum);
