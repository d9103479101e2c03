// Least windows until the message and choice windows are built.
#include "presentation/message_windows.h"

MessageWindow* gMessageWindow = nullptr;
ChoiceWindow* gChoiceWindow = nullptr;
