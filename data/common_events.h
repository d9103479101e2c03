// The common events of the game. Least form until the common-events file is
// read: the list stays empty.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

struct CommonEvent {
  int id = 0;
  std::string name;
};

extern std::vector<CommonEvent> gCommonEvents;
// Name → index into gCommonEvents; of two equal names the later wins.
extern std::map<std::string, int> gCommonEventNameIndex;

// Gives an empty list one new record with id 0; otherwise does nothing.
void EnsureCommonEventEntry(std::vector<CommonEvent>& events);

// Reads "CommonEvent.dat" into `events`. 1 on success, 0 after the reader's
// own message when the file cannot be read. Reads nothing yet: 1.
int LoadCommonEvents(std::vector<CommonEvent>& events, std::string_view path);
