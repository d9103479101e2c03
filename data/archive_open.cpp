// Opening and closing archives: the header, the header block, the memory
// image and its one-time XOR.
#include <algorithm>
#include <new>
#include <stdexcept>
#include <unordered_set>
#include <utility>

#include "data/archive.h"
#include "data/archive_decoders.h"

namespace {

// The bytes of the archive file, wherever they are held.
class ArchiveSource {
 public:
  virtual ~ArchiveSource() = default;
  // Copies [offset, offset + count) into `out`; false when it is not all there.
  virtual bool ReadAt(std::uint64_t offset, std::uint8_t* out, std::uint64_t count) = 0;
};

// Reads through the plain file, and a short read counts as a failure.
class FileSource : public ArchiveSource {
 public:
  explicit FileSource(ArchivePlainFile& file) : file_(file) {}
  bool ReadAt(std::uint64_t offset, std::uint8_t* out, std::uint64_t count) override {
    return file_.ReadAt(offset, out, count) == count;
  }

 private:
  ArchivePlainFile& file_;
};

// Holds only a reference, so the vector must outlive the source.
class ImageSource : public ArchiveSource {
 public:
  explicit ImageSource(const std::vector<std::uint8_t>& image) : image_(image) {}
  bool ReadAt(std::uint64_t offset, std::uint8_t* out, std::uint64_t count) override {
    if (offset > image_.size() || count > image_.size() - offset) return false;
    std::copy_n(image_.data() + offset, count, out);
    return true;
  }

 private:
  const std::vector<std::uint8_t>& image_;
};

// Reads the header and decodes the header block into the archive; the file
// size must be known. kNone on success.
ArchiveError LoadArchiveHeaders(DataArchive& archive, ArchiveSource& source) {
  std::uint8_t headerBytes[kArchiveHeaderSize];
  // Only 4 bytes are read first, so a foreign file is reported as not an archive, or as the wrong
  // version, before it is reported as cut short.
  if (archive.fileSize < 4 || !source.ReadAt(0, headerBytes, 4)) return ArchiveError::kNotAnArchive;
  if (ReadArchiveU16(headerBytes) != kArchiveMagic) return ArchiveError::kNotAnArchive;
  if (ReadArchiveU16(headerBytes + 2) != kArchiveVersion) return ArchiveError::kUnsupportedVersion;
  if (archive.fileSize < kArchiveHeaderSize ||
      !source.ReadAt(4, headerBytes + 4, kArchiveHeaderSize - 4)) {
    return ArchiveError::kTruncated;
  }
  archive.header = *ParseArchiveHeader(headerBytes);
  const ArchiveHeader& header = archive.header;
  archive.notEncrypted = (header.flags & kArchiveFlagNotEncrypted) != 0;
  archive.nameCodePage = ValidArchiveCodePage(header.nameCodePage);

  // headerBlockOffset is checked before the subtraction, so available cannot wrap.
  if (header.headerBlockOffset > archive.fileSize) return ArchiveError::kTruncated;
  const std::uint64_t available = archive.fileSize - header.headerBlockOffset;
  if ((header.flags & kArchiveFlagHeaderBlockPlain) != 0) {
    if (header.headerBlockSize > available) return ArchiveError::kTruncated;
    archive.headerBlock.resize(header.headerBlockSize);
    if (!source.ReadAt(header.headerBlockOffset, archive.headerBlock.data(),
                       header.headerBlockSize)) {
      return ArchiveError::kCannotReadFile;
    }
    // The plain block is still XORed with the archive key from key position 0, unless the archive
    // is marked not encrypted.
    if (!archive.notEncrypted) {
      XorArchiveKey(archive.headerBlock.data(), header.headerBlockSize, 0, archive.key);
    }
  } else {
    // The coded block stands last: everything from its offset to the end.
    std::vector<std::uint8_t> stored(available);
    if (!source.ReadAt(header.headerBlockOffset, stored.data(), available)) {
      return ArchiveError::kCannotReadFile;
    }
    if (!archive.notEncrypted) XorArchiveKey(stored.data(), stored.size(), 0, archive.key);
    // Each decoder is called twice: first for its output size, which sizes the buffer, then to
    // decode into it. A result that differs from that size means damage.
    const std::int64_t lzSize = DecodeArchiveHuffman(stored);
    if (lzSize < 0) return ArchiveError::kDamagedHeaderBlock;
    std::vector<std::uint8_t> lz(static_cast<std::size_t>(lzSize));
    if (DecodeArchiveHuffman(stored, lz) != lzSize) return ArchiveError::kDamagedHeaderBlock;
    // Frees the stored bytes before the decoded block is allocated.
    stored = {};
    if (DecodeArchiveLz(lz) != header.headerBlockSize) return ArchiveError::kDamagedHeaderBlock;
    archive.headerBlock.resize(header.headerBlockSize);
    if (DecodeArchiveLz(lz, archive.headerBlock) != header.headerBlockSize) {
      return ArchiveError::kDamagedHeaderBlock;
    }
  }
  // The root must be there; every other record is checked when it is used.
  if (header.fileTableOffset > archive.headerBlock.size() || !ArchiveDirectoryEntryAt(archive, 0)) {
    return ArchiveError::kDamagedHeaderBlock;
  }
  // Lookups start at the root.
  archive.currentFolder = 0;
  return ArchiveError::kNone;
}

// The normalized key text is kept as well as the key, because per-file key texts are built on it.
void BeginArchive(DataArchive& archive, std::optional<std::string_view> keyText) {
  archive.keyText = ArchiveKeyTextOf(keyText);
  archive.key = MakeArchiveKey(archive.keyText, archive.keyText.size());
}

// Keeps nothing of a failed open but the reason.
int FailArchive(DataArchive& archive, ArchiveError error) {
  // Resetting the record also drops the image and the header block; only the error survives for
  // ArchiveErrorText.
  archive = DataArchive{};
  archive.error = error;
  return -1;
}

}  // namespace

