/*
 * Opens one file of an archive as a read stream and serves reads, seeks and position queries on
 * it. OpenArchiveEntry finds the entry, checks that its stored form lies inside the archive and
 * derives its per-file key unless the archive is unencrypted. For a coded entry it then runs
 * DecodeEntry, which undoes the Huffman stage and then the LZ stage into stream.decoded.
 * ReadArchiveEntry copies from decoded or from the memory image, or reads from the archive file at
 * storedOffset plus the position. Each failure of an open goes through FailEntry, which empties
 * the stream and records the error on both the stream and the archive.
 */
#include "data/archive_entry.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <span>
#include <stdexcept>

#include "data/archive_decoders.h"
#include "platform/files/seek_position.h"

namespace {

// Gives spans of a file's stored form: straight from the memory image (free
// of XOR already), or read from the archive file and XORed at their place.
class StoredForm {
 public:
  // Holds only a reference, so the stream's archive, storedOffset, file and key must stay as they
  // are while this object is used.
  explicit StoredForm(ArchiveEntryStream& stream) : stream_(stream) {}

  // [offset, offset + count) of the stored form, which the caller has checked
  // to lie inside the archive; empty with `ok` false when the read fails.
  std::span<const std::uint8_t> Get(std::uint64_t offset, std::uint64_t count, bool& ok) {
    const DataArchive& archive = *stream_.archive;
    ok = true;
    // From a memory image the span points into the image itself, with nothing copied.
    if (archive.inMemory) return {archive.image.data() + stream_.storedOffset + offset, count};
    // The returned span aliases buffer_, so the next Get or a Release leaves it dangling.
    buffer_.resize(count);
    ok = Read(offset, buffer_.data(), count);
    return buffer_;
  }

  bool Read(std::uint64_t offset, std::uint8_t* out, std::uint64_t count) {
    const DataArchive& archive = *stream_.archive;
    if (archive.inMemory) {
      std::memcpy(out, archive.image.data() + stream_.storedOffset + offset, count);
      return true;
    }
    // The last argument places the bytes at the file's size plus the offset in the keyed stretch,
    // the same base that ReadArchiveEntry uses for uncoded files.
    const ArchiveKey* key = stream_.notEncrypted ? nullptr : &stream_.key;
    return ReadArchiveBytes(out, count, archive.file, stream_.storedOffset + offset, key,
                            stream_.file.size + offset) == count;
  }

  // Assigning an empty vector gives the memory back, which clear() alone would keep as capacity.
  void Release() { buffer_ = {}; }

 private:
  ArchiveEntryStream& stream_;
  std::vector<std::uint8_t> buffer_;
};

// Undoes the coding stages into stream.decoded. kNone on success.
ArchiveError DecodeEntry(ArchiveEntryStream& stream) {
  const ArchiveFileEntry& file = stream.file;
  const std::uint64_t size = file.size;
  // The Huffman stage yields the LZ input when both stages are present, else the file's bytes
  // themselves.
  const std::uint64_t input = file.IsLzCoded() ? file.lzSize : size;
  StoredForm stored(stream);
  bool ok = true;
  std::vector<std::uint8_t> stage;

  if (file.IsHuffmanCoded()) {
    const std::uint64_t amount = stream.archive->header.huffmanAmount;
    // When the input is larger than two amounts of KB, only its first and last 1024 * amount bytes
    // are Huffman-coded. The middle follows the Huffman stream in raw form. For example, with
    // amount 1 and input 5000, 2048 bytes are decoded and 2952 are read raw.
    const bool whole = amount == kArchiveHuffmanWhole || input <= 2048 * amount;
    const std::uint64_t streamDecoded = whole ? input : 2048 * amount;
    // This first call reads only the stream's header, so a bad declared size is caught before
    // input bytes are allocated.
    const auto huffman = stored.Get(0, file.huffmanSize, ok);
    if (!ok) return ArchiveError::kCannotReadFile;
    const std::int64_t declared = DecodeArchiveHuffman(huffman);
    if (declared < 0 || static_cast<std::uint64_t>(declared) != streamDecoded) {
      return ArchiveError::kDamagedEntry;
    }
    // The whole input is now known to be small enough: either bounded by the
    // stream's bits, or made of a middle that lies in the archive.
    stage.resize(input);
    if (DecodeArchiveHuffman(huffman, stage) != declared) return ArchiveError::kDamagedEntry;
    // The Huffman bytes are no longer needed; the raw middle is read by Read, which does not use
    // the buffer.
    stored.Release();
    if (!whole) {
      const std::uint64_t half = 1024 * amount;
      // This moves the decoded tail from [half, 2*half) to the end of the stage, leaving a gap for
      // the middle. The ranges overlap when input < 3*half, hence memmove. With input 5000 and
      // half 1024, it goes to [3976, 5000).
      std::memmove(stage.data() + input - half, stage.data() + half, half);
      if (!stored.Read(file.huffmanSize, stage.data() + half, input - 2 * half)) {
        return ArchiveError::kCannotReadFile;
      }
    }
    if (!file.IsLzCoded()) {
      stream.decoded = std::move(stage);
      return ArchiveError::kNone;
    }
  }

  // With both stages, the LZ input is the Huffman output; otherwise it is read straight from the
  // stored form below.
  std::span<const std::uint8_t> lz = stage;
  if (!file.IsHuffmanCoded()) {
    lz = stored.Get(0, file.lzSize, ok);
    if (!ok) return ArchiveError::kCannotReadFile;
  }
  // The size is probed first and must equal the entry's size before decoded is allocated.
  const std::int64_t declared = DecodeArchiveLz(lz);
  if (declared < 0 || static_cast<std::uint64_t>(declared) != size) {
    return ArchiveError::kDamagedEntry;
  }
  stream.decoded.resize(size);
  if (DecodeArchiveLz(lz, stream.decoded) != declared) return ArchiveError::kDamagedEntry;
  return ArchiveError::kNone;
}

int FailEntry(ArchiveEntryStream& stream, DataArchive& archive, ArchiveError error) {
  // Closing comes first because it resets error as well; the errors are written after it.
  CloseArchiveEntry(stream);
  stream.error = error;
  archive.error = error;
  return -1;
}

}  // namespace

