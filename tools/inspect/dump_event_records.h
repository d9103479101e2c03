// The event records as dump values, shared by the dumps of common events and
// maps: every command with its code, indent, integer and text arguments and
// route, and every route with its settings and steps.
#pragma once

#include <vector>

#include "data/event_command.h"
#include "data/move_route.h"
#include "tools/inspect/dump_tree.h"

// The steps' texts are kept as stored; `textCodePage` is theirs
// (StoredTextCodePage).
DumpNode MoveRouteNode(const MoveRoute& route, int textCodePage);

// Commands numbered from 0 by their line in the list; `routeCodePage` as
// above for the routes of move-route commands.
DumpNode CommandListNode(const std::vector<EventCommand>& commands, int routeCodePage);

// The readers tell of some damage in message boxes; a tool shows them on
// standard error, as a headless run does, rather than on the desktop.
void KeepMessageBoxesOnStandardError();
