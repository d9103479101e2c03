#include "save/variable_store_part.h"

#include <any>

#include "interpreter/variable_store.h"
#include "interpreter/variable_store_save.h"

SavePart VariableStoreSavePart() {
  SavePart part;
  part.makeFresh = [] { return std::any(VariableStore{}); };
  part.copyLive = [] { return std::any(VariableStore(gVariableStore)); };
  part.write = [](const std::any& record, SaveBuffer& buffer) {
    const auto* store = std::any_cast<VariableStore>(&record);
    SaveVariableStore(store != nullptr ? *store : VariableStore{}, buffer);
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
  return part;
}
