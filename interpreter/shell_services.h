// What the event commands reach of the program's shell above the
// interpreter. Start-up installs the members; a member left null means the
// command does nothing (tools and tests without the shell).
#pragma once

struct InterpreterShellServices {
  // Writes pending saves, lets go of everything and starts the program again
  // with the same arguments. Does not return.
  void (*restartGame)() = nullptr;
};

// Replaces the members that are set; null members keep what was installed.
void SetInterpreterShellServices(const InterpreterShellServices& services);
const InterpreterShellServices& InstalledInterpreterShellServices();
