#include "save_buffer/save_buffer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

SaveBuffer gSaveBuffer;

namespace {

constinit SaveTextDecoder gSaveTextDecoder = nullptr;

// Runs of compiled text codes are short; a "run" claiming more is no run
// (the code-page conversion judges them the same way).
constexpr unsigned kLongestTextCodeRun = 16;

// The bytes one step of the walk over a text covers at `i`: a whole text-code
// run or a whole UTF-8 character (a stray byte alone).
std::size_t StepWidth(std::string_view text, std::size_t i) {
  const auto lead = static_cast<std::uint8_t>(text[i]);
  if (lead == 1) {
    const unsigned length = i + 1 < text.size() ? static_cast<std::uint8_t>(text[i + 1]) : 0;
    return length < kLongestTextCodeRun ? std::max(length + 1, 1u) : 1;
  }
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

}  // namespace

void SetSaveTextDecoder(SaveTextDecoder decoder) { gSaveTextDecoder = decoder; }

SaveTextDecoder InstalledSaveTextDecoder() { return gSaveTextDecoder; }

std::string_view CutSaveText(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t width = StepWidth(text, i);
    if (i + width > limit) break;
    i += width;
  }
  return text.substr(0, i);
}

void SaveBuffer::BeginMeasure() {
  // The storage and its bytes stay for the write pass that follows; the
  // data shows none of them.
  size_ = 0;
  position_ = 0;
  reached_ = 0;
  staleEnd_ = 0;
  measureOnly_ = true;
  overrun_ = false;
}

void SaveBuffer::BeginWrite(std::int32_t size) {
  const std::size_t n = static_cast<std::size_t>(std::max(size, 0)) + kSaveBufferSpare;
  // Bytes beyond the storage's old end come zeroed; those before it are
  // stale until stored over or zeroed.
  staleEnd_ = static_cast<std::int32_t>(std::min(data_.size(), n));
  data_.resize(n);
  size_ = static_cast<std::int32_t>(n);
  position_ = 0;
  reached_ = 0;
  measureOnly_ = false;
  overrun_ = false;
}

void SaveBuffer::BeginRead(std::span<const std::uint8_t> bytes, bool utf8,
                           std::int16_t dataVersion) {
  BeginRead(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), utf8, dataVersion);
}

void SaveBuffer::BeginRead(std::vector<std::uint8_t>&& bytes, bool utf8, std::int16_t dataVersion) {
  Release();
  data_ = std::move(bytes);
  size_ = static_cast<std::int32_t>(
      std::min<std::size_t>(data_.size(), static_cast<std::size_t>(INT32_MAX)));
  measureOnly_ = false;
  overrun_ = false;
  utf8_ = utf8;
  dataVersion_ = dataVersion;
}

void SaveBuffer::Release() {
  std::vector<std::uint8_t>().swap(data_);
  size_ = 0;
  position_ = 0;
  reached_ = 0;
  staleEnd_ = 0;
}

std::vector<std::uint8_t> SaveBuffer::TakeData() {
  ZeroStaleRest();
  // A measure pass's storage goes with none of its old bytes.
  if (measureOnly_) data_.clear();
  std::vector<std::uint8_t> data = std::exchange(data_, {});
  Release();
  return data;
}

void SaveBuffer::Seek(std::int32_t position) {
  position = std::clamp(position, 0, size_);
  if (staleEnd_ != 0) {
    // A seek forward leaves a gap that reads as zero; one back keeps the
    // frontier where it was.
    ZeroStale(static_cast<std::size_t>(position));
    reached_ = std::max(Frontier(), position);
  }
  position_ = position;
}

void SaveBuffer::Grow(std::size_t end) {
  data_.resize(end);
  size_ = static_cast<std::int32_t>(end);
}

[[gnu::noinline]] void SaveBuffer::CopyBytes(void* to, const void* from, std::size_t bytes) {
  std::memcpy(to, from, bytes);
}

bool SaveBuffer::ReadInt32sInOrder(std::span<std::int32_t> values) {
  if (!CheckCount(static_cast<std::int64_t>(values.size()), 4)) return false;
  for (std::int32_t& value : values) {
    if (!ReadInt32(value)) return false;
  }
  return true;
}

void SaveBuffer::WriteReal(double value) {
  std::int32_t whole = 0;
  if (std::isnan(value)) {
    whole = 0;
  } else if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    whole = std::numeric_limits<std::int32_t>::max();
  } else if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    whole = std::numeric_limits<std::int32_t>::min();
  } else {
    whole = static_cast<std::int32_t>(value);  // truncates toward zero
  }
  WriteInt32(whole);
}

void SaveBuffer::WriteFloatBits(float value) {
  WriteInt32(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(value)));
}

void SaveBuffer::WriteText(std::string_view text, SaveTextLength length, std::size_t limit) {
  const std::size_t given = text.size();
  text = CutSaveText(text, std::min(limit, static_cast<std::size_t>(LongestSaveText(length))));
  if (text.size() != given) textsCut_ = true;
  const auto bytes = static_cast<std::int32_t>(text.size());
  switch (length) {
    case SaveTextLength::kByte:
      WriteByte(static_cast<std::uint8_t>(bytes + 1));
      break;
    case SaveTextLength::kInt16:
      WriteInt16(static_cast<std::int16_t>(bytes + 1));
      break;
    case SaveTextLength::kUint16:
      WriteUint16(static_cast<std::uint16_t>(bytes + 1));
      break;
    case SaveTextLength::kInt32:
      WriteInt32(bytes + 1);
      break;
  }
  if (bytes > 0) Store(reinterpret_cast<const std::uint8_t*>(text.data()), bytes);
  WriteByte(0);
  itemWidth_ = bytes + 1;
}

