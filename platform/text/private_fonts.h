// The game's own font files, made available to this process only (never
// installed for the user). A registered file's families are found by face
// name and win over installed faces and the alias table.
#pragma once

#include <string>

// Registers a ".ttf", ".otf" or ".ttc" file (UTF-8 path, relative to the
// current folder). Returns the number of faces it brought (a collection brings
// several), 0 when the file cannot be read as a font. Registering the same file
// again counts once more: it stays until removed as often as it was added.
int AddPrivateFontFile(const std::string& path);

// Removes one registration made under `path` (the text given to
// AddPrivateFontFile, or a path naming the same file from the current folder).
// Returns 1, or 0 when it was not registered. Fonts created from the file
// keep working until they are deleted.
int RemovePrivateFontFile(const std::string& path);