std::string_view ArchiveErrorText(ArchiveError error) {
  switch (error) {
    case ArchiveError::kNone:
      return "no error";
    case ArchiveError::kCannotOpenFile:
      return "the archive file cannot be opened";
    case ArchiveError::kCannotReadFile:
      return "the archive file cannot be read";
    case ArchiveError::kNotAnArchive:
      return "not an archive (no archive magic)";
    case ArchiveError::kUnsupportedVersion:
      return "an archive format version that cannot be read";
    case ArchiveError::kTruncated:
      return "the archive is cut short";
    case ArchiveError::kDamagedHeaderBlock:
      return "the archive's header block is damaged or its key text is wrong";
    case ArchiveError::kNotFound:
      return "no such file in the archive";
    case ArchiveError::kEntryOutsideArchive:
      return "the file's stored data lie outside the archive";
    case ArchiveError::kDamagedEntry:
      return "the file's coded data are damaged";
    case ArchiveError::kOutOfMemory:
      return "not enough memory";
    case ArchiveError::kAlreadyOpen:
      return "the archive record is already in use";
  }
  return "unknown error";
}

int OpenArchiveFile(DataArchive& archive, std::u16string_view path,
                    std::optional<std::string_view> keyText) {
  // A record that is already open is not reset; only its error is set.
  if (archive.isOpen) {
    archive.error = ArchiveError::kAlreadyOpen;
    return -1;
  }
  archive = DataArchive{};
  if (!archive.file.Open(path)) return FailArchive(archive, ArchiveError::kCannotOpenFile);
  archive.path = std::u16string(path);
  // The key must exist before the headers are read, because the header block is XORed with it.
  BeginArchive(archive, keyText);
  const std::optional<std::uint64_t> size = archive.file.Size();
  if (!size) return FailArchive(archive, ArchiveError::kCannotReadFile);
  archive.fileSize = *size;
  ArchiveError error;
  // Sizes taken from the header drive vector allocations, so allocation failures are caught here
  // and reported as out of memory.
  try {
    FileSource source(archive.file);
    error = LoadArchiveHeaders(archive, source);
  } catch (const std::bad_alloc&) {
    error = ArchiveError::kOutOfMemory;
  } catch (const std::length_error&) {
    error = ArchiveError::kOutOfMemory;
  }
  if (error != ArchiveError::kNone) return FailArchive(archive, error);
  archive.isOpen = true;
  return 0;
}

int OpenArchiveImage(DataArchive& archive, std::vector<std::uint8_t> image,
                     std::optional<std::string_view> keyText) {
  if (archive.isOpen) {
    archive.error = ArchiveError::kAlreadyOpen;
    return -1;
  }
  archive = DataArchive{};
  BeginArchive(archive, keyText);
  // The image is moved into the record before ImageSource takes its reference, so that reference
  // points at the record's own vector.
  archive.image = std::move(image);
  archive.fileSize = archive.image.size();
  archive.inMemory = true;
  ArchiveError error;
  try {
    ImageSource source(archive.image);
    error = LoadArchiveHeaders(archive, source);
    // Decryption needs the loaded header block, because DecryptArchiveImage walks the folder tree
    // from the root. A walk that exceeds its entry budget fails the open.
    if (error == ArchiveError::kNone && !archive.notEncrypted &&
        DecryptArchiveImage(archive, 0) != 0) {
      error = ArchiveError::kDamagedHeaderBlock;
    }
  } catch (const std::bad_alloc&) {
    error = ArchiveError::kOutOfMemory;
  } catch (const std::length_error&) {
    error = ArchiveError::kOutOfMemory;
  }
  if (error != ArchiveError::kNone) return FailArchive(archive, error);
  archive.isOpen = true;
  return 0;
}

