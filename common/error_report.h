// The run-time error report as every layer calls it. The report itself (the
// box over the game, the error log, the wait for a key) and the text that
// names the running event belong to the shell above; it installs both at
// start-up and this layer hands each call on to them.
#pragma once

#include <string>

// Line 1, line 2, line 3 (UTF-8, each possibly empty) and whether pending
// save files are written first.
using ErrorReportHandler = void (*)(std::string line1, std::string line2, std::string line3,
                                    bool flush);
// The running event and line, UTF-8.
using LocationTextHandler = std::string (*)();

// nullptr removes the handler.
void SetErrorReportHandler(ErrorReportHandler handler);
void SetLocationTextHandler(LocationTextHandler handler);
// The installed handler (nullptr when none), so that it can be put back.
ErrorReportHandler CurrentErrorReportHandler();

// Hands the report to the installed handler; without one nothing happens, as
// the report does nothing before the game runs.
void ReportError(std::string line1, std::string line2, std::string line3, bool flush = true);

// The text naming the running event and line, the usual line 2 of a report;
// the empty text while no handler is installed (tools, tests, fuzz targets).
std::string ProcessingLocationText();
