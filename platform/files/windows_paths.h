// Windows paths on a case-sensitive file system. Games name their files as
// Windows sees them: "\" or "/" between components, and any letter case. A
// component matches a folder entry that differs from it only in the case of
// the ASCII letters, and, as on Windows, the dots and spaces that end the
// last name of a path are dropped; the exact name is tried first, so the
// common case costs one system call. Other letters (accented, full-width)
// must match exactly.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A name as Windows takes it: without the dots and spaces that end it. "."
// and "..", and names of nothing else, stay as they are.
std::string_view WithoutTrailingDotsAndSpaces(std::string_view name);

// "a\b/c" -> "a/b/c".
std::string ToSlashSeparators(std::string_view path);

// The non-empty components of a path, in order; "/" and "\" both separate.
std::vector<std::string_view> SplitComponents(std::string_view path);

char16_t UpperAscii(char16_t c);
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

// The order in which listings report names, as Windows lists them: compared
// code unit by code unit after upper-casing ASCII letters; names equal in
// that sense are ordered by their exact code units, so the order is total.
bool IsListedBefore(std::u16string_view a, std::u16string_view b);

// "*" matches any run of characters (also none), "?" exactly one code unit;
// ASCII letters match either case.
bool MatchesWildcard(std::u16string_view name, std::u16string_view pattern);

// The path of an existing file or folder as it is spelt on disk, with "/"
// separators. Nothing when some component does not exist (or a folder on the
// way cannot be read). A trailing separator is kept, so that it only names a
// folder.
std::optional<std::string> ResolveExistingPath(std::string_view path);

// Where to create a file or folder: the existing entry whatever its case, or
// else the existing parent folder (resolved as above) joined with the last
// component as given. Nothing when the parent folder does not exist.
std::optional<std::string> ResolvePathForCreation(std::string_view path);
