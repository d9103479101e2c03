/*
 * Defines the debug log's text and two debug-window integers, starting empty and zero.
 */
#include "shell/common/debug_log.h"

std::string gDebugLogText;
int gDebugWindow = 0;
int gDebugWindowDirty = 0;
