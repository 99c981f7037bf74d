// The console terminal's modes: the console taken over at start (a screen buffer of the
// program's own shown, the input modes set), handed to another program and taken back, given
// back at the end and from the control handler; and the end requests that handler notes.
#include <windows.h>

#include <atomic>
#include <csignal>
#include <string>

#include "platform/end_request.h"
#include "platform/screen.h"
#include "platform/terminal.h"
#include "platform/terminal_text.h"
#include "platform/windows/console_internal.h"
#include "platform/windows/console_terminal.h"
#include "platform/windows/console_wait.h"
#include "platform/windows/wide.h"

using namespace ConsoleInternal;

ConsoleTerminal RealConsole;

namespace ConsoleWait {

HANDLE (*SerialArrival)() = nullptr;
void (*RestoreSerialAtOnce)() = nullptr;

HANDLE EndRequestEvent() {
  return EndEvent;
}

}  // namespace ConsoleWait

namespace ConsoleInternal {

HANDLE Input = INVALID_HANDLE_VALUE;
HANDLE Found = INVALID_HANDLE_VALUE;
HANDLE Screen = INVALID_HANDLE_VALUE;
DWORD FoundInputMode = 0;
DWORD FoundOutputMode = 0;
CONSOLE_CURSOR_INFO FoundCursor{25, TRUE};
WORD FoundAttributes = 0x07;
COORD FoundCursorPosition{0, 0};
std::atomic<bool> Taken{false};
std::atomic<bool> FullScreenRuns{false};
std::atomic<int> PendingEnd{0};
std::atomic<bool> HandedOver{false};
HANDLE EndEvent = nullptr;
std::atomic<bool> CtrlCAsKey{false};
std::atomic<int> CtrlCKeys{0};
HANDLE KeyEvent = nullptr;
SHORT WindowLeft = 0, WindowTop = 0;

DWORD InputMode(bool ctrlCAsKey) {
  DWORD mode = ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT | ENABLE_EXTENDED_FLAGS;
  if (!ctrlCAsKey) mode |= ENABLE_PROCESSED_INPUT;
  return mode;
}

void ClearWindow(HANDLE buffer, WORD attributes) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(buffer, &info)) return;
  const SMALL_RECT w = info.srWindow;
  DWORD written = 0;
  for (SHORT row = w.Top; row <= w.Bottom; ++row) {
    FillConsoleOutputCharacterW(buffer, L' ', static_cast<DWORD>(info.dwSize.X), COORD{0, row},
                                &written);
    FillConsoleOutputAttribute(buffer, attributes, static_cast<DWORD>(info.dwSize.X), COORD{0, row},
                               &written);
  }
  SetConsoleCursorPosition(buffer, COORD{w.Left, w.Top});
}

}  // namespace ConsoleInternal

