/*
 * Turns the LOOPSTART and LOOPLENGTH comments of an Ogg Vorbis stream into a loop start and end.
 * Both stay -1 when there is no loop.
 */
#include "platform/sound/vorbis_loop_comments.h"

#include <string_view>

namespace {

// The decimal value after the prefix; digits beyond what 63 bits hold stop
// the run, so a damaged tag cannot overflow.
std::int64_t DecimalAfter(std::string_view text) {
  // Reads leading digits only: "12a" gives 12, and an empty or non-digit value gives 0. The bound
  // stops before value × 10 + 9 could pass INT64_MAX.
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    if (value > (INT64_MAX - 9) / 10) break;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

LoopTagPoints ReadVorbisLoopComments(const std::vector<std::string>& comments,
                                     std::int64_t totalSamples) {
  constexpr std::string_view kStart = "LOOPSTART=";
  constexpr std::string_view kLength = "LOOPLENGTH=";
  bool haveStart = false;
  std::int64_t start = 0;
  std::int64_t length = 0;
  for (const std::string& comment : comments) {
    const std::string_view text(comment);
    if (text.starts_with(kStart)) {
      start = DecimalAfter(text.substr(kStart.size()));
      haveStart = true;
    } else if (text.starts_with(kLength)) {
      length = DecimalAfter(text.substr(kLength.size()));
    }
  }
  LoopTagPoints points;
  // LOOPSTART=0 still counts, through haveStart; LOOPLENGTH=0 counts as absent. Example:
  // LOOPSTART=1000 with LOOPLENGTH=500 loops 1000..1500.
  if (!haveStart && length == 0) return points;
  if (!haveStart) {
    points.start = 0;
    points.end = length;
  } else if (length == 0) {
    points.start = start;
    points.end = totalSamples;
  } else {
    points.start = start;
    points.end = start + length;
  }
  return points;
}
