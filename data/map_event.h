// One event of a map with its pages.
//
// Stored form: start byte (not tested), a 32-bit value (not used), id, name
// (text), x, y, page count p, byte count m (32-bit each), m event bytes, p
// stored pages (event_page.h), end byte (not tested).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/data_file_cursor.h"
#include "data/event_page.h"

// The buffer of an event's name, terminating zero included.
inline constexpr std::int32_t kMapEventTextLimit = 512;

struct MapEvent {
  std::int32_t id = -1;
  std::string name;
  std::int32_t x = 0;                                        // tile column
  std::int32_t y = 0;                                        // tile row
  std::int32_t pageCount = 1;                                // as stored
  std::vector<std::uint8_t> eventBytes;                      // kept and copied, not used
  std::vector<EventPage> pages = std::vector<EventPage>(1);  // made in place, not copied

  bool operator==(const MapEvent&) const = default;
};

// The fewest bytes a stored event takes: empty name, no pages, no bytes.
inline constexpr std::int32_t kStoredMapEventMinSize = 30;

// The fields before the pages: the unused value, id, name, position, page
// count and event bytes (which grow to the stored count when shorter, never
// shrink). False (and the cursor failed) when the data are malformed.
bool ReadMapEventFields(DataFileCursor& cursor, MapEvent& event);

// A whole stored event. Page 0 is the event's existing first page, further
// pages are appended new before they are read; a stored page count of 0
// leaves the event with its one page as it was. A negative page count, or
// more pages than the remaining bytes can hold, fails.
bool ReadMapEvent(DataFileCursor& cursor, MapEvent& event);
