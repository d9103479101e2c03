#include "pictures/picture_list.h"

#include "pictures/picture_file_cache.h"

PictureList gPictureList;
std::size_t gPictureRecordLimit = kPictureRecordLimit;

void PictureList::Reset(bool releaseImages) {
  pictures.clear();
  count = 0;
  keys.fill(0);
  if (releaseImages) gPictureFileCache.ReleaseAll();
}

void PictureList::RebuildKeys() {
  count = static_cast<int>(pictures.size());
  if (count <= 0) return;
  for (int i = 0; i < 31; ++i) {
    const long long index = static_cast<long long>(count) * (i + 1) / 32;
    keys[static_cast<std::size_t>(i)] = pictures[static_cast<std::size_t>(index)].number;
  }
}

int FindPictureIndex(int number) {
  const PictureList& list = gPictureList;
  long long index = 0;
  int i = 0;
  while (i < 31 && list.keys[static_cast<std::size_t>(i)] < number) {
    ++i;
    index = static_cast<long long>(i) * list.count / 32;
  }
  const long long size = static_cast<long long>(list.pictures.size());
  if (index > size) index = size;
  while (index < size && list.pictures[static_cast<std::size_t>(index)].number < number) ++index;
  // Keys left stale by a change of the list could have skipped too far; the
  // list is sorted, so stepping back makes the answer exact either way.
  while (index > 0 && list.pictures[static_cast<std::size_t>(index - 1)].number >= number) --index;
  return static_cast<int>(index);
}