namespace {

void RestoreSerialAtOnceIfOpen() {
  if (ConsoleWait::RestoreSerialAtOnce != nullptr) ConsoleWait::RestoreSerialAtOnce();
}

// A fault (an access violation, an abort) gives the console and the serial port back before
// the process ends as it would have.
LPTOP_LEVEL_EXCEPTION_FILTER FoundFilter = nullptr;
using SignalHandler = void (*)(int);
SignalHandler FoundAbort = SIG_DFL;

LONG WINAPI OnFault(EXCEPTION_POINTERS* info) {
  RestoreConsole();
  RestoreSerialAtOnceIfOpen();
  return FoundFilter != nullptr ? FoundFilter(info) : EXCEPTION_CONTINUE_SEARCH;
}

void OnAbort(int sig) {
  RestoreConsole();
  RestoreSerialAtOnceIfOpen();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// The text written where the console's cursor stands in the buffer given.
void WriteText(HANDLE buffer, const std::string& utf8) {
  if (utf8.empty()) return;
  const std::wstring wide = Windows::Wide(utf8);
  DWORD written = 0;
  if (!WriteConsoleW(buffer, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr)) {
    // Not a console after all (output redirected since): the bytes as they are.
    WriteFile(buffer, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
  }
}

}  // namespace

void ConsoleTerminal::TakeOver() {
  SetConsoleActiveScreenBuffer(Screen);
  SetConsoleMode(Input, InputMode(SignalKeysAsBytes));
  // Processed output for the bell (the cells themselves are written as cells), and the
  // underline of monochrome cells where the console draws it; a console that knows no such
  // flag takes the bell alone.
  if (!SetConsoleMode(Screen, ENABLE_PROCESSED_OUTPUT | ENABLE_LVB_GRID_WORLDWIDE))
    SetConsoleMode(Screen, ENABLE_PROCESSED_OUTPUT);
  HandedOver = false;
  Taken = true;
  Translator.Reset();
  TakeWindowSize();
  Invalidate();
}

void ConsoleTerminal::HandBack() {
  RestoreConsole();
  ShownCursorSize = -1;
}

void RestoreConsole() {
  if (!Taken.exchange(false)) return;
  // The program's own screen buffer is blanked before the found one is shown again: a console
  // that shows its buffers on a terminal (Wine's) leaves the terminal's cells that the found
  // buffer does not change as they were, and that would be the program's last screen.
  if (Screen != Found && Screen != INVALID_HANDLE_VALUE) ClearWindow(Screen, FoundAttributes);
  SetConsoleActiveScreenBuffer(Found);
  // With the extended flags the found quick-edit and insert settings count again.
  SetConsoleMode(Input, FoundInputMode | ENABLE_EXTENDED_FLAGS);
  SetConsoleMode(Found, FoundOutputMode);
  SetConsoleCursorInfo(Found, &FoundCursor);
  SetConsoleTextAttribute(Found, FoundAttributes);
  SetConsoleCursorPosition(Found, FoundCursorPosition);
  // Without a screen buffer of its own the program drew on the found one: it is cleared, so
  // that what follows stands alone (a terminal without an alternate screen does the same).
  if (Screen == Found) ClearWindow(Found, FoundAttributes);
}

bool ConsoleTerminal::Start(bool monochrome, std::string& error) {
  if (Started) return true;
  Input = GetStdHandle(STD_INPUT_HANDLE);
  Found = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleMode(Input, &FoundInputMode) || !GetConsoleMode(Found, &FoundOutputMode) ||
      !GetConsoleScreenBufferInfo(Found, &info)) {
    error = "standard input and output must be a console";
    return false;
  }
  FoundAttributes = info.wAttributes;
  FoundCursorPosition = info.dwCursorPosition;
  if (!GetConsoleCursorInfo(Found, &FoundCursor)) FoundCursor = CONSOLE_CURSOR_INFO{25, TRUE};
  // A screen buffer of the program's own, as a terminal's alternate screen: what the console
  // showed before comes back untouched at the end.
  Screen =
      CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (Screen == INVALID_HANDLE_VALUE) Screen = Found;
  if (EndEvent == nullptr) EndEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (KeyEvent == nullptr) KeyEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  CtrlCAsKey = false;
  CtrlCKeys = 0;
  ResetEvent(KeyEvent);
  PendingEnd = 0;
  ResetEvent(EndEvent);
  Monochrome = monochrome;
  SignalKeysAsBytes = false;
  NeededRows = Video.Rows;
  Question.clear();
  Started = true;
  Suspended = false;
  TakeOver();
  FoundFilter = SetUnhandledExceptionFilter(OnFault);
  FoundAbort = std::signal(SIGABRT, OnAbort);
  FullScreenRuns = true;
  return true;
}

void ConsoleTerminal::Stop(bool printFinalScreen) {
  if (!Started) return;
  FullScreenRuns = false;
  SetUnhandledExceptionFilter(FoundFilter);
  std::signal(SIGABRT, FoundAbort == SIG_ERR ? SIG_DFL : FoundAbort);
  RestoreConsole();
  if (Screen != Found) CloseHandle(Screen);
  Screen = INVALID_HANDLE_VALUE;
  Started = false;
  Suspended = false;
  CtrlCAsKey = false;
  // A request not acted on goes with the full screen: no later wait wakes for it.
  PendingEnd = 0;
  ResetEvent(EndEvent);
  if (printFinalScreen) WriteText(Found, FinalScreenText(Video));
}

void ConsoleTerminal::Suspend() {
  if (!Started || Suspended) return;
  HandedOver = true;
  HandBack();
  Suspended = true;
}

void ConsoleTerminal::ClearForOtherProgram() {
  if (!Started || !Suspended) return;
  // The window's rows blanked and the cursor at its top, as the console's own "cls" leaves
  // them, so the program's last screen is not left under another program's output.
  ClearWindow(Found, FoundAttributes);
}

void ConsoleTerminal::Resume() {
  if (!Started || !Suspended) return;
  Suspended = false;
  TakeOver();
  Present(Video);
}

void ConsoleTerminal::SetSignalKeysAsBytes(bool on) {
  if (!Started || Suspended) return;
  SignalKeysAsBytes = on;
  CtrlCAsKey = on;
  SetConsoleMode(Input, InputMode(on));
}

bool NoteConsoleEnd(unsigned long ctrlType) {
  if (!FullScreenRuns) return false;
  if (ctrlType != CTRL_C_EVENT && ctrlType != CTRL_BREAK_EVENT && ctrlType != CTRL_CLOSE_EVENT &&
      ctrlType != CTRL_LOGOFF_EVENT && ctrlType != CTRL_SHUTDOWN_EVENT)
    return false;
  const bool keyboard = ctrlType == CTRL_C_EVENT || ctrlType == CTRL_BREAK_EVENT;
  // The shell that has the console takes the keyboard's requests for itself.
  if (keyboard && HandedOver) return true;
  if (ctrlType == CTRL_C_EVENT && CtrlCAsKey) {
    ++CtrlCKeys;
    SetEvent(KeyEvent);
    return true;
  }
  const int code = ctrlType == CTRL_C_EVENT ? 2 : ctrlType == CTRL_BREAK_EVENT ? 3 : 1;
  if (PendingEnd.exchange(code) != 0) {
    // A second request while the first is not yet acted on: everything back, and out at once.
    RestoreConsole();
    RestoreSerialAtOnceIfOpen();
    ExitProcess(128 + static_cast<UINT>(code));
  }
  SetEvent(EndEvent);
  return true;
}

void ConsoleTerminal::HandleEnds() {
  if (!Started || PendingEnd.load() == 0) return;
  ResetEvent(EndEvent);
  const int code = PendingEnd.exchange(0);
  if (code == 0) return;
  // Ctrl+C and Ctrl+Break may be answered by the program (work that would be lost); a closed
  // window or the system's end ends it at once, and so does either key while the question is
  // up.
  EndOrAsk(128 + code, code != 1);
}

bool StartTerminal(bool monochrome, std::string& error) {
  return RealConsole.Start(monochrome, error);
}

void StopTerminal(bool printFinalScreen) {
  RealConsole.Stop(printFinalScreen);
}

void HandleTerminalSignals() {
  // Called after a sleep that the end-request event may have ended.
  if (EndEvent != nullptr && PendingEnd.load() == 0) ResetEvent(EndEvent);
  RealConsole.HandleEnds();
}
