// What the data readers need from the layers above them besides the error
// report (common/error_report.h): the end of the program. It belongs to
// the shell, which fills it in at start-up (dependencies only point down, so
// data/ never includes the shell).
//
// Until it is filled in, and in tools, tests and fuzz targets that leave it
// empty, the program is not ended: a reader that meets a damaged file then
// simply returns its failure result.
#pragma once

struct DataServices {
  // Ends the program with the exit code; expected not to return.
  void (*endProgram)(int exitCode) = nullptr;
};

// Replaces the services; members left null keep the do-nothing defaults.
// Main thread only, like the readers that use them.
void SetDataServices(const DataServices& services);

// Calls the shell's program end. Returns only when no end is installed, and
// the caller then carries on with its failure result.
void EndProgramForData(int exitCode);
