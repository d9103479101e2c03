// The picture list as one part of a save: an int16 count, then one record
// per picture in list order. Only a picture's lasting state goes into it
// (identity and source, targets, tween counters, most effects, filters and
// where it was last shown and moved); drawn geometry, the delayed commands,
// image handles and the flash, pulse and shake effects stay out.
//
// The writer always writes the current form (save version 140). The reader
// takes every older form: a field that a file of its version lacks keeps
// the value the record had.
#pragma once

#include <cstdint>

#include "pictures/picture.h"
#include "pictures/picture_list.h"
#include "save_buffer/save_buffer.h"

// Which record a read fills. The cached form fills a saved game's copy and
// touches nothing else (no image, no file bookkeeping); the live form fills
// gPictureList for an applied load: images are loaded again, filters
// applied, string pictures measured and movies set to resume.
enum class PictureReadForm : std::uint8_t { kCached, kLive };

// The count is a signed 16-bit item: a longer list saves its first pictures
// by number, so the count never turns negative (which would lose them all).
inline constexpr std::int32_t kMostSavedPictures = 32767;

// Appends the part: the count and the first (at most kMostSavedPictures)
// records. Runs alike in the measure pass and the write pass.
void SavePictureList(const PictureList& list, SaveBuffer& buffer);
// One record. The text (a string picture's compiled text, else the source
// name) is cut to what its int16 length can describe.
void SavePicture(const Picture& picture, SaveBuffer& buffer);

// Reads the part into `list` (which the caller has emptied). False when the
// count is negative (refused: the overrun flag stays clear and no picture is
// read), or cannot fit in the data left, or a record overruns (the buffer's
// overrun flag is then set and the records read so far stay).
// Either way the list comes out sorted by number with one record per number
// (the first one read is kept), erased pictures and screen captures dropped,
// and its keys rebuilt.
[[nodiscard]] bool LoadPictureList(PictureList& list, SaveBuffer& buffer, PictureReadForm form);
// Reads one record over `picture`. False after an overrun.
[[nodiscard]] bool LoadPicture(Picture& picture, SaveBuffer& buffer, PictureReadForm form);
