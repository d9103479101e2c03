// One parallel common event of the current map. Least form until the
// common-event runners are built: it names its common event only.
#pragma once

struct CommonEventRunner {
  int commonEventId = -1;
};
