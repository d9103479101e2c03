// The game scene's windows, reachable from the layers that close them.
#include "presentation/message_windows.h"

MessageWindow* gMessageWindow = nullptr;
ChoiceWindow* gChoiceWindow = nullptr;
