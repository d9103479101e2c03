// The texts that name the running event and line in error reports: the
// location line most reports carry, and the suffix the debug log gets after
// each report. Until event interpreters call one another, the location is
// the running ids and line that the command loop keeps, with no call chain.
#pragma once

#include <string>

// "処理地点:【" then "マップEv %d " and "コモンEv %d " for the ids that are
// not -1, then "行 %d 】" (catalogue texts, UTF-8).
std::string ComposeProcessingLocationText();

// " -->[" then "MapEv%d/" and "ｺﾓﾝ%d/" for the ids that are not -1, then
// "%d行]" (UTF-8).
std::string ComposeDebugLocationSuffix();
