// Writing a whole file in one step, for the program's own files that must
// never be found half written (the settings file).
#pragma once

#include <string_view>

// Writes `bytes` as the whole file so that a crash, a power cut or a full
// disk part way through never leaves it truncated: the bytes go to a fresh
// temporary file beside it, which is flushed to the disk and then renamed
// over the old file in one step (this rename replaces, unlike RenameFile).
// The path is a Windows path (windows_paths.h): an existing file is found
// whatever its letter case and keeps its permission bits; a new one is
// created in its existing parent folder. Bytes are written as they are (no
// line-end translation).
//
// false when any step fails (no parent folder, no permission, the disk is
// full); the old file is then as it was, and no temporary file is left.
[[nodiscard]] bool ReplaceFileContents(std::string_view utf8Path, std::string_view bytes);
