/*
 * Turns event records into dump trees for the common-event and map dumps. CommandListNode walks a
 * command list and calls MoveRouteNode for each command that carries a route, passing the code
 * page on. KeepMessageBoxesOnStandardError only sets an environment variable, so it has to run
 * before anything that could open a message box.
 */
#include "tools/inspect/dump_event_records.h"

#include <cstdlib>

#include "tools/inspect/stored_text.h"

// The route's settings and each step's code and arguments are written as numbers; only the step
// texts are decoded.
DumpNode MoveRouteNode(const MoveRoute& route, int textCodePage) {
  DumpNode node = DumpNode::Group();
  node.Add("moveKind", route.moveKind);
  node.Add("animationSpeed", route.animationSpeed);
  node.Add("moveSpeed", route.moveSpeed);
  node.Add("moveFrequency", route.moveFrequency);
  node.Add("options", route.options);
  node.Add("routeFlags", route.routeFlags);
  DumpNode& commands = node.Add("commands", DumpNode::List());
  for (const MoveCommand& command : route.commands) {
    DumpNode& entry = commands.Append(DumpNode::Group());
    entry.Add("code", command.code);
    entry.Add("arguments", DumpNode::NumberList(command.arguments));
    entry.Add("text", DecodeStoredText(command.text, textCodePage));
  }
  return node;
}

DumpNode CommandListNode(const std::vector<EventCommand>& commands, int routeCodePage) {
  DumpNode list = DumpNode::List();
  for (std::size_t line = 0; line < commands.size(); ++line) {
    const EventCommand& command = commands[line];
    DumpNode& entry = list.Append(DumpNode::Group());
    // The line is the command's index in the list, so entries can be matched to commands by
    // position.
    entry.Add("line", static_cast<std::int64_t>(line));
    entry.Add("code", command.Code());
    entry.Add("indent", command.indent);
    // Argument 0 is the code; the integers are the arguments after it.
    std::vector<std::int32_t> integers;
    // With only the code, or no arguments at all, `integers` stays empty; the arguments {code, 5,
    // 7} give [5, 7].
    if (command.arguments.size() > 1)
      integers.assign(command.arguments.begin() + 1, command.arguments.end());
    entry.Add("integers", DumpNode::NumberList(integers));
    DumpNode& texts = entry.Add("texts", DumpNode::List());
    for (const std::string& text : command.texts) texts.Append(DumpNode::Text(text));
    if (command.route) entry.Add("route", MoveRouteNode(*command.route, routeCodePage));
  }
  return list;
}

// The last argument, 0, keeps any SDL_VIDEODRIVER the environment already sets. Otherwise it
// selects SDL's "dummy" driver, which opens no window.
void KeepMessageBoxesOnStandardError() { setenv("SDL_VIDEODRIVER", "dummy", 0); }
