// What the files of the compiled form share: the cell references and the
// compilation and run of the forms kept in files of their own.
#pragma once

#include <cstdint>
#include <vector>

#include "data/event_command.h"
#include "interpreter/fast_form.h"

struct VariableStore;

// A literal held by value, or variable `id` when `store` has its cell now
// (relative self variables those of common event `eventId`). False when
// the variable has no cell.
bool FastCell(VariableStore& store, std::int32_t id, bool literal, std::int32_t eventId,
              CellRef& ref);

// Database operation 250 (or its fast form, compiled again): names given
// with four strings are resolved into the arguments for good; an integer
// field read or written through literal numbers gets code 250100 (write)
// or 250101 (read) with fastParameters [1, integer slot, assignment kind,
// direction, in-range flag, database, type, field] and resolvedCells
// [data index, value]. Anything else is left a plain 250 without data.
void CompileDatabaseOperation(VariableStore& store, EventCommand& command, std::int32_t eventId);
FastResult RunFastDatabaseOperation(EventInterpreter& interpreter, const EventCommand& command);

// Jump to label 213 at index `k`: with no text code in the jump nor in
// any label of the list, the label found once and the loop-stack changes
// attached as [1, label index, m, m pairs]: (-1, -1) pops, (indent,
// counter) pushes. Otherwise nothing is attached.
void CompileLabelJump(std::vector<EventCommand>& list, std::int32_t k);
