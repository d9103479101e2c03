// The key texts of the game's archives, one per key scheme, and the archive
// kinds that name the schemes. These are the player's own texts: archives
// made with any other key text open only when that text is supplied (a
// game-data list file, or the inspector's --key).
//
// The texts are built at run time rather than kept as plain strings, and the
// kind 12 text is derived from a sequence with a fixed seed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Kinds of a version 8 archive by its key scheme (bits 16 to 31 of the flags).
inline constexpr int kArchiveKindScheme0 = 10;
inline constexpr int kArchiveKindScheme300 = 11;
inline constexpr int kArchiveKindScheme314 = 12;
inline constexpr int kArchiveKindUnknownScheme = -3;

// 10, 11 or 12 for the schemes 0, 300 and 314; -3 for any other.
int ArchiveKindOfKeyScheme(std::uint32_t keyScheme);

// The key scheme number an archive of that kind carries; nothing for other kinds.
std::optional<std::uint32_t> KeySchemeOfArchiveKind(int kind);

// The key text of kind 10 (30 bytes), 11 (40 bytes) or 12 (45 bytes, each
// byte 1 to 255); nothing for any other kind.
std::optional<std::string> ArchiveKeyTextForKind(int kind);
