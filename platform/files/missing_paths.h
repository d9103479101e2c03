// Paths known not to exist. The archive layer tries an archive beside every
// folder of every path it opens, and nearly all of those tries fail; finding
// out again each time costs a folder read per try (names are matched
// whatever their case). A path remembered here is answered without touching
// the disk for as long as nothing on the disk could have made it appear.
//
// Every folder on the way to a remembered path is watched (inotify) for the
// names that lead to it: an entry of that name (in any ASCII case) created
// or moved in, or the folder itself moved or deleted, forgets the path. A
// path is remembered only where the deepest folder on its way that exists
// can be read and searched, so that no change of attributes could make it
// appear. Changes are taken in by RefreshMissingPaths, so
// a path created before a refresh is never reported missing after it. Where
// watching is not possible (no inotify, too many watches) nothing is
// remembered and every question goes to the disk as before.
//
// Thread-safe. Paths are full ("/"-separated or "\"-separated) wide paths.
#pragma once

#include <cstdint>
#include <string_view>

// Takes in the changes on disk since the last refresh. One system call. The
// result counts the times anything remembered was forgotten, so far: while
// it stays the same, every path known missing before still is.
std::uint64_t RefreshMissingPaths();

// Whether `fullPath` was remembered as missing and nothing since the last
// refresh could have made it appear.
bool IsKnownMissingPath(std::u16string_view fullPath);

// Remembers `fullPath` when it does not exist now (checked after its folders
// are watched, so no creation in between is missed).
void RememberMissingPath(std::u16string_view fullPath);

// Forgets every remembered path (tests, and the archive layer's end).
void ForgetMissingPaths();
