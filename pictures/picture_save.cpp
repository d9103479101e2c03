#include "pictures/picture_save.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "catalogue/message_catalogue.h"
#include "common/error_report.h"
#include "pictures/picture_effects.h"
#include "pictures/picture_file_cache.h"
#include "pictures/picture_services.h"
#include "platform/text/format.h"
#include "presentation/game_system_state.h"
#include "presentation/text_codes.h"
#include "presentation/text_drawer.h"

namespace {

// The save versions at which a picture record gained its fields.
constexpr std::int16_t kWithEffects = 105;  // tone, offset and scale
constexpr std::int16_t kWithScrollLink = 107;
constexpr std::int16_t kWithCorners = 114;
constexpr std::int16_t kWithBlinkAndLocation = 115;
constexpr std::int16_t kWithWobble = 116;
constexpr std::int16_t kWithAnimation = 117;
constexpr std::int16_t kWithShape = 118;
constexpr std::int16_t kWithPivotAndStretch = 129;
constexpr std::int16_t kWithMovie = 135;
constexpr std::int16_t kWithFilters = 137;

// The smallest record any version holds: the head with an empty text length
// and the first block.
constexpr std::int32_t kSmallestRecord = 12 + 72;
constexpr std::int32_t kInt32Size = 4;

// A file picture cut into this many cells or more is refused, as a show
// refuses it: a damaged save could otherwise ask for a cell per pixel.
constexpr long long kMostCells = 10000;

// Each field list below is written and read through the same list, so the
// writer and the reader cannot drift apart.
template <typename P>
auto EffectFields(P& p) {  // tone, offset and scale
  return std::array{&p.toneColour,   &p.toneColourFrom,   &p.toneLeft,     &p.toneLength,
                    &p.offsetX,      &p.offsetY,          &p.offsetXFrom,  &p.offsetYFrom,
                    &p.offsetLeft,   &p.offsetLength,     &p.scaleCentreX, &p.scaleCentreXFrom,
                    &p.scaleCentreY, &p.scaleCentreYFrom, &p.scaleLeft,    &p.scaleLength,
                    &p.scalePercent, &p.scalePercentFrom};
}
template <typename P>
auto BlinkFields(P& p) {
  return std::array{&p.blinkColour, &p.blinkPeriod, &p.blinkPhase, &p.blinkMode};
}
template <typename P>
auto WobbleFields(P& p) {
  return std::array{&p.wobbleX, &p.wobbleY, &p.wobblePhase, &p.wobbleHalfPeriod, &p.wobbleStop};
}
template <typename P>
auto AnimationFields(P& p) {
  return std::array{&p.animFirst, &p.animLast, &p.animCountdown,
                    &p.animStep,  &p.animMode, &p.animPattern};
}
template <typename P>
auto LocationFields(P& p) {
  return std::array{&p.shownMapEventId, &p.shownCommonEventId, &p.shownLine,
                    &p.movedMapEventId, &p.movedCommonEventId, &p.movedLine};
}
template <typename P>
auto ShapeFields(P& p) {
  return std::array{&p.shapeKind, &p.shapeParameter, &p.shapeFilled};
}
template <typename P>
auto PivotAndStretchFields(P& p) {
  return std::array{&p.pivotX,
                    &p.pivotXFrom,
                    &p.pivotY,
                    &p.pivotYFrom,
                    &p.pivotLength,
                    &p.pivotLeft,
                    &p.stretchX,
                    &p.stretchXFrom,
                    &p.stretchY,
                    &p.stretchYFrom,
                    &p.stretchLength,
                    &p.stretchLeft,
                    &p.angleOffset,
                    &p.angleOffsetFrom,
                    &p.angleOffsetLength,
                    &p.angleOffsetLeft,
                    &p.nearestNeighbour,
                    &p.opacityOffset,
                    &p.opacityOffsetFrom,
                    &p.opacityOffsetLength,
                    &p.opacityOffsetLeft};
}
template <typename P>
auto MovieFields(P& p) {
  return std::array{&p.moviePosition, &p.moviePlaying, &p.movieLoops, &p.movieVolume,
                    &p.movieSpeed};
}
template <typename P>
auto MaskAndCutFields(P& p) {
  return std::array{&p.maskMode, &p.captureKind, &p.cutOut,   &p.cutX,
                    &p.cutWidth, &p.cutY,        &p.cutHeight};
}

// Two reals as the save holds them, each truncated toward zero, NaN as 0
// and values beyond the int32 range as its nearest end; the first in the low
// half, so that the two items go as one little-endian word.
#if defined(__SSE2__) && defined(__x86_64__)
// Both at once and without a branch: NaN made 0, then clamped to the int32
// range, a real truncates to the same whole number as unclamped.
std::uint64_t WholePair(double first, double second) {
  __m128d v = _mm_set_pd(second, first);
  v = _mm_and_pd(v, _mm_cmpord_pd(v, v));
  v = _mm_min_pd(_mm_max_pd(v, _mm_set1_pd(-2147483648.0)), _mm_set1_pd(2147483647.0));
  return static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_cvttpd_epi32(v)));
}
#else
std::int32_t Whole(double value) {
  // Every value strictly between these two truncates into the int32 range;
  // NaN fails both tests.
  if (value > -2147483649.0 && value < 2147483648.0) [[likely]] {
    return static_cast<std::int32_t>(value);
  }
  if (std::isnan(value)) return 0;
  return value > 0 ? std::numeric_limits<std::int32_t>::max()
                   : std::numeric_limits<std::int32_t>::min();
}

