// The body scrambling of data files and save files, with its 8-bit checksum.
//
// A body is scrambled by up to three passes. Pass k seeds the C runtime's
// generator (platform/system/crt_random.h) with key byte k and XORs every byte of
// the range at steps of 1, 2 and 5 (passes 1, 2, 3) with the next draw
// shifted right by 12, so only the low three bits of a byte ever change. The
// passes are their own inverse: the same call scrambles and descrambles.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// Scrambles or descrambles buffer[start, end), and keeps or checks its sum.
//   keys: the key bytes; their number (up to 3) is the number of passes.
//     When there is at least one and all are 0, nothing at all happens.
//   mode < 0 (writer): the sum of the plain bytes is stored in *checkByte
//     before the passes.
//   mode 0: the passes only.
//   mode > 0 (reader, usually with no keys): after the passes the sum is
//     compared with *checkByte; a difference is a damaged file
//     (HandleDamagedDataFile with `fileName`) and gives false.
// The range is clipped to the buffer; an empty range changes nothing and sums
// to 0. A null checkByte makes a non-zero mode act as 0. Returns true except
// for a failed check.
bool DescrambleDataFile(std::span<std::uint8_t> buffer, std::int32_t start, std::int32_t end,
                        std::span<const std::uint8_t> keys, int mode, std::uint8_t* checkByte,
                        std::string_view fileName);

// The 8-bit sum (modulo 256) of the bytes.
std::uint8_t DataChecksum(std::span<const std::uint8_t> bytes);

// The passes DescrambleDataFile makes over the range (mode 0), then the 8-bit
// sum of the range as they leave it, in one sweep where the processor allows.
// No keys, or keys that are all 0: no passes, only the sum.
std::uint8_t DescrambleAndSum(std::span<std::uint8_t> range, std::span<const std::uint8_t> keys);

// Test hook: true makes the passes run in the plain way only, so that tests
// can compare it with the wide sweep.
void SetPlainDescramblingForTests(bool plain);
