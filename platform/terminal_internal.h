// What the real terminal's files share (terminal_modes.cpp, terminal_output.cpp,
// terminal_input.cpp, terminal_signals.cpp): the signals noted, the handlers' set-up, the
// terminal settings found at start and the stored bytes the signal paths write, and the
// terminfo look-ups. Only those files include it.
#pragma once

#include <termios.h>

#include <csignal>
#include <string>

namespace TerminalInternal {

// Mouse reporting on (button presses and drags, SGR coordinates) and off again.
constexpr char kMouseOn[] = "\033[?1002h\033[?1006h";
constexpr char kMouseOff[] = "\033[?1006l\033[?1002l\033[?1000l";

// terminal_signals.cpp. The signals noted in their handlers and not yet acted on.
extern volatile sig_atomic_t PendingEnd;  // the ending signal not yet acted on
extern volatile sig_atomic_t PendingSuspend;
extern volatile sig_atomic_t PendingResume;
extern volatile sig_atomic_t PendingResize;
// The signal pipe, opened once for the program's run.
void OpenSignalPipe();
// Puts the program's handlers in place, and gives back the actions they replaced.
void InstallHandlers();
void RestoreHandlers();

// terminal_modes.cpp. The terminal settings found at start, for the fatal-signal path which
// cannot call curses.
extern termios SavedTermios;
extern bool HaveSavedTermios;

// terminal_output.cpp. What the signal paths write to put the terminal back, made at start:
// the reset from the terminal's own description and the cursor's own shape.
extern char FatalReset[512];
extern char CursorShapeReset[64];
void WriteFatalReset();
// A terminfo string capability, or nullptr when the terminal does not have it.
const char* Capability(const char* name);
// A terminfo string as it goes to the terminal, its padding acted on.
std::string Padded(const char* text);
// A capability without parameters, ready to send.
std::string CapReady(const char* name);

}  // namespace TerminalInternal
