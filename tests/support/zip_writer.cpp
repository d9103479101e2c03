/*
 * Writes ZIP fixtures through minizip. Entries carry Unix modes for files, folders and links and
 * an optional UTF-8 name flag. They are stored, deflated, or stored with a CRC that does not
 * match. Archives go to a file or to bytes, and an entry can declare a size of zeros far above its
 * written data. A failed write removes the partly written file.
 */
#include "tests/support/zip_writer.h"

#include <zip.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "tests/support/temp_dir.h"

namespace zark::test {

namespace {

// High byte 3 marks Unix as the maker system, under which the external attributes hold a Unix
// mode; 20 is format version 2.0.
constexpr uLong kMadeOnUnix = 3u << 8 | 20u;
constexpr uLong kUtf8NameFlag = 1u << 11;
constexpr uLong kLinkMode = 0120777;
constexpr uLong kFileMode = 0100644;
constexpr uLong kFolderMode = 0040755;
// One compressed block stands for 1 MiB of zeros.
constexpr std::uint64_t kBombBlock = 1u << 20;

bool AddEntry(zipFile zip, const ZipFixtureEntry& entry) {
  zip_fileinfo info{};
  const bool folder = !entry.name.empty() && entry.name.back() == '/';
  const uLong mode = entry.symbolicLink ? kLinkMode : folder ? kFolderMode : kFileMode;
  // The Unix mode bits sit in the high 16 bits of the external attributes.
  info.external_fa = mode << 16;
  // Folders and level 0 are stored without compression.
  const int method = entry.level == 0 || folder ? 0 : Z_DEFLATED;
  const bool raw = entry.wrongCrc;
  // With raw set, minizip neither compresses nor computes the CRC, and the closing call must
  // supply both; the negative window bits mean a raw deflate stream.
  if (zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                              method, entry.level, raw ? 1 : 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY,
                              nullptr, 0, kMadeOnUnix, entry.utf8Flag ? kUtf8NameFlag : 0,
                              0) != ZIP_OK) {
    return false;
  }
  // A raw entry is stored as given: method 0 keeps the bytes as they are.
  if (raw && method != 0) return false;
  if (!entry.data.empty() &&
      zipWriteInFileInZip(zip, entry.data.data(), static_cast<unsigned>(entry.data.size())) !=
          ZIP_OK) {
    return false;
  }
  if (raw) {
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()),
                            static_cast<uInt>(entry.data.size()));
    // XOR with a nonzero constant always changes the CRC, so the stored value never matches the
    // data.
    return zipCloseFileInZipRaw64(zip, entry.data.size(), crc ^ 0x5A5A5A5Au) == ZIP_OK;
  }
  return zipCloseFileInZip(zip) == ZIP_OK;
}

}  // namespace

bool WriteZipFile(const std::string& path, const std::vector<ZipFixtureEntry>& entries) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (zip == nullptr) return false;
  bool ok = true;
  for (const ZipFixtureEntry& entry : entries) {
    ZipFixtureEntry written = entry;
    // A wrong-CRC entry is forced to level 0, so AddEntry stores its bytes raw.
    if (written.wrongCrc) written.level = 0;
    if (!AddEntry(zip, written)) ok = false;
  }
  if (zipClose(zip, nullptr) != ZIP_OK) ok = false;
  if (!ok) std::remove(path.c_str());
  return ok;
}

std::string BuildZip(const std::vector<ZipFixtureEntry>& entries) {
  TempDir dir;
  // The archive is built on disk and read back; an empty string means it could not be written, and
  // the folder is removed on return.
  const std::string path = dir.Text() + "fixture.zip";
  if (!WriteZipFile(path, entries)) return {};
  return dir.Read("fixture.zip");
}

bool WriteZeroBombZip(const std::string& path, const std::string& name, std::uint64_t size) {
  // A full flush ends every block on a byte boundary with no reference back,
  // so one compressed block of zeros can be repeated as often as needed.
  z_stream stream{};
  if (deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  const std::string zeros(kBombBlock, '\0');
  // deflateBound plus slack lets one full-flush call fit all its output.
  std::string block(deflateBound(&stream, kBombBlock) + 64, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
  stream.avail_in = static_cast<uInt>(zeros.size());
  stream.next_out = reinterpret_cast<Bytef*>(block.data());
  stream.avail_out = static_cast<uInt>(block.size());
  deflate(&stream, Z_FULL_FLUSH);
  block.resize(block.size() - stream.avail_out);
  std::string tail(64, '\0');
  stream.next_out = reinterpret_cast<Bytef*>(tail.data());
  stream.avail_out = static_cast<uInt>(tail.size());
  // Z_FINISH with no input adds only the final block that closes the stream.
  deflate(&stream, Z_FINISH);
  tail.resize(tail.size() - stream.avail_out);
  deflateEnd(&stream);

  const uLong blockCrc =
      crc32(0, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(zeros.size()));
  uLong crc = crc32(0, Z_NULL, 0);
  const std::uint64_t blocks = size / kBombBlock;
  // The CRC of `size` zeros is built from per-block CRCs without hashing that much data; for 3 MiB
  // + 10 bytes, it combines three full blocks, then a 10-byte part.
  for (std::uint64_t i = 0; i < blocks; ++i) crc = crc32_combine64(crc, blockCrc, kBombBlock);
  const std::uint64_t rest = size % kBombBlock;
  if (rest != 0) {
    crc = crc32_combine64(
        crc, crc32(0, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(rest)),
        static_cast<z_off64_t>(rest));
  }

  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (zip == nullptr) return false;
  zip_fileinfo info{};
  info.external_fa = kFileMode << 16;
  // Raw mode with zip64 on, so the closing call sets the declared size and CRC, and the size may
  // pass 4 GiB.
  bool ok = zipOpenNewFileInZip4_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    Z_DEFLATED, 9, 1, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0,
                                    kMadeOnUnix, 0, 1) == ZIP_OK;
  // The rest below a whole block is left out of the data; the tests only
  // need the declared size.
  for (std::uint64_t i = 0; ok && i < blocks; ++i) {
    ok = zipWriteInFileInZip(zip, block.data(), static_cast<unsigned>(block.size())) == ZIP_OK;
  }
  if (ok) ok = zipWriteInFileInZip(zip, tail.data(), static_cast<unsigned>(tail.size())) == ZIP_OK;
  if (ok) ok = zipCloseFileInZipRaw64(zip, size, crc) == ZIP_OK;
  if (zipClose(zip, nullptr) != ZIP_OK) ok = false;
  if (!ok) std::remove(path.c_str());
  return ok;
}

}  // namespace zark::test
