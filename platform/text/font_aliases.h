// Platform-internal: Windows face names that games ask for, mapped to faces
// that a Linux system commonly has. The names are compared after
// NormalizeFaceName, so "ＭＳ ゴシック" and "MS Gothic" differ only by table
// entry, never by spacing or letter case.
#pragma once

#include <span>
#include <string>
#include <string_view>

// Lower-cases ASCII, folds full-width ASCII letters and digits to ASCII and
// drops spaces (U+0020, U+3000): face names compare as Windows compares them,
// without regard to case, and with either kind of space.
std::string NormalizeFaceName(std::string_view name);

// The installed families to try for `windowsName`, best first; empty when the
// name is not in the table.
std::span<const char* const> FontAliasTargets(std::string_view windowsName);
