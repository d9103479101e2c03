// The one byte stream through which every part of a save is written and read.
//
// Writing runs every part's writer twice over the same code: first in
// measure-only mode, where writers only advance the position, so that the
// final position sizes the data; then for real into a buffer of that size.
// Items are little-endian, unaligned: bytes, 16- and 32-bit integers, real
// numbers as 32-bit integers truncated toward zero, and texts as a length
// (a byte, a 16-bit or a 32-bit integer, as the owner says) that counts the
// terminating zero, the bytes and the zero.
//
// Reading never leaves the data: a read that would pass the size sets the
// overrun flag and fails, and every later read fails while the flag is set,
// so a part can read on and let its caller judge the whole by the flag.
//
// Each save and each load owns its buffer and hands it to the parts, so a
// save started while a load still holds its buffer (the pending writes an
// error report flushes) never disturbs it.
//
// A buffer used again keeps its storage, never its bytes: in a write pass
// every byte no writer stored (skipped room, a gap a seek left, the spare
// room, anything a short pass never reached) is zero by the time the data
// is looked at. The storage is not cleared up front: a skip or a seek zeroes
// the stale bytes it passes over, and the rest is zeroed when Data(),
// MutableData(), TakeData() or Unread() first shows it.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// How texts of a save that is not UTF-8 become UTF-8. The text encoding
// above this layer installs the game's code-page conversion; without it such
// texts are taken as they are stored.
using SaveTextDecoder = std::string (*)(std::string_view stored);
void SetSaveTextDecoder(SaveTextDecoder decoder);
SaveTextDecoder InstalledSaveTextDecoder();

// Brings the old two-byte form of text codes up to the current form. A part
// whose texts may hold compiled text codes hands the text compiler's upgrade
// to its text reads; saves of a data version below kSaveTextCodesVersion
// then have it applied to the stored bytes before any code-page conversion.
using SaveTextUpgrade = std::string (*)(std::string_view stored);
inline constexpr std::int16_t kSaveTextCodesVersion = 125;

// The spare bytes the write pass gets beyond the measured size.
inline constexpr std::int32_t kSaveBufferSpare = 100;

// The width of a text's length item. A text too long for its length item is
// cut before it is written (CutSaveText): kByte holds up to 254 bytes,
// kInt16 up to 32766, kUint16 up to 65534.
enum class SaveTextLength : std::uint8_t { kByte, kInt16, kUint16, kInt32 };

// The longest text (in bytes, without its terminating zero) a length item
// of that width can describe.
constexpr std::int64_t LongestSaveText(SaveTextLength length) {
  switch (length) {
    case SaveTextLength::kByte:
      return 0xFF - 1;
    case SaveTextLength::kInt16:
      return 0x7FFF - 1;
    case SaveTextLength::kUint16:
      return 0xFFFF - 1;
    case SaveTextLength::kInt32:
      break;
  }
  return std::numeric_limits<std::int32_t>::max() - 1;
}

// The text's first bytes up to `limit`, cut back so that no UTF-8 character
// and no compiled text-code run (byte 1, its length byte L, L - 1 more bytes)
// is split.
std::string_view CutSaveText(std::string_view text, std::size_t limit);

class SaveBuffer {
 public:
  // Measure-only pass: the position goes back to 0, nothing is stored and
  // the data is empty (the storage is kept for the write pass).
  void BeginMeasure();
  // Write pass: a buffer of `size` + kSaveBufferSpare bytes that reads as
  // zero-filled, position 0, storing on.
  void BeginWrite(std::int32_t size);
  // Read pass over the bytes (copied, or taken over): the size is their
  // number, the position 0, the overrun flag clear. `utf8` says whether the
  // save's texts are UTF-8 (otherwise they are in the game's code page and
  // are converted); `dataVersion` is the version the save's header names
  // (SetDataVersion sets it once the header is read).
  void BeginRead(std::span<const std::uint8_t> bytes, bool utf8, std::int16_t dataVersion);
  void BeginRead(std::vector<std::uint8_t>&& bytes, bool utf8, std::int16_t dataVersion);
  // Drops the data; the position goes back to 0.
  void Release();
  // Hands the data over (its room to be used again) and drops it as Release
  // does.
  std::vector<std::uint8_t> TakeData();

  void SetDataVersion(std::int16_t version) { dataVersion_ = version; }