std::uint64_t WholePair(double first, double second) {
  return static_cast<std::uint32_t>(Whole(first)) |
         static_cast<std::uint64_t>(static_cast<std::uint32_t>(Whole(second))) << 32;
}
#endif

// Stores a record's items through a local pointer into the room the buffer
// claimed for it: the items are little-endian like the buffer's own.
class RecordWriter {
 public:
  explicit RecordWriter(std::uint8_t* at) : at_(at) {}

  template <typename Unsigned>
  void Put(Unsigned value) {
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(at_, &value, sizeof value);
    } else {
      for (std::size_t i = 0; i < sizeof(Unsigned); ++i) {
        at_[i] = static_cast<std::uint8_t>(value >> (8 * i));
      }
    }
    at_ += sizeof(Unsigned);
  }
  void PutInt32(std::int32_t value) { Put(static_cast<std::uint32_t>(value)); }
  [[gnu::flatten]] void PutInt32s(std::span<const std::int32_t> values) {
    if constexpr (std::endian::native == std::endian::little) {
      SaveBuffer::CopyItems(at_, values.data(), values.size_bytes());
      at_ += values.size_bytes();
    } else {
      for (const std::int32_t value : values) PutInt32(value);
    }
  }
  // The int16 length (bytes + 1), the bytes, a terminating zero.
  // (Both copies flattened: a call per record costs about what the copy
  // of so few bytes does.)
  [[gnu::flatten]] void PutText(std::string_view text) {
    Put(static_cast<std::uint16_t>(text.size() + 1));
    SaveBuffer::CopyItems(at_, text.data(), text.size());
    at_ += text.size();
    *at_++ = 0;
  }
  // Where the next item would go: each item is stored whole, so every byte
  // before it has been stored.
  std::uint8_t* End() const { return at_; }

 private:
  std::uint8_t* at_;
};

// Every value of a run is taken from the picture before the first is
// stored: a byte store may alias the picture, so a load after it could not be
// joined with its neighbours into one wide load (and a run gathered into an
// array would meet the array's wide reload before its small stores had
// landed, and stall it). The arguments are all evaluated before the body.
template <typename... Values>
[[gnu::always_inline]] inline void PutAll(RecordWriter& out, Values... values) {
  (out.Put(static_cast<std::make_unsigned_t<Values>>(values)), ...);
}

template <std::size_t N, std::size_t... I>
[[gnu::always_inline]] inline void PutFields(const std::array<const int*, N>& fields,
                                             RecordWriter& out, std::index_sequence<I...>) {
  PutAll(out, *fields[I]...);
}

