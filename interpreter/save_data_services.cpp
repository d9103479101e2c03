/*
 * Keeps one SaveDataServices value, replaced whole by the setter and read by reference.
 */
#include "interpreter/save_data_services.h"

namespace {

SaveDataServices gServices;

}  // namespace

void SetSaveDataServices(const SaveDataServices& services) { gServices = services; }

const SaveDataServices& InstalledSaveDataServices() { return gServices; }
