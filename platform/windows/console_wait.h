// What the console terminal's wait waits on besides the console, from the services that have
// it, and the handle its end requests are signalled on, for other waits. Only
// platform/windows/ includes this header (it includes <windows.h>).
#pragma once

#include <windows.h>

namespace ConsoleWait {

// Set by the serial port while a port is open (nullptr otherwise): arms a wait for the next
// byte from the radio and gives the handle that is signalled when it arrives, or nullptr when
// the port cannot be waited for. Called before every wait while no byte is waiting; an arrival
// wait still armed from the last call is the same wait.
extern HANDLE (*SerialArrival)();
// Set by the serial port: puts the open port's settings back at once, for an end that cannot
// wait for the orderly one (a second end request, a fault); nullptr when nothing needs it.
extern void (*RestoreSerialAtOnce)();

// Signalled while an end request noted by NoteConsoleEnd waits to be acted on; a sleep that
// should end for it (the real clock's) waits on it too and then calls HandleTerminalSignals().
HANDLE EndRequestEvent();

}  // namespace ConsoleWait
