// What the console terminal's files share (console_modes.cpp, console_output.cpp,
// console_wait.cpp): the console's handles, what was found at start and is given back, and the
// end requests the control handler notes on its own thread. Only those files include it.
#pragma once

#include <windows.h>

#include <atomic>

namespace ConsoleInternal {

// The console's input, the screen buffer found at start (standard output) and the one the
// program draws on: its own, or the one found when the console could not make another.
extern HANDLE Input;
extern HANDLE Found;
extern HANDLE Screen;
// What was found at start, given back at the end.
extern DWORD FoundInputMode;
extern DWORD FoundOutputMode;
extern CONSOLE_CURSOR_INFO FoundCursor;
extern WORD FoundAttributes;
extern COORD FoundCursorPosition;
// The console is the program's (its screen buffer shown, its modes set); RestoreConsole gives
// it back once.
extern std::atomic<bool> Taken;
// The full screen runs (between Start and Stop), as the control handler's thread sees it.
extern std::atomic<bool> FullScreenRuns;
// The keyboard's and the system's end request not yet acted on (2 Ctrl+C, 3 Ctrl+Break, 1 the
// window closed, the user logged off or the system shuts down), 0 for none; and whether the
// console is handed to another program, whose Ctrl+C it is.
extern std::atomic<int> PendingEnd;
extern std::atomic<bool> HandedOver;
// Signalled while PendingEnd is set.
extern HANDLE EndEvent;
// While Ctrl+C is wanted as a key: a console that signals it all the same (Wine's, on a
// terminal that keeps its own signal keys) has the signals counted here as keys 3, and
// KeyEvent signalled while any wait to be read.
extern std::atomic<bool> CtrlCAsKey;
extern std::atomic<int> CtrlCKeys;
extern HANDLE KeyEvent;

// The input mode of the full screen: window and mouse records, no quick-edit selection (so
// clicks reach the program), Ctrl+C as a signal unless it is wanted as a key.
DWORD InputMode(bool ctrlCAsKey);
// Where the window the program draws in starts in its screen buffer: the top left cell of
// the program's own buffer, or of the found buffer's window when the program draws there.
extern SHORT WindowLeft, WindowTop;
// Blanks the rows of a screen buffer's window in the attribute given and puts its cursor at
// the window's top left cell.
void ClearWindow(HANDLE buffer, WORD attributes);

}  // namespace ConsoleInternal
