// Arbitrary bytes unpacked as a downloaded zip archive into a fresh folder,
// with small limits. Whatever the bytes, everything written must sit inside
// that folder and be a plain file or folder. Seeds are archives from our
// writer with folders, code-page and UTF-8 names, unsafe names, a link entry
// and a damaged CRC.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "save/zip_unpack.h"
#include "tests/fuzz/fuzz_seeds.h"
#include "tests/support/zip_writer.h"

namespace {

namespace fs = std::filesystem;
using zark::test::ZipFixtureEntry;

std::vector<std::string> Seeds() {
  ZipFixtureEntry damaged{"damaged.txt", "some bytes"};
  damaged.wrongCrc = true;
  ZipFixtureEntry link{"link", "/etc", false, true};
  return {
      zark::test::BuildZip({{"a/", ""}, {"a/b.txt", std::string(200, 'b')}, {"c/d/e.txt", "e"}}),
      zark::test::BuildZip({{"\x95\x5C/\x83\x5C.txt", "sjis"}, {"日本/語.txt", "utf8", true}}),
      zark::test::BuildZip({{"../x.txt", "x"}, {"/y.txt", "y"}, link, damaged}),
      zark::test::BuildZip({{"stored.bin", std::string(100, '\0'), false, false, false, 0}}),
  };
}

// Kept for the whole run (never freed), so the clean-up at exit can use it.
const fs::path& Base() {
  static const fs::path* base = [] {
    std::string pattern = (fs::temp_directory_path() / "zark-fuzz-zip-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return new fs::path(pattern);
  }();
  return *base;
}

void RemoveBase() {
  std::error_code ignored;
  fs::remove_all(Base(), ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zark::fuzz::WriteSeedsIfAsked(Seeds());
  (void)Base();
  std::atexit(RemoveBase);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path& base = Base();
  const fs::path out = base / "out";
  fs::remove_all(out);
  fs::create_directories(out);
  {
    std::ofstream zip(base / "in.zip", std::ios::binary | std::ios::trunc);
    zip.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  ZipLimits limits;
  limits.maxTotalBytes = 1u << 20;
  limits.maxEntries = 64;
  (void)ExtractZipToFolder((base / "in.zip").string(), out.string() + "/", "jpn_jpn.932", limits);

  for (const auto& item : fs::directory_iterator(base)) {
    const std::string name = item.path().filename().string();
    if (name != "in.zip" && name != "out") std::abort();
  }
  for (const auto& item : fs::recursive_directory_iterator(out)) {
    if (item.is_symlink() || !(item.is_regular_file() || item.is_directory())) std::abort();
  }
  return 0;
}
