// Entry point of the player: the arguments become the command line, and the
// run always ends through the orderly shutdown.
#include "platform/system/program_restart.h"
#include "shell/command_line.h"
#include "shell/run_control.h"
#include "shell/screenshot_hook.h"
#include "shell/startup.h"
#include "shell/state_hook.h"

int main(int argc, char** argv) {
  KeepProgramArguments(argc, argv);
  InstallRunControl();
  InstallScreenshotHook();
  InstallStateHook();
  RunPlayer(JoinCommandLineArguments(argc, argv));
}