  // Writers store only outside measure-only mode and always advance. They
  // never fail: a write pass that outgrows its buffer grows it.
  // (Kept here, like the readers, so that the parts' writers inline them.)
  void WriteByte(std::uint8_t value) { WriteLittle(value); }
  void WriteInt16(std::int16_t value) { WriteLittle(static_cast<std::uint16_t>(value)); }
  void WriteUint16(std::uint16_t value) { WriteLittle(value); }
  void WriteInt32(std::int32_t value) { WriteLittle(static_cast<std::uint32_t>(value)); }
  // A run of int32 items, as WriteInt32 writes each.
  void WriteInt32s(std::span<const std::int32_t> values) {
    if constexpr (std::endian::native == std::endian::little) {
      Store(reinterpret_cast<const std::uint8_t*>(values.data()),
            static_cast<std::int32_t>(values.size_bytes()));
      itemWidth_ = 4;
    } else {
      for (const std::int32_t value : values) WriteInt32(value);
    }
  }
  // The value truncated toward zero as an int32 (NaN as 0, values beyond
  // the int32 range as its nearest end).
  void WriteReal(double value);
  // The four bytes of the single-precision number as they are.
  void WriteFloatBits(float value);
  // Length (byte count + 1), the bytes, a terminating zero. The text is
  // stored as it is (the program's texts are UTF-8), cut to what the length
  // item can describe, and to `limit` bytes.
  void WriteText(std::string_view text, SaveTextLength length = SaveTextLength::kInt32,
                 std::size_t limit = std::numeric_limits<std::size_t>::max());
  // Whether a text written since the buffer began was cut: what is read back
  // then differs from what was written. A writer that cuts a text itself
  // says so with NoteTextCut.
  bool TextsCut() const { return textsCut_; }
  void NoteTextCut() { textsCut_ = true; }
  // Leaves `width` bytes as they are (zero in a fresh write pass) and moves
  // past them: room that is filled in after the passes.
  void Skip(std::int32_t width) { Room(width, true); }
  // Moves past `width` bytes (at least 0) as one item and returns where
  // they go, or nullptr in measure-only mode: a writer of a record whose
  // size it knows fills them through a local pointer, so that its stores
  // need not reload the buffer's own fields after each item. The bytes it
  // leaves are as Skip leaves them.
  [[nodiscard]] std::uint8_t* Claim(std::int32_t width) { return Room(width, true); }
  // Claim for a writer that stores every one of the `width` bytes itself:
  // the room is not zeroed first, so until the writer has stored over all
  // of it, it may hold a previous pass's bytes.
  [[nodiscard]] std::uint8_t* ClaimToFill(std::int32_t width) { return Room(width, false); }

