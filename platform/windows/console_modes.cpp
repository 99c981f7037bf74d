// The console terminal's modes: the console taken over at start (a screen buffer of the
// program's own shown, the input modes set), handed to another program and taken back, given
// back at the end and from the control handler; and the end requests that handler notes.
#include <windows.h>

#include <atomic>
#include <string>

#include "platform/program_end.h"
#include "platform/screen.h"
#include "platform/terminal.h"
#include "platform/terminal_text.h"
#include "platform/windows/console_internal.h"
#include "platform/windows/console_terminal.h"
#include "platform/windows/console_wait.h"

using namespace ConsoleInternal;

ConsoleTerminal RealConsole;

bool (*InterruptQuestion)() = nullptr;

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
std::atomic<int> PendingEnd{0};
std::atomic<bool> HandedOver{false};
HANDLE EndEvent = nullptr;
std::atomic<bool> CtrlCAsKey{false};
std::atomic<int> CtrlCKeys{0};
HANDLE KeyEvent = nullptr;

DWORD InputMode(bool ctrlCAsKey) {
  DWORD mode = ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT | ENABLE_EXTENDED_FLAGS;
  if (!ctrlCAsKey) mode |= ENABLE_PROCESSED_INPUT;
  return mode;
}

void ClearBuffer(HANDLE buffer, WORD attributes) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(buffer, &info)) return;
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD written = 0;
  FillConsoleOutputCharacterW(buffer, L' ', cells, COORD{0, 0}, &written);
  FillConsoleOutputAttribute(buffer, attributes, cells, COORD{0, 0}, &written);
  SetConsoleCursorPosition(buffer, COORD{0, 0});
}

}  // namespace ConsoleInternal

namespace {

bool AskingAboutInterrupt = false;  // InterruptQuestion is running

// The screen buffer the program draws on shows the found window's size, without a scroll-back
// (so a cell's place in the buffer is its place in the window).
void FitBufferToWindow(HANDLE buffer) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(buffer, &info)) return;
  const SHORT columns = static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1);
  const SHORT rows = static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1);
  if (info.dwSize.X == columns && info.dwSize.Y == rows && info.srWindow.Left == 0 &&
      info.srWindow.Top == 0)
    return;
  SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
  SetConsoleWindowInfo(buffer, TRUE, &window);
  SetConsoleScreenBufferSize(buffer, COORD{columns, rows});
}

// The text written where the console's cursor stands in the buffer given.
void WriteText(HANDLE buffer, const std::string& utf8) {
  if (utf8.empty()) return;
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (length <= 0) return;
  std::wstring wide(static_cast<size_t>(length), L' ');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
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
  // Processed output for the bell; the cells themselves are written as cells.
  SetConsoleMode(Screen, ENABLE_PROCESSED_OUTPUT);
  FitBufferToWindow(Screen);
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
  SetConsoleActiveScreenBuffer(Found);
  SetConsoleMode(Input, FoundInputMode);
  SetConsoleMode(Found, FoundOutputMode);
  SetConsoleCursorInfo(Found, &FoundCursor);
  SetConsoleTextAttribute(Found, FoundAttributes);
  SetConsoleCursorPosition(Found, FoundCursorPosition);
  // Without a screen buffer of its own the program drew on the found one: it is cleared, so
  // that what follows stands alone (a terminal without an alternate screen does the same).
  if (Screen == Found) ClearBuffer(Found, FoundAttributes);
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
  return true;
}

void ConsoleTerminal::Stop(bool printFinalScreen) {
  if (!Started) return;
  RestoreConsole();
  if (Screen != Found) CloseHandle(Screen);
  Screen = INVALID_HANDLE_VALUE;
  Started = false;
  Suspended = false;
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
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(Found, &info)) return;
  const SMALL_RECT w = info.srWindow;
  DWORD written = 0;
  for (SHORT row = w.Top; row <= w.Bottom; ++row) {
    FillConsoleOutputCharacterW(Found, L' ', static_cast<DWORD>(info.dwSize.X), COORD{0, row},
                                &written);
    FillConsoleOutputAttribute(Found, FoundAttributes, static_cast<DWORD>(info.dwSize.X),
                               COORD{0, row}, &written);
  }
  SetConsoleCursorPosition(Found, COORD{0, w.Top});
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
  if (!RealConsole.Running()) return false;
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
    if (ConsoleWait::RestoreSerialAtOnce != nullptr) ConsoleWait::RestoreSerialAtOnce();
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
  if (code != 1 && InterruptQuestion != nullptr && !AskingAboutInterrupt) {
    AskingAboutInterrupt = true;
    bool end = true;
    try {
      end = InterruptQuestion();
    } catch (...) {
      AskingAboutInterrupt = false;
      throw;
    }
    AskingAboutInterrupt = false;
    if (end) throw ProgramEnd{128 + code};
  } else {
    throw ProgramEnd{128 + code};
  }
}

bool StartTerminal(bool monochrome, std::string& error) {
  return RealConsole.Start(monochrome, error);
}

void StopTerminal(bool printFinalScreen) {
  RealConsole.Stop(printFinalScreen);
}

void HandleTerminalSignals() {
  RealConsole.HandleEnds();
}
