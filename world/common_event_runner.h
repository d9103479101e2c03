// One parallel common event of the current map with its interpreter. The
// interpreter is held on the heap, so its address (which message waiters
// and its children's parent links name) survives moves of the runner list;
// a copy of a runner copies the interpreter. The operations live in the
// interpreter, which installs the update a new runner makes
// (MapStateServices::updateCommonEventRunner).
#pragma once

#include <cstdint>
#include <memory>

#include "interpreter_record/event_interpreter_record.h"

struct CommonEventRunner {
  CommonEventRunner() = default;
  // Stores the id, then arms or stops the runner by its start condition.
  explicit CommonEventRunner(std::int32_t commonEventId);
  CommonEventRunner(const CommonEventRunner& other);
  CommonEventRunner(CommonEventRunner&& other) noexcept = default;
  CommonEventRunner& operator=(const CommonEventRunner& other);
  CommonEventRunner& operator=(CommonEventRunner&& other) noexcept = default;
  ~CommonEventRunner() = default;

  // Index into gCommonEvents.
  std::int32_t commonEventId = -1;
  // Null while the event is stopped.
  std::unique_ptr<EventInterpreter> interpreter;
};