int OpenArchiveEntry(ArchiveEntryStream& stream, DataArchive& archive, std::string_view path,
                     int /*async*/) {
  // Any entry opened earlier on this stream is dropped first.
  CloseArchiveEntry(stream);
  if (!archive.isOpen) return FailEntry(stream, archive, ArchiveError::kNotFound);
  const std::optional<ArchiveFileRef> found = FindArchiveFileEntry(archive, path);
  if (!found) return FailEntry(stream, archive, ArchiveError::kNotFound);
  stream.archive = &archive;
  stream.file = found->entry;
  stream.notEncrypted = archive.notEncrypted;
  // An empty file is never treated as coded, so no decoding is run for it.
  stream.coded = found->entry.size > 0 && (stream.file.IsLzCoded() || stream.file.IsHuffmanCoded());

  if (stream.file.size > 0) {
    const std::optional<std::uint64_t> stored = ArchiveStoredLength(archive, stream.file);
    const std::uint64_t base = archive.header.dataOffset;
    // Each test subtracts instead of adding, so huge offsets cannot wrap around. For example, with
    // fileSize 1000, base 100, dataOffset 850 and stored 60, the limit is 50 and the open fails.
    if (!stored || base > archive.fileSize || stream.file.dataOffset > archive.fileSize - base ||
        *stored > archive.fileSize - base - stream.file.dataOffset) {
      return FailEntry(stream, archive, ArchiveError::kEntryOutsideArchive);
    }
    // Only set for a non-empty file; an empty one keeps offset 0, which no read uses.
    stream.storedOffset = base + stream.file.dataOffset;
  }
  if (!archive.notEncrypted) {
    const std::string text = BuildFileKeyText(archive, found->folder, stream.file);
    stream.key = MakeArchiveKey(text, text.size());
  }
  if (stream.coded) {
    ArchiveError error;
    // Decoded sizes come from the archive, so an allocation too big to make (bad_alloc, or
    // length_error past max_size) is reported as kOutOfMemory rather than thrown.
    try {
      error = DecodeEntry(stream);
    } catch (const std::bad_alloc&) {
      error = ArchiveError::kOutOfMemory;
    } catch (const std::length_error&) {
      error = ArchiveError::kOutOfMemory;
    }
    if (error != ArchiveError::kNone) return FailEntry(stream, archive, error);
  }
  stream.error = ArchiveError::kNone;
  return 0;
}

std::int64_t ReadArchiveEntry(ArchiveEntryStream& stream, void* buffer, std::uint64_t count) {
  // A stream with nothing open, or one already flagged at its end, reads nothing.
  if (stream.archive == nullptr || stream.atEnd) return 0;
  const std::uint64_t size = stream.file.size;
  // The end flag is set only by a read made at or past the end, not by one that reaches it.
  if (stream.position >= size) {
    stream.atEnd = true;
    return 0;
  }
  // This cuts the request to the bytes left, so a read never runs past the file's size.
  count = std::min(count, size - stream.position);
  std::uint64_t read = count;
  if (stream.coded) {
    std::memcpy(buffer, stream.decoded.data() + stream.position, count);
  } else if (stream.archive->inMemory) {
    std::memcpy(buffer, stream.archive->image.data() + stream.storedOffset + stream.position,
                count);
  } else {
    const ArchiveKey* key = stream.notEncrypted ? nullptr : &stream.key;
    read = ReadArchiveBytes(buffer, count, stream.archive->file,
                            stream.storedOffset + stream.position, key, size + stream.position);
    // The position advances only after a full read, so a failed read leaves it where it was.
    if (read != count) return -1;
  }
  stream.position += read;
  stream.atEnd = false;
  return static_cast<std::int64_t>(read);
}

int SeekArchiveEntry(ArchiveEntryStream& stream, std::int64_t offset, int origin) {
  // The end flag is cleared only when the seek succeeds.
  if (!ClampedSeekPosition(stream.position, stream.file.size, offset, origin, stream.position)) {
    return -1;
  }
  stream.atEnd = false;
  return 0;
}

std::uint64_t TellArchiveEntry(const ArchiveEntryStream& stream) { return stream.position; }

int CheckArchiveEntryEnd(const ArchiveEntryStream& stream) { return stream.atEnd ? -1 : 0; }

// Reads never run in the background, so the stream always reports idle.
int CheckArchiveEntryIdle(const ArchiveEntryStream& /*stream*/) { return 1; }

int CloseArchiveEntry(ArchiveEntryStream& stream) {
  // A fresh stream frees decoded, nulls archive and resets position, flags and error together.
  stream = ArchiveEntryStream{};
  return 0;
}
