#include "save/variable_store_part.h"

#include <any>
#include <optional>
#include <utility>

#include "interpreter/variable_store.h"
#include "interpreter/variable_store_save.h"

namespace {

// The variables of a dropped snapshot, kept for their room: the next fresh
// record is made over them, their lists keeping their capacity.
std::optional<VariableStore> gRoom;

VariableStore FreshVariables() {
  if (!gRoom) return VariableStore{};
  VariableStore store = std::move(*gRoom);
  gRoom.reset();
  // What the constructor sets, over the room.
  store.systemState = nullptr;
  store.mapSelfValues.ClearKeepingRoom();
  store.Init();
  return store;
}

}  // namespace

SavePart VariableStoreSavePart() {
  SavePart part;
  part.makeFresh = [] { return std::any(FreshVariables()); };
  part.copyLive = [] { return std::any(VariableStore(gVariableStore)); };
  part.write = [](const std::any& record, SaveBuffer& buffer) {
    WriteHeldOrFresh<VariableStore>(record, buffer, SaveVariableStore,
                                    [] { return VariableStore{}; });
  };
  part.read = [](std::any& record, SaveBuffer& buffer, SaveReadForm form) {
    // A snapshot grown to more parts than it was built with has empty slots.
    auto* store = std::any_cast<VariableStore>(&record);
    if (store == nullptr) store = &record.emplace<VariableStore>();
    return LoadVariableStore(*store, buffer, form == SaveReadForm::kLive);
  };
  part.readLive = [](SaveBuffer& buffer) {
    return LoadVariableStore(gVariableStore, buffer, true);
  };
  part.keepRoom = [](std::any&& record) {
    if (auto* store = std::any_cast<VariableStore>(&record)) gRoom.emplace(std::move(*store));
  };
  return part;
}
