// What the data readers need from the layers above them: the run-time error
// report and the end of the program. Both belong to the shell, which fills
// them in at start-up (dependencies only point down, so data/ never includes
// the shell).
//
// Until they are filled in, and in tools, tests and fuzz targets that leave
// them empty, a report is dropped and the program is not ended: a reader that
// meets a damaged file then simply returns its failure result.
#pragma once

#include <string>

struct DataServices {
  // The error report: three lines of UTF-8 text and the flag that asks for
  // pending save files to be written first.
  void (*reportError)(const std::string& line1, const std::string& line2, const std::string& line3,
                      bool flushSaves) = nullptr;
  // Ends the program with the exit code; expected not to return.
  void (*endProgram)(int exitCode) = nullptr;
};

// Replaces the services; members left null keep the do-nothing defaults.
// Main thread only, like the readers that use them.
void SetDataServices(const DataServices& services);

// Calls the shell's error report, or does nothing.
void ReportDataError(const std::string& line1, const std::string& line2, const std::string& line3,
                     bool flushSaves);

// Calls the shell's program end. Returns only when no end is installed, and
// the caller then carries on with its failure result.
void EndProgramForData(int exitCode);
