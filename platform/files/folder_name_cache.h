// Finding a folder entry by a name in another letter case means reading the
// whole folder. A game opens hundreds of files from the same few folders, so
// the names each folder held when it was last read are kept. A remembered
// name is used only after checking that it still exists; a name not found
// among the remembered ones makes the folder be read again. So no answer is
// ever stale, at the cost of one system call when the name is known; only
// where several entries differ just in case may the choice among them lag
// behind a fresh reading.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The name of the entry of `folder` ("" for the current folder) that equals
// `name` but for ASCII letter case; when several do, the smallest in byte
// order. Nothing when there is none or the folder cannot be read.
std::optional<std::string> FindEntryIgnoringCase(const std::string& folder, std::string_view name);

// Forgets every remembered folder (tests measure the uncached path with it).
void ForgetFolderNames();