  // Readers: false (and the overrun flag set) when the item would pass the
  // size or the flag is already set; the value is then left unchanged.
  [[nodiscard]] bool ReadByte(std::uint8_t& value) { return ReadLittle(value); }
  [[nodiscard]] bool ReadInt16(std::int16_t& value) {
    std::uint16_t bits = 0;
    if (!ReadLittle(bits)) return false;
    value = static_cast<std::int16_t>(bits);
    return true;
  }
  [[nodiscard]] bool ReadUint16(std::uint16_t& value) { return ReadLittle(value); }
  [[nodiscard]] bool ReadInt32(std::int32_t& value) {
    std::uint32_t bits = 0;
    if (!ReadLittle(bits)) return false;
    value = static_cast<std::int32_t>(bits);
    return true;
  }
  // A run of int32 items: all of them, or none (and the overrun flag set)
  // when the run would pass the size.
  [[nodiscard]] bool ReadInt32s(std::span<std::int32_t> values) {
    if constexpr (std::endian::native == std::endian::little) {
      const auto width = static_cast<std::int64_t>(values.size_bytes());
      if (!Take(width)) return false;
      CopyItems(values.data(), data_.data() + position_, values.size_bytes());
      position_ += static_cast<std::int32_t>(width);
      itemWidth_ = 4;
      return true;
    } else {
      return ReadInt32sInOrder(values);
    }
  }
  // The stored whole value.
  [[nodiscard]] bool ReadReal(double& value);
  [[nodiscard]] bool ReadReal(float& value);
  [[nodiscard]] bool ReadFloatBits(float& value);
  // A text: its length L (a negative one fails like an overrun), then L
  // bytes taken up to the first zero. With `upgrade`, a save older than
  // kSaveTextCodesVersion has the upgrade applied to those bytes first.
  // Unless the save is UTF-8, the text is then converted from the game's
  // code page, control-code runs kept as they are.
  // (The int32 length, that of most texts, is read inline.)
  [[nodiscard]] bool ReadText(std::string& text, SaveTextLength length = SaveTextLength::kInt32,
                              SaveTextUpgrade upgrade = nullptr) {
    if (length != SaveTextLength::kInt32) return ReadTextOfLength(text, length, upgrade);
    std::int32_t stored = 0;
    return ReadInt32(stored) && ReadTextBytes(text, stored, upgrade);
  }
  // Texts with an int32 length, read as ReadText reads them over the texts
  // of the span in order, for as long as each is short (up to kShortText
  // bytes, that many more following it) and taken as it is stored, as most
  // texts are: without a check of the buffer's state or a store of its
  // position per text. Returns how many it read; the caller reads on from
  // the first it did not with ReadText, which gives that text what ReadText
  // always gives.
  [[nodiscard]] std::size_t ReadShortTextsOver(std::span<std::string> texts,
                                               SaveTextUpgrade upgrade = nullptr);
  // A text with an int32 length, read as ReadText reads it and appended to
  // `texts` (made there from its bytes rather than assigned to an empty
  // text). False, with `texts` as it was, where ReadText fails.
  [[nodiscard]] bool ReadTextOnto(std::vector<std::string>& texts,
                                  SaveTextUpgrade upgrade = nullptr);
  // The rest of a text whose length item `stored` was read already, taken as
  // ReadText takes it. (A short text taken as it is stored, most of a save's
  // texts, is read inline.)
  [[nodiscard]] bool ReadTextBytes(std::string& text, std::int64_t stored,
                                   SaveTextUpgrade upgrade = nullptr) {
    if (stored >= 0 && stored <= kShortText && !overrun_ && size_ - position_ >= kShortText &&
        TextAsStored(upgrade)) {
      const char* const at = reinterpret_cast<const char*>(data_.data()) + position_;
      AssignShortText(text, at, ShortTextBytes(at, static_cast<std::size_t>(stored)));
      itemWidth_ = static_cast<std::int32_t>(stored);
      position_ += static_cast<std::int32_t>(stored);
      return true;
    }
    return ReadAnyTextBytes(text, stored, upgrade);
  }

  // Whether `count` items of at least `itemSize` bytes each can still follow;
  // a negative count or one the rest of the data cannot hold fails the data
  // like an overrun, so a reader never allocates for a count that is wrong.
  [[nodiscard]] bool CheckCount(std::int64_t count, std::int32_t itemSize) {
    if (overrun_ || count < 0 || count * (itemSize > 1 ? itemSize : 1) > Remaining()) {
      overrun_ = true;
      return false;
    }
    return true;
  }
  // An int32 count checked as above.
  [[nodiscard]] bool ReadCount(std::int32_t& count, std::int32_t itemSize);

  // The bytes not read yet (none once the overrun flag is set), for a reader
  // that walks a long run of small items itself; Pass then moves past the
  // bytes it took, as reading them item by item would have.
  std::span<const std::uint8_t> Unread() const {
    if (overrun_) return {};
    ZeroStaleRest();
    return std::span<const std::uint8_t>(data_).subspan(
        static_cast<std::size_t>(position_), static_cast<std::size_t>(size_ - position_));
  }
  // Moves past `width` bytes of Unread() (0 to its size).
  void Pass(std::size_t width) { position_ += static_cast<std::int32_t>(width); }

  // Marks the data as failed, as an overrun does: a part that finds a value
  // that cannot be right (a count the data cannot hold) stops through it.
  void Fail() { overrun_ = true; }
  // Moves the read or write position (clamped to the data).
  void Seek(std::int32_t position);

  // The bytes written so far (the write pass) or being read.
  std::span<const std::uint8_t> Data() const {
    ZeroStaleRest();
    return std::span<const std::uint8_t>(data_).first(static_cast<std::size_t>(size_));
  }
  std::span<std::uint8_t> MutableData() {
    ZeroStaleRest();
    return std::span<std::uint8_t>(data_).first(static_cast<std::size_t>(size_));
  }
  std::int32_t Size() const { return size_; }
  std::int32_t Position() const { return position_; }
  std::int32_t Remaining() const { return size_ - position_; }
  bool MeasureOnly() const { return measureOnly_; }
  std::int32_t ItemWidth() const { return itemWidth_; }
  bool Overrun() const { return overrun_; }
  bool IsUtf8() const { return utf8_; }
  std::int16_t DataVersion() const { return dataVersion_; }

