// The one console control handler of the program on Windows: Ctrl+C, Ctrl+Break and the
// console window closed (the user logging off, the system shutting down) go to the full
// screen's console terminal while it runs, else to the end requests of batch work
// (platform/end_signals.h) while they are caught, else end the process as Windows does.
// Only platform/windows/ files include it.
#pragma once

namespace Windows {

// Puts the handler in place; more calls do nothing.
void InstallControlHandler();

}  // namespace Windows
