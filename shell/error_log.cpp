// Least error log until the error report is built.
#include "shell/error_log.h"

void DeleteErrorLog() {}
