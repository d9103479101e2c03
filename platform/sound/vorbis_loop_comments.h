// The loop points that an Ogg Vorbis stream's comments carry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct LoopTagPoints {
  std::int64_t start = -1;
  std::int64_t end = -1;
};

// Over the comments in order, later ones overwriting earlier: "LOOPSTART="
// gives the start and "LOOPLENGTH=" the length. Neither (or length 0 alone)
// gives no loop; a length alone loops 0..length; a start alone (or with length
// 0) loops to the stream's end; both give start..start + length.
LoopTagPoints ReadVorbisLoopComments(const std::vector<std::string>& comments,
                                     std::int64_t totalSamples);
