// Seed corpora are written by our own code, never committed: when the
// environment names a folder in ZARK_FUZZ_WRITE_SEEDS, a fuzz target's
// LLVMFuzzerInitialize writes its seeds there (scripts/fuzz.sh does this
// before each short run).
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace zark::fuzz {

inline void WriteSeedsIfAsked(const std::vector<std::string>& seeds) {
  const char* folder = std::getenv("ZARK_FUZZ_WRITE_SEEDS");
  if (folder == nullptr || *folder == '\0') return;
  for (size_t i = 0; i < seeds.size(); ++i) {
    std::ofstream out(std::string(folder) + "/seed-" + std::to_string(i), std::ios::binary);
    out.write(seeds[i].data(), static_cast<std::streamsize>(seeds[i].size()));
  }
}

}  // namespace zark::fuzz
