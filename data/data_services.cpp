#include "data/data_services.h"

namespace {

DataServices gDataServices;

}  // namespace

void SetDataServices(const DataServices& services) { gDataServices = services; }

void ReportDataError(const std::string& line1, const std::string& line2, const std::string& line3,
                     bool flushSaves) {
  if (gDataServices.reportError != nullptr) {
    gDataServices.reportError(line1, line2, line3, flushSaves);
  }
}

void EndProgramForData(int exitCode) {
  if (gDataServices.endProgram != nullptr) gDataServices.endProgram(exitCode);
}