template <std::size_t N>
[[gnu::always_inline]] inline void PutInts(const std::array<const int*, N>& fields,
                                           RecordWriter& out) {
  PutFields(fields, out, std::make_index_sequence<N>());
}

template <std::size_t N>
bool ReadInts(const std::array<int*, N>& fields, SaveBuffer& in) {
  std::array<std::int32_t, N> values{};
  if (!in.ReadInt32s(values)) return false;
  for (std::size_t i = 0; i < N; ++i) *fields[i] = values[i];
  return true;
}

// Block A: position, divisions, pattern, opacity, blend, tween, zoom, angle
// and colours; the position and the zoom as whole reals.
constexpr std::size_t kBlockAItems = 18;

void PutBlockA(const Picture& p, RecordWriter& out) {
  PutAll(out, WholePair(p.x, p.y), p.divisionsX, p.divisionsY, p.pattern, p.opacity, p.blendMode,
         p.tweenLeft, p.tweenLength, WholePair(p.zoomX, p.zoomY), p.angle, p.colourR, p.colourG,
         p.colourB, p.colourRFrom, p.colourGFrom, p.colourBFrom);
}

bool ReadBlockA(Picture& p, SaveBuffer& in) {
  std::array<std::int32_t, kBlockAItems> v{};
  if (!in.ReadInt32s(v)) return false;
  p.x = v[0];
  p.y = v[1];
  p.divisionsX = v[2];
  p.divisionsY = v[3];
  p.pattern = v[4];
  p.opacity = v[5];
  p.blendMode = v[6];
  p.tweenLeft = v[7];
  p.tweenLength = v[8];
  p.zoomX = v[9];
  p.zoomY = v[10];
  p.angle = v[11];
  p.colourR = v[12];
  p.colourG = v[13];
  p.colourB = v[14];
  p.colourRFrom = v[15];
  p.colourGFrom = v[16];
  p.colourBFrom = v[17];
  return true;
}

// The four corners' x, then their y, as whole reals.
constexpr std::int32_t kCornersBytes = 2 + 8 * kInt32Size;

void PutCorners(const Picture& p, RecordWriter& out) {
  PutAll(out, p.tileFrameEdges, p.cornerMode, WholePair(p.cornerX[0], p.cornerX[1]),
         WholePair(p.cornerX[2], p.cornerX[3]), WholePair(p.cornerY[0], p.cornerY[1]),
         WholePair(p.cornerY[2], p.cornerY[3]));
}

bool ReadCorners(Picture& p, SaveBuffer& in) {
  if (!(in.ReadByte(p.tileFrameEdges) && in.ReadByte(p.cornerMode))) return false;
  std::array<std::int32_t, 8> values{};
  if (!in.ReadInt32s(values)) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    p.cornerX[i] = values[i];
    p.cornerY[i] = values[4 + i];
  }
  return true;
}

// The filter entries, each as it is read; in the live form each is applied
// at once to a picture that holds an image.
bool ReadFilters(Picture& p, SaveBuffer& in, PictureReadForm form) {
  std::int32_t count = 0;
  if (!in.ReadCount(count, kInt32Size)) return false;
  std::vector<std::vector<int>> filters;
  filters.reserve(static_cast<std::size_t>(count));
  bool ok = true;
  for (std::int32_t i = 0; i < count && ok; ++i) {
    std::int32_t length = 0;
    if (!in.ReadCount(length, kInt32Size)) {
      ok = false;
      break;
    }
    std::vector<int> entry(static_cast<std::size_t>(length));
    if (!in.ReadInt32s(entry)) {
      ok = false;
      break;
    }
    if (form == PictureReadForm::kLive && p.image != 0 && p.image != -1) {
      ApplyPictureFilter(p, entry);
    }
    filters.push_back(std::move(entry));
  }
  // The list holds what was stored, whatever an application did with it.
  p.filters = std::move(filters);
  return ok;
}