bool SaveBuffer::ReadReal(double& value) {
  std::int32_t whole = 0;
  if (!ReadInt32(whole)) return false;
  value = whole;
  return true;
}

bool SaveBuffer::ReadReal(float& value) {
  std::int32_t whole = 0;
  if (!ReadInt32(whole)) return false;
  value = static_cast<float>(whole);
  return true;
}

bool SaveBuffer::ReadFloatBits(float& value) {
  std::uint32_t bits = 0;
  if (!ReadLittle(bits)) return false;
  value = std::bit_cast<float>(bits);
  return true;
}

bool SaveBuffer::ReadCount(std::int32_t& count, std::int32_t itemSize) {
  std::int32_t read = 0;
  if (!ReadInt32(read) || !CheckCount(read, itemSize)) return false;
  count = read;
  return true;
}

bool SaveBuffer::ReadTextOfLength(std::string& text, SaveTextLength length,
                                  SaveTextUpgrade upgrade) {
  std::int64_t stored = 0;
  switch (length) {
    case SaveTextLength::kByte: {
      std::uint8_t n = 0;
      if (!ReadByte(n)) return false;
      stored = n;
      break;
    }
    case SaveTextLength::kInt16: {
      std::int16_t n = 0;
      if (!ReadInt16(n)) return false;
      stored = n;
      break;
    }
    case SaveTextLength::kUint16: {
      std::uint16_t n = 0;
      if (!ReadUint16(n)) return false;
      stored = n;
      break;
    }
    case SaveTextLength::kInt32: {
      std::int32_t n = 0;
      if (!ReadInt32(n)) return false;
      stored = n;
      break;
    }
  }
  return ReadTextBytes(text, stored, upgrade);
}

bool SaveBuffer::ReadAnyTextBytes(std::string& text, std::int64_t stored, SaveTextUpgrade upgrade) {
  if (!Take(stored)) return false;
  const std::string_view bytes = PassStoredText(static_cast<std::int32_t>(stored));
  if (TextAsStored(upgrade)) {
    text.assign(bytes);  // keeps the text's own buffer when it is large enough
  } else {
    text = ChangedText(bytes, upgrade);
  }
  return true;
}

std::size_t SaveBuffer::ReadShortTextsOver(std::span<std::string> texts, SaveTextUpgrade upgrade) {
  if constexpr (std::endian::native != std::endian::little) return 0;
  if (overrun_ || !TextAsStored(upgrade)) return 0;
  // The position in a local: the texts' bytes are written through char
  // pointers, which may alias the buffer's fields, so that a field would be
  // stored and loaded again around every text.
  const char* const data = reinterpret_cast<const char*>(data_.data());
  const std::int64_t size = size_;
  std::int64_t at = position_;
  std::int32_t width = 0;
  std::size_t read = 0;
  for (; read < texts.size(); ++read) {
    // Its length, then the kShortText bytes ReadTextBytes reads inline.
    if (size - at < 4 + kShortText) break;
    std::int32_t stored = 0;
    std::memcpy(&stored, data + at, sizeof stored);
    if (stored < 0 || stored > kShortText) break;
    const char* const bytes = data + at + 4;
    AssignShortText(texts[read], bytes, ShortTextBytes(bytes, static_cast<std::size_t>(stored)));
    at += 4 + stored;
    width = stored;
  }
  if (read > 0) {
    position_ = static_cast<std::int32_t>(at);
    itemWidth_ = width;
  }
  return read;
}

bool SaveBuffer::ReadTextOnto(std::vector<std::string>& texts, SaveTextUpgrade upgrade) {
  std::int32_t stored = 0;
  if (!ReadInt32(stored) || !Take(stored)) return false;
  const std::string_view bytes = PassStoredText(stored);
  if (TextAsStored(upgrade)) {
    texts.emplace_back(bytes);
  } else {
    texts.push_back(ChangedText(bytes, upgrade));
  }
  return true;
}

std::string_view SaveBuffer::PassStoredText(std::int32_t n) {
  const char* const at = reinterpret_cast<const char*>(data_.data()) + position_;
  // Most texts are short: their zero is found a word at a time, without a
  // call.
  std::size_t length = 0;
  if (n <= kShortText && size_ - position_ >= kShortText) {
    length = ShortTextBytes(at, static_cast<std::size_t>(n));
  } else {
    const void* zero = std::memchr(at, 0, static_cast<std::size_t>(n));
    length = zero == nullptr ? static_cast<std::size_t>(n)
                             : static_cast<std::size_t>(static_cast<const char*>(zero) - at);
  }
  const std::string_view bytes(at, length);
  itemWidth_ = n;
  position_ += n;
  return bytes;
}

// Kept out of ReadTextBytes, so that a text taken as it is stored builds no
// text of its own.
[[gnu::noinline]] std::string SaveBuffer::ChangedText(std::string_view bytes,
                                                      SaveTextUpgrade upgrade) const {
  std::string upgraded;
  if (upgrade != nullptr && dataVersion_ < kSaveTextCodesVersion) {
    upgraded = upgrade(bytes);
    bytes = upgraded;
  }
  if (utf8_ || gSaveTextDecoder == nullptr) return std::string(bytes);
  return gSaveTextDecoder(bytes);
}
