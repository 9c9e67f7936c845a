#pragma once
// The screen's mouse pointer as one value, as the windows set it: the default pointer, or a
// shape shown over every window (the hourglass during long work).
#include <Qt>

namespace Schermo {

// The pointer shown over every window; Qt::ArrowCursor when it is the default one.
Qt::CursorShape PuntatoreMouse();
// Shows that pointer over every window (Qt::ArrowCursor: back to the default pointer).
void ImpostaPuntatoreMouse(Qt::CursorShape forma);

} // namespace Schermo
