// Symbolic links, which a Windows path never meets but a game folder on Linux
// may hold: a link inside the game folder can lead anywhere on the disk, so
// the checks that keep the game's files inside its folder look at them.
#pragma once

#include <string_view>

// Whether some symbolic link on the way of the Windows path `relativeUtf8`,
// taken below the folder `folderUtf8`, leads out of that folder. Each
// existing entry on the way is found as the file calls find it (the exact
// name first, else in another letter case); a link among them must end,
// after every further link, inside the folder. A dangling or looping link
// counts as leading out, since writing through it would create or reach its
// target elsewhere. The walk ends at the first entry that does not exist
// (what a writer creates there is a plain entry inside what was checked).
// "." and empty components are skipped and ".." is taken as written.
// true also when the folder itself cannot be found: nothing can be vouched
// for then.
bool HasLinkLeadingOutside(std::string_view folderUtf8, std::string_view relativeUtf8);

// Whether the path (found whatever its letter case) names a symbolic link
// itself; the link is not followed.
bool IsSymbolicLink(std::string_view utf8Path);