// The live form's image: loaded again from the cache or the file.
void LoadImageLive(Picture& p) {
  if (p.isText != 0) {
    p.hidden = 0;
    p.textDrawer.typingSpeed = gGameSystem.DefaultTypingSpeed;
    int width = 0;
    int height = 0;
    MeasureText(p.textDrawer, &width, &height);
    p.cellWidth = p.cellWidthFrom = width;
    p.cellHeight = p.cellHeightFrom = height;
    return;
  }
  if (p.sourceName.empty()) return;
  // The source is the picture's as after a show: a later show of another
  // source or of a string gives it up.
  p.loadedName = p.sourceName;
  if (p.isShape != 0) {
    // A drawn shape has no image; a nine-slice frame is cut 3 x 3, its
    // divisions being its size in pixels.
    if (p.sourceName[0] == '<') {
      p.hidden = 0;
      return;
    }
    const int divisionsX = p.divisionsX;
    const int divisionsY = p.divisionsY;
    if (LoadPictureSource(p, 3, 3, p.sourceName)) p.hidden = 0;
    p.divisionsX = divisionsX;
    p.divisionsY = divisionsY;
    return;
  }
  const long long cells =
      static_cast<long long>(std::max(p.divisionsX, 1)) * std::max(p.divisionsY, 1);
  if (cells >= kMostCells) {
    ReportError(
        FormatText(TranslateTextUtf8(u"【エラー】ﾋﾟｸﾁｬ %d の分割数が10000個以上です！ > 横%d 縦%d"),
                   {p.number, p.divisionsX, p.divisionsY}),
        TranslateTextUtf8(u"このピクチャは表示されません。分割数は1万個以内にしてください！"),
        ProcessingLocationText());
    p.erased = 1;
    return;
  }
  if (!LoadPictureSource(p, p.divisionsX, p.divisionsY, p.sourceName)) return;
  p.hidden = 0;
  p.cellWidthFrom = p.cellWidth;
  p.cellHeightFrom = p.cellHeight;
}

// Erased at once; in the live form the file is given up and the picture's
// own filtered images released.
void EraseNow(Picture& p, PictureReadForm form) {
  if (form == PictureReadForm::kLive) {
    NotePictureFile(p.sourceName, 0, p.number);
    ReleasePictureImages(p);
  }
  p.erased = 1;
  p.hidden = 1;
  p.image = 0;
  p.imageBeforeShow = 0;
}

// A record that does not stay in the live list gives up what it loaded.
void DropLoaded(Picture& p, PictureReadForm form) {
  if (form != PictureReadForm::kLive) return;
  ReleasePictureImages(p);
  NotePictureFile(p.sourceName, 1, p.number);
}

// Erased records out, sorted by number (stable: the first of a number read
// stays), one record per number, keys rebuilt.
void CleanList(PictureList& list, PictureReadForm form) {
  std::vector<Picture>& pictures = list.pictures;
  for (Picture& p : pictures) {
    if (p.erased != 0) DropLoaded(p, form);
  }
  std::erase_if(pictures, [](const Picture& p) { return p.erased != 0; });
  const auto byNumber = [](const Picture& a, const Picture& b) { return a.number < b.number; };
  if (!std::is_sorted(pictures.begin(), pictures.end(), byNumber)) {
    std::stable_sort(pictures.begin(), pictures.end(), byNumber);
  }
  const auto sameNumber = [](const Picture& a, const Picture& b) { return a.number == b.number; };
  if (std::adjacent_find(pictures.begin(), pictures.end(), sameNumber) != pictures.end()) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      if (kept > 0 && pictures[kept - 1].number == pictures[i].number) {
        DropLoaded(pictures[i], form);
        continue;
      }
      if (kept != i) pictures[kept] = std::move(pictures[i]);
      ++kept;
    }
    pictures.resize(kept);
  }
  list.RebuildKeys();
}

}  // namespace

// The width of a run of int32 fields.
template <typename Fields>
constexpr std::int32_t IntsBytes(Fields (*)(const Picture&)) {
  return static_cast<std::int32_t>(std::tuple_size_v<Fields>) * kInt32Size;
}

// The head (number, erasing and erased flags, anchor, kind flags) and the
// text's length item and terminating zero.
constexpr std::int32_t kHeadBytes = kInt32Size + 1 + 1 + 2 + 1 + 1;
constexpr std::int32_t kTextItemBytes = 2 + 1;

