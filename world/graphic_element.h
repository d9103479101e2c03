// Checked reads of the graphic cache's lists for the map drawing: element 0
// is the whole image, 1.. its cells. An entry or element outside its list
// gives -1, which draws nothing.
#pragma once

#include <cstddef>
#include <string>

#include "common/graphic_cache.h"

// The cache entry of `fileName`, or -1 when it is not loaded.
inline int GraphicEntry(const std::string& fileName) {
  const auto found = gGraphicIndex.find(fileName);
  return found == gGraphicIndex.end() ? -1 : found->second;
}

inline int GraphicElement(int entry, int element) {
  if (entry < 0 || static_cast<std::size_t>(entry) >= gGraphicHandles.size() || element < 0) {
    return -1;
  }
  const auto& list = gGraphicHandles[static_cast<std::size_t>(entry)];
  return static_cast<std::size_t>(element) < list.size() ? list[static_cast<std::size_t>(element)]
                                                         : -1;
}

// The number of elements of the entry's list (0 for a missing entry).
inline int GraphicElementCount(int entry) {
  if (entry < 0 || static_cast<std::size_t>(entry) >= gGraphicHandles.size()) return 0;
  return static_cast<int>(gGraphicHandles[static_cast<std::size_t>(entry)].size());
}
