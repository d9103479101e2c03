// What the interpreter fills in the layers below it, which reach it only
// through their service tables. Start-up calls this once, before the game
// runs; tests and tools that run event commands call it before their first.
#pragma once

// The application state's window results (common), the fast form's cells
// (data), the record's command lists and text entry (interpreter_record),
// the text compiler's variables (presentation), and the map's common-event
// runners, the test-play reload's compile and map events (world).
void InstallInterpreterServices();
