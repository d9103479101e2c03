// Least font services that start-up and shutdown call, until fonts are built:
// a private font file is counted, nothing is rasterised.
#pragma once

#include <string>

// Registers a font file (UTF-8 path from the current folder): the number of
// faces it brought; here 1 for an existing file, 0 otherwise.
int AddPrivateFontFile(const std::string& path);
// Removes one registration made under `path`: 1, or 0 when there was none.
int RemovePrivateFontFile(const std::string& path);
// Deletes every font handle. 0.
int ResetFontSystem();