  // Copies `bytes` bytes. A run of up to 64 bytes (an event's or a record's
  // few slots, a short text) is copied as two fixed-size copies that overlap
  // where they meet, without memcpy's call; a longer one through CopyBytes.
  // (Public for the writers that store a record into claimed room.)
  static void CopyItems(void* to, const void* from, std::size_t bytes) {
    auto* const out = static_cast<std::uint8_t*>(to);
    const auto* const in = static_cast<const std::uint8_t*>(from);
    const auto two = [&]<std::size_t kHalf>() {
      std::uint8_t head[kHalf];
      std::uint8_t tail[kHalf];
      std::memcpy(head, in, kHalf);
      std::memcpy(tail, in + bytes - kHalf, kHalf);
      std::memcpy(out, head, kHalf);
      std::memcpy(out + bytes - kHalf, tail, kHalf);
    };
    if (bytes > 64) {
      CopyBytes(to, from, bytes);
    } else if (bytes > 32) {
      two.template operator()<32>();
    } else if (bytes > 16) {
      two.template operator()<16>();
    } else if (bytes > 8) {
      two.template operator()<8>();
    } else if (bytes >= 4) {
      two.template operator()<4>();
    } else if (bytes != 0) {
      CopyBytes(to, from, bytes);
    }
  }

