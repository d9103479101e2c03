/*
 * Keeps the installed services in one global and forwards the program end through it.
 */
#include "data/data_services.h"

namespace {

DataServices gDataServices;

}  // namespace

void SetDataServices(const DataServices& services) { gDataServices = services; }

void EndProgramForData(int exitCode) {
  if (gDataServices.endProgram != nullptr) gDataServices.endProgram(exitCode);
}
