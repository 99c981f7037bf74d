// The handle the console terminal's end requests are signalled on, for other waits. Only
// platform/windows/ includes this header (it includes <windows.h>).
#pragma once

#include <windows.h>

namespace ConsoleWait {

// Signalled while an end request noted by NoteConsoleEnd waits to be acted on; a sleep that
// should end for it (the real clock's) waits on it too and then calls HandleTerminalSignals().
HANDLE EndRequestEvent();

}  // namespace ConsoleWait
