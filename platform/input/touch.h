// The touch points on the main window, kept from the window system's finger
// events (pushed ones included), in back-screen pixels.
#pragma once

// The number of fingers now down.
int GetTouchPointCount();
// Point `index` (0 the oldest finger still down): its position and the
// finger's id. 0 on success, -1 for an index out of range.
int GetTouchPoint(int index, int* x, int* y, int* id);