namespace {

// The text a record holds: a string picture's text, any other's source name.
[[gnu::always_inline]] inline std::string_view RecordText(const Picture& p) {
  return p.isText != 0 ? p.textDrawer.sourceText : p.sourceName;
}

// That text cut to what its int16 length can describe.
[[gnu::always_inline]] inline std::string_view SavedText(std::string_view text) {
  constexpr auto kLongestText = static_cast<std::size_t>(LongestSaveText(SaveTextLength::kInt16));
  return text.size() > kLongestText ? CutSaveText(text, kLongestText) : text;
}

// The size of the record that holds `text`: known before it is written, so
// the buffer gives room for all of it at once and the measure pass needs
// nothing else.
[[gnu::always_inline]] inline std::int32_t RecordBytes(const Picture& p, std::string_view text) {
  static constexpr std::int32_t kFixedBytes =
      kHeadBytes + kTextItemBytes + static_cast<std::int32_t>(kBlockAItems) * kInt32Size +
      IntsBytes(&EffectFields<const Picture>) + 1 + kCornersBytes +
      IntsBytes(&BlinkFields<const Picture>) + IntsBytes(&WobbleFields<const Picture>) +
      IntsBytes(&AnimationFields<const Picture>) + IntsBytes(&LocationFields<const Picture>) +
      IntsBytes(&ShapeFields<const Picture>) + IntsBytes(&PivotAndStretchFields<const Picture>) +
      IntsBytes(&MovieFields<const Picture>) + kInt32Size +
      IntsBytes(&MaskAndCutFields<const Picture>);
  std::int32_t size = kFixedBytes + static_cast<std::int32_t>(text.size());
  for (const std::vector<int>& entry : p.filters) {
    size += kInt32Size * (1 + static_cast<std::int32_t>(entry.size()));
  }
  return size;
}

}  // namespace

void SavePicture(const Picture& p, SaveBuffer& out) {
  const std::string_view whole = RecordText(p);
  const std::string_view text = SavedText(whole);
  if (text.size() != whole.size()) out.NoteTextCut();
  const std::int32_t size = RecordBytes(p, text);
  // The room is not zeroed first: the items below store every byte of it.
  std::uint8_t* const at = out.ClaimToFill(size);
  if (at == nullptr) return;
  RecordWriter record(at);
  PutAll(record, p.number, p.erasing, p.erased, p.anchor, p.isText, p.isShape);
  record.PutText(text);
  PutBlockA(p, record);
  PutInts(EffectFields(p), record);
  record.Put(p.followsScroll);
  PutCorners(p, record);
  PutInts(BlinkFields(p), record);
  PutInts(WobbleFields(p), record);
  PutInts(AnimationFields(p), record);
  PutInts(LocationFields(p), record);
  PutInts(ShapeFields(p), record);
  PutInts(PivotAndStretchFields(p), record);
  PutInts(MovieFields(p), record);
  record.PutInt32(static_cast<std::int32_t>(p.filters.size()));
  for (const std::vector<int>& entry : p.filters) {
    record.PutInt32(static_cast<std::int32_t>(entry.size()));
    record.PutInt32s(entry);
  }
  PutInts(MaskAndCutFields(p), record);
  // Should the size above ever count more than the items store, the bytes
  // left still must not carry a previous save's.
  if (std::uint8_t* const end = at + size; record.End() < end) [[unlikely]] {
    std::memset(record.End(), 0, static_cast<std::size_t>(end - record.End()));
  }
}

void SavePictureList(const PictureList& list, SaveBuffer& out) {
  const std::size_t count =
      std::min(list.pictures.size(), static_cast<std::size_t>(kMostSavedPictures));
  out.WriteInt16(static_cast<std::int16_t>(count));
  if (out.MeasureOnly()) {
    // The measure pass only adds the records' sizes up, in one loop without
    // a call or a buffer update per record.
    std::int64_t total = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const Picture& p = list.pictures[i];
      total += RecordBytes(p, SavedText(RecordText(p)));
    }
    out.Skip(static_cast<std::int32_t>(
        std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max())));
    return;
  }
  for (std::size_t i = 0; i < count; ++i) SavePicture(list.pictures[i], out);
}

