// The archive settings, probe, pre-load and key texts in the least form that
// start-up needs until the archive layer is built: the settings are kept, the
// probe reads the header, and nothing is pre-loaded.
#pragma once

#include <optional>
#include <string>
#include <string_view>

void SetUseArchive(int flag);
// The extension without its leading dot.
void SetArchiveExtension(std::string_view extension);
void SetArchiveKeyText(std::string_view keyText);
// 0: a path below a folder is served from the folder's archive first.
void SetArchivePriority(int priority);

// 10, 11 or 12 (key scheme), 9 (format too old), -2 (not an archive), -3
// (unknown scheme), 0 (no such file, but a file or folder without the
// extension), -1 (neither).
int ProbeArchiveKind(std::string_view utf8Path);

// 0 or more when the archive is held in memory; -1 here always.
int PreloadArchive(std::string_view utf8Path, int async);
// 0 when it was held; -1 otherwise.
int ReleasePreloadedArchive(std::string_view utf8Path);

// The key text of kind 10, 11 or 12; nothing here for every kind.
std::optional<std::string> ArchiveKeyTextForKind(int kind);
