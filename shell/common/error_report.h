// The run-time error report as every layer calls it. The report itself (the
// box over the game, the error log, the wait for a key) belongs to the shell
// above; it installs its handler at start-up and this layer hands each
// report on to it.
#pragma once

#include <string>

// Line 1, line 2, line 3 (UTF-8, each possibly empty) and whether pending
// save files are written first.
using ErrorReportHandler = void (*)(std::string line1, std::string line2, std::string line3,
                                    bool flush);

// nullptr removes the handler.
void SetErrorReportHandler(ErrorReportHandler handler);

// Hands the report to the installed handler; without one nothing happens, as
// the report does nothing before the game runs.
void ReportError(std::string line1, std::string line2, std::string line3, bool flush = true);

// The text that names the running event and line, for reports made below the
// interpreter. The shell installs the source that knows the interpreter;
// without one the text is empty. nullptr removes it.
using ProcessingLocationSource = std::string (*)();
void SetProcessingLocationSource(ProcessingLocationSource source);
std::string ProcessingLocationText();
