// What the save-data commands need of the save files above the interpreter,
// installed by the shell's save wiring; a null member does nothing (saves
// and loads fail, reads give 0 or the empty text).
#pragma once

#include <cstdint>
#include <string>

struct SaveDataServices {
  bool (*saveGame)(int slot, const std::string& name) = nullptr;
  bool (*loadGame)(int slot, bool apply, bool replay, const std::string& name) = nullptr;
  bool (*flushSaveFiles)() = nullptr;
  std::int32_t (*readSavedVariable)(int slot, std::int32_t id, const std::string& name) = nullptr;
  std::string (*readSavedString)(int slot, std::int32_t id, const std::string& name) = nullptr;
  void (*writeSavedVariable)(int slot, std::int32_t id, std::int32_t value,
                             const std::string& name) = nullptr;
  void (*writeSavedString)(int slot, std::int32_t id, const std::string& text,
                           const std::string& name) = nullptr;
};

// Replaces the installed services as a whole.
void SetSaveDataServices(const SaveDataServices& services);
const SaveDataServices& InstalledSaveDataServices();
