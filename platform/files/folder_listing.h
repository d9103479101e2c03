// Listings of folders on disk, in the order Windows lists them, for the plain
// file table's find functions and for callers that list the disk itself.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/files/file_stream_table.h"

// The entries of a folder that match a pattern such as "Data/Fonts/*.ttf"
// ("\" or "/" separate; "*" and "?" are wildcards; letters match in either
// case; the folder part is found case-insensitively too). "." and ".." come
// first when the pattern matches them, as folders of size 0 with zeroed
// times; the rest follow in listing order (IsListedBefore). Entries whose
// names are longer than kFindNameMaxLength, or that cannot be looked at (a
// dangling link), are left out. Nothing when the folder cannot be read; an
// empty list when no entry matches.
std::optional<std::vector<FindRecord>> ListFolder(std::string_view utf8Pattern);

// The FILETIME of a POSIX time (seconds and nanoseconds since 1970 UTC); 0
// for times before 1601.
std::uint64_t FileTimeFromPosixTime(std::int64_t seconds, std::int64_t nanoseconds);
