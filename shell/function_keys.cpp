// Least function keys until the function keys are built.
#include "shell/function_keys.h"

int HandleFunctionKeys() { return -1; }
