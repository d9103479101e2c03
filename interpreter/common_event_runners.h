// When common events start by themselves: the start conditions of common
// events and of map-event pages, and the parallel common-event runners that
// the map keeps and the frame steps. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "world/common_event_runner.h"

struct CommonEvent;
struct EventCommand;
struct EventPageCondition;

// A common event's start condition: its condition variable (the relative
// self form rebased on the event) compared with its compare value (always a
// literal) by the compare kind in the trigger's high nibble.
bool TestCommonEventCondition(const CommonEvent& event);
// The same on the runner's common event; false when the event is gone.
bool CheckCommonEventCondition(const CommonEventRunner& runner);
// The start kind (trigger AND 15) of the runner's common event; 0 when the
// event is gone.
int GetCommonEventTrigger(const CommonEventRunner& runner);
// The runner's common event's command list itself; null when it is gone.
const std::vector<EventCommand>* GetCommonEventCommands(const CommonEventRunner& runner);

// Arms the runner (an interpreter without commands) when its event runs in
// parallel always, or while its condition holds; otherwise stops it at once.
// A running interpreter is not restarted.
void UpdateCommonEventRunner(CommonEventRunner& runner);
// UpdateCommonEventRunner on every runner, in list order.
void UpdateCommonEventRunners(std::vector<CommonEventRunner>& runners);
// One frame of the runner: an armed or ended interpreter starts again from
// the event's first command, then runs.
void StepCommonEventRunner(CommonEventRunner& runner);

// Whether the page's conditions in use hold for map event `mapEventId`:
// conditions are tested in order and the first one not in use ends the test
// with true; self-variable and event-information ids name this event's own.
bool CheckEventPageConditions(const EventPageCondition& condition, std::int32_t mapEventId);
