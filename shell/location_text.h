// The texts that name the running event and line in error reports: the
// location line most reports carry, and the suffix the debug log gets after
// each report.
#pragma once

#include <string>

// "処理地点:【" then "マップEv %d " and "コモンEv %d " for the ids that are
// not -1, then "行 %d 】" (catalogue texts, UTF-8), from the interpreter
// whose commands run, else from the running ids and line; a called event
// adds "       <=[ " and the call path of its callers " ]".
std::string ComposeProcessingLocationText();

// " -->[" then "MapEv%d/" and "ｺﾓﾝ%d/" for the ids that are not -1, then
// "%d行]" (UTF-8).
std::string ComposeDebugLocationSuffix();