 private:
  // memcpy through a call: inlined, a copy of a few items bounded by a byte
  // count is made a string move, much slower for so few bytes.
  static void CopyBytes(void* to, const void* from, std::size_t bytes);
  // The longest text read inline, and the bytes that must remain for it: its
  // zero is looked for in two 8-byte words.
  static constexpr std::int32_t kShortText = 16;
  // The bytes of a short text (`n` stored bytes, kShortText readable) before
  // its first zero.
  static std::size_t ShortTextBytes(const char* at, std::size_t n) {
    if constexpr (std::endian::native == std::endian::little) {
      constexpr std::uint64_t kLow = 0x0101010101010101u;
      constexpr std::uint64_t kHigh = 0x8080808080808080u;
      std::uint64_t words[2];
      std::memcpy(words, at, sizeof words);
      // The lowest flagged byte of a word is its first zero (flags above it
      // may be false).
      const std::uint64_t first = (words[0] - kLow) & ~words[0] & kHigh;
      const std::uint64_t second = (words[1] - kLow) & ~words[1] & kHigh;
      std::size_t zero = 16;
      if (first != 0) {
        zero = static_cast<std::size_t>(std::countr_zero(first)) / 8;
      } else if (second != 0) {
        zero = 8 + static_cast<std::size_t>(std::countr_zero(second)) / 8;
      }
      return zero < n ? zero : n;
    } else {
      const void* zero = std::memchr(at, 0, n);
      return zero == nullptr ? n : static_cast<std::size_t>(static_cast<const char*>(zero) - at);
    }
  }
  // text.assign(at, n) for n <= kShortText, in fixed-size copies over the
  // text's own characters: the general assign's checks and its memcpy call
  // cost more than the copy itself for so few bytes (and so does a call of
  // this, where the compiler would leave one).
  [[gnu::always_inline]] static void AssignShortText(std::string& text, const char* at,
                                                     std::size_t n) {
    if (text.size() < n) text.resize(n);
    char* const out = text.data();
    const auto two = [&]<std::size_t kHalf>() {
      char head[kHalf];
      char tail[kHalf];
      std::memcpy(head, at, kHalf);
      std::memcpy(tail, at + n - kHalf, kHalf);
      std::memcpy(out, head, kHalf);
      std::memcpy(out + n - kHalf, tail, kHalf);
    };
    if (n >= 8) {
      two.template operator()<8>();
    } else if (n >= 4) {
      two.template operator()<4>();
    } else {
      for (std::size_t i = 0; i < n; ++i) out[i] = at[i];
    }
    text.resize(n);
  }
  // ReadTextBytes for any text.
  bool ReadAnyTextBytes(std::string& text, std::int64_t stored, SaveTextUpgrade upgrade);
  // ReadText with a length item of any width.
  bool ReadTextOfLength(std::string& text, SaveTextLength length, SaveTextUpgrade upgrade);
  // A text's bytes upgraded and converted as ReadTextBytes says.
  std::string ChangedText(std::string_view bytes, SaveTextUpgrade upgrade) const;
  // Whether a text is taken as its bytes are stored: no upgrade due, no
  // conversion from the code page.
  bool TextAsStored(SaveTextUpgrade upgrade) const {
    return (upgrade == nullptr || dataVersion_ >= kSaveTextCodesVersion) &&
           (utf8_ || InstalledSaveTextDecoder() == nullptr);
  }
  // The `n` bytes of a stored text at the position (Take(n) has passed) up
  // to its first zero; the position moves past all n.
  std::string_view PassStoredText(std::int32_t n);
  // ReadInt32s item by item (big-endian processors).
  bool ReadInt32sInOrder(std::span<std::int32_t> values);
  // True when `width` bytes remain to be read; otherwise sets the overrun flag.
  bool Take(std::int64_t width) {
    if (overrun_ || width < 0 || position_ + width > size_) {
      overrun_ = true;
      return false;
    }
    return true;
  }
  // The write pass's stale bytes: those of [0, staleEnd_) at or after the
  // frontier, the end of the bytes this pass has stored or zeroed (every
  // item moves on from the position, which never passes the frontier, so
  // the frontier is the furthest position the pass has been at).
  std::int32_t Frontier() const { return position_ > reached_ ? position_ : reached_; }
  // Zeroes the stale bytes before `end`.
  void ZeroStale(std::size_t end) const {
    const std::size_t from = static_cast<std::size_t>(Frontier());
    if (end > static_cast<std::size_t>(staleEnd_)) end = static_cast<std::size_t>(staleEnd_);
    // The elements are never const objects, only this view of them.
    if (from < end) std::memset(const_cast<std::uint8_t*>(data_.data()) + from, 0, end - from);
  }
  // Zeroes every stale byte left: the data is about to be shown.
  void ZeroStaleRest() const {
    if (staleEnd_ == 0) [[likely]]
      return;
    ZeroStale(static_cast<std::size_t>(staleEnd_));
    staleEnd_ = 0;
  }
  // Skip, Claim and ClaimToFill: `width` bytes (at least 0) as one item,
  // their stale bytes zeroed unless the caller fills them.
  // (A measure pass has no stale bytes.)
  std::uint8_t* Room(std::int32_t width, bool zero) {
    width = width > 0 ? width : 0;
    if (zero && staleEnd_ != 0) {
      ZeroStale(static_cast<std::size_t>(position_) + static_cast<std::size_t>(width));
    }
    Store(nullptr, width);
    return measureOnly_ ? nullptr : data_.data() + (position_ - width);
  }
  void Store(const std::uint8_t* bytes, std::int32_t width) {
    itemWidth_ = width;
    if (!measureOnly_) {
      const std::size_t end = static_cast<std::size_t>(position_) + static_cast<std::size_t>(width);
      if (end > data_.size()) Grow(end);
      if (bytes != nullptr) {
        std::memcpy(data_.data() + position_, bytes, static_cast<std::size_t>(width));
      }
    }
    position_ += width;
  }
  // The data made `end` bytes long (a write pass that outgrew its buffer).
  void Grow(std::size_t end);
  template <typename Unsigned>
  void WriteLittle(Unsigned value) {
    std::uint8_t bytes[sizeof(Unsigned)];
    for (std::size_t i = 0; i < sizeof(Unsigned); ++i) {
      bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    Store(bytes, static_cast<std::int32_t>(sizeof(Unsigned)));
  }
  // Kept here so that the parts' loops over thousands of items inline them.
  template <typename Unsigned>
  bool ReadLittle(Unsigned& value) {
    constexpr auto kWidth = static_cast<std::int32_t>(sizeof(Unsigned));
    if (!Take(kWidth)) return false;
    const std::uint8_t* at = data_.data() + position_;
    Unsigned result = 0;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&result, at, sizeof result);
    } else {
      for (std::int32_t i = kWidth - 1; i >= 0; --i) {
        result = static_cast<Unsigned>((result << 8) | at[i]);
      }
    }
    value = result;
    itemWidth_ = kWidth;
    position_ += kWidth;
    return true;
  }

  std::vector<std::uint8_t> data_;
  std::int32_t size_ = 0;
  std::int32_t position_ = 0;
  // In a write pass: where a seek last left the frontier, and the end of
  // the bytes the storage held before the pass (0 once none is stale).
  std::int32_t reached_ = 0;
  mutable std::int32_t staleEnd_ = 0;
  bool measureOnly_ = false;
  std::int32_t itemWidth_ = 0;
  bool overrun_ = false;
  bool textsCut_ = false;
  bool utf8_ = true;
  std::int16_t dataVersion_ = 0;
};

// The save buffer of the parts that still reach for a shared one (the
// variable database's part by default). Main thread only.
extern SaveBuffer gSaveBuffer;