bool LoadPicture(Picture& p, SaveBuffer& in, PictureReadForm form) {
  if (!(in.ReadInt32(p.number) && in.ReadByte(p.erasing) && in.ReadByte(p.erased) &&
        in.ReadInt16(p.anchor) && in.ReadByte(p.isText) && in.ReadByte(p.isShape))) {
    return false;
  }
  // Only a string picture's text may hold text codes of the old form.
  std::string& text = p.isText != 0 ? p.textDrawer.sourceText : p.sourceName;
  if (!in.ReadText(text, SaveTextLength::kInt16, p.isText != 0 ? &UpgradeTextCodes : nullptr)) {
    return false;
  }
  if (!ReadBlockA(p, in)) return false;
  // The from-values are not saved: a picture loaded in the middle of a move
  // goes on from where it was going, not from the top-left corner, unseen.
  p.xFrom = p.x;
  p.yFrom = p.y;
  p.opacityFrom = p.opacity;
  p.angleFrom = p.angle;
  p.zoomXFrom = p.zoomX;
  p.zoomYFrom = p.zoomY;
  // A picture the save holds as erased is dropped: its image is not loaded.
  if (form == PictureReadForm::kLive && p.erased == 0) LoadImageLive(p);

  const std::int16_t version = in.DataVersion();
  if (version >= kWithEffects && !ReadInts(EffectFields(p), in)) return false;
  if (version >= kWithScrollLink && !in.ReadByte(p.followsScroll)) return false;
  if (version >= kWithCorners && !ReadCorners(p, in)) return false;
  // The corners of a corner move go on from where they were going too.
  p.cornerXFrom = p.cornerX;
  p.cornerYFrom = p.cornerY;
  if (version >= kWithBlinkAndLocation) {
    if (!ReadInts(BlinkFields(p), in)) return false;
    if (version >= kWithWobble && !ReadInts(WobbleFields(p), in)) return false;
    if (version >= kWithAnimation && !ReadInts(AnimationFields(p), in)) return false;
    if (!ReadInts(LocationFields(p), in)) return false;
  }
  if (version >= kWithShape && !ReadInts(ShapeFields(p), in)) return false;
  if (version >= kWithPivotAndStretch && !ReadInts(PivotAndStretchFields(p), in)) return false;
  if (version >= kWithMovie) {
    if (!ReadInts(MovieFields(p), in)) return false;
    // The next update puts the movie back where it was.
    p.movieRestore = 1;
  }
  if (version >= kWithFilters) {
    if (!(ReadFilters(p, in, form) && ReadInts(MaskAndCutFields(p), in))) return false;
    if (p.cutOut != 0) {
      p.cellWidth = p.cellWidthFrom = std::min(p.cutWidth, p.cellWidth);
      p.cellHeight = p.cellHeightFrom = std::min(p.cutHeight, p.cellHeight);
    }
    p.anchorFrom = p.anchor;
  }
  // Screen captures are not restored from save data.
  if ((p.isText == 0 && p.sourceName.empty()) || p.captureKind >= 1) EraseNow(p, form);
  return true;
}

bool LoadPictureList(PictureList& list, SaveBuffer& in, PictureReadForm form) {
  std::int16_t count = 0;
  // A negative count (a list of 32768 or more written by an older program)
  // is refused: no pictures, and the save is not damaged for it.
  bool ok = in.ReadInt16(count) && count >= 0 && in.CheckCount(count, kSmallestRecord);
  if (ok) {
    list.pictures.resize(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < list.pictures.size(); ++i) {
      const std::int32_t start = in.Position();
      if (!LoadPicture(list.pictures[i], in, form)) {
        // The records the data never reached are no pictures of the save,
        // nor is one whose number it did not reach.
        const bool numbered = in.Position() - start >= kInt32Size;
        list.pictures.resize(numbered ? i + 1 : i);
        ok = false;
        break;
      }
    }
  }
  CleanList(list, form);
  return ok;
}