int OpenArchiveFileToMemory(DataArchive& archive, std::u16string_view path,
                            std::optional<std::string_view> keyText, int /*async*/) {
  if (archive.isOpen) {
    archive.error = ArchiveError::kAlreadyOpen;
    return -1;
  }
  ArchivePlainFile file;
  if (!file.Open(path)) return FailArchive(archive, ArchiveError::kCannotOpenFile);
  const std::optional<std::uint64_t> size = file.Size();
  // A size that does not fit in size_t cannot be held in memory.
  if (!size || *size > SIZE_MAX) return FailArchive(archive, ArchiveError::kCannotReadFile);
  std::vector<std::uint8_t> image;
  try {
    image.resize(static_cast<std::size_t>(*size));
  } catch (const std::bad_alloc&) {
    return FailArchive(archive, ArchiveError::kOutOfMemory);
  } catch (const std::length_error&) {
    return FailArchive(archive, ArchiveError::kOutOfMemory);
  }
  if (file.ReadAt(0, image.data(), image.size()) != image.size()) {
    return FailArchive(archive, ArchiveError::kCannotReadFile);
  }
  file.Close();
  // OpenArchiveImage resets the record, so the path is set afterward. On failure, the record
  // already holds the error.
  if (OpenArchiveImage(archive, std::move(image), keyText) != 0) return -1;
  archive.path = std::u16string(path);
  return 0;
}

int CheckArchiveIdle(DataArchive& /*archive*/) { return 1; }

int CloseArchive(DataArchive& archive) {
  // Assigning a fresh record releases whatever the old one held.
  archive = DataArchive{};
  return 0;
}

// Walks the folder tree from folder using an explicit stack and a visited set, so each folder is
// entered once even if reached twice. Each file's stored bytes in the image are XORed with a key
// made from its own key text, with the key position starting at the entry's size. Returns -1 when
// the entries seen exceed the budget.
int DecryptArchiveImage(DataArchive& archive, std::uint64_t folder) {
  // In a sound archive every entry belongs to one folder, so the folders
  // together hold at most as many entries as the block has room for.
  std::uint64_t budget = archive.headerBlock.size() / kArchiveFileEntrySize + 1;
  std::unordered_set<std::uint64_t> visited{folder};
  std::vector<std::uint64_t> pending{folder};
  while (!pending.empty()) {
    const std::uint64_t current = pending.back();
    pending.pop_back();
    const std::optional<ArchiveDirectoryEntry> directory =
        ArchiveDirectoryEntryAt(archive, current);
    if (!directory) continue;
    for (std::uint64_t i = 0;; ++i) {
      const std::optional<ArchiveFileEntry> entry = ArchiveFolderEntry(archive, *directory, i);
      if (!entry) break;
      if (budget-- == 0) return -1;
      if (entry->IsFolder()) {
        if (visited.insert(entry->dataOffset).second) pending.push_back(entry->dataOffset);
        continue;
      }
      // Empty files have nothing stored.
      if (entry->size == 0) continue;
      const std::optional<std::uint64_t> stored = ArchiveStoredLength(archive, *entry);
      const std::uint64_t base = archive.header.dataOffset;
      // Stored data outside the image are left alone; opening the file reports them.
      if (!stored || base > archive.image.size() ||
          entry->dataOffset > archive.image.size() - base ||
          *stored > archive.image.size() - base - entry->dataOffset) {
        continue;
      }
      // current is the folder that lists the entry, so the key text carries the file's own chain
      // of folders.
      const std::string text = BuildFileKeyText(archive, current, *entry);
      const ArchiveKey key = MakeArchiveKey(text, text.size());
      XorArchiveKey(archive.image.data() + base + entry->dataOffset, *stored, entry->size, key);
    }
  }
  return 0;
}

// Reads from the file at offset and, when key is given, XORs only the bytes actually read, taking
// position as their place in the key stream.
std::uint64_t ReadArchiveBytes(void* buffer, std::uint64_t count, const ArchivePlainFile& file,
                               std::uint64_t offset, const ArchiveKey* key,
                               std::uint64_t position) {
  const std::uint64_t read = file.ReadAt(offset, buffer, count);
  if (key != nullptr) XorArchiveKey(static_cast<std::uint8_t*>(buffer), read, position, *key);
  return read;
}
