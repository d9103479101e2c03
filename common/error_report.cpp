/*
 * Holds the two installed handlers in file-scope pointers, which each report and location query
 * reads at the moment of the call. A handler installed later therefore takes effect from the next
 * call.
 */
#include "common/error_report.h"

#include <utility>

namespace {

ErrorReportHandler gHandler = nullptr;
LocationTextHandler gLocationHandler = nullptr;

}  // namespace

void SetErrorReportHandler(ErrorReportHandler handler) { gHandler = handler; }
void SetLocationTextHandler(LocationTextHandler handler) { gLocationHandler = handler; }
ErrorReportHandler CurrentErrorReportHandler() { return gHandler; }

void ReportError(std::string line1, std::string line2, std::string line3, bool flush) {
  if (gHandler != nullptr) gHandler(std::move(line1), std::move(line2), std::move(line3), flush);
}

std::string ProcessingLocationText() {
  return gLocationHandler != nullptr ? gLocationHandler() : std::string();
}
