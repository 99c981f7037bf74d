// The Windows console as the program's terminal: the screen buffer's cells written into a
// console screen buffer of the program's own (the console's alternate screen), keys, clicks and
// window sizes read from the console's input records, and the console given back as it was
// found however the program ends.
//
// StartTerminal and StopTerminal (platform/terminal.h) take it over and give it back;
// InstallRealPlatform puts RealConsole into Platform.Terminal. The program's console control
// handler hands Ctrl+C, Ctrl+Break and the window's close to it first (NoteConsoleEnd).
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/console_input.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/terminal_device.h"

class ConsoleTerminal : public TerminalDevice {
 public:
  void Present(const TextScreen& screen) override;
  void Poll(std::deque<InputEvent>& events, int timeoutMs) override;
  // Sleeps in WaitForMultipleObjects on the console's input, the end-request event and the
  // serial port's arrival event until one of them is signalled or the deadline comes.
  void PollUntil(std::deque<InputEvent>& events, int64_t deadlineMicros) override;
  void Bell() override;
  void SetQuestion(const std::string& text) override;
  bool HasMouse() const override { return Started; }
  void Suspend() override;
  void Resume() override;
  // Ctrl+C as the key 3 (processed input off) or as an end request (on).
  void SetSignalKeysAsBytes(bool on) override;
  // While suspended: clears the console's window for the program that takes it over.
  void ClearForOtherProgram();

  bool Start(bool monochrome, std::string& error);
  // Gives the console back; with printFinalScreen the screen buffer's rows follow as text.
  void Stop(bool printFinalScreen);
  bool Running() const { return Started; }
  // Makes the next Present draw every cell again.
  void Invalidate();
  // Acts on the end requests the control handler noted; an end throws ProgramEnd.
  void HandleEnds();

 private:
  // Reads every input record waiting (never waits) into events.
  void ReadWaiting(std::deque<InputEvent>& events);
  // Takes the window's size again after the console said it changed.
  void TakeWindowSize();
  void TakeOver();
  void HandBack();
  bool WindowTooSmall() const;
  void ShowTooSmall();
  void DropWhileTooSmall(std::deque<InputEvent>& events, size_t from);
  bool Started = false;
  bool Suspended = false;
  bool Monochrome = false;
  bool SignalKeysAsBytes = false;
  bool ShownValid = false;
  bool TooSmall = false;
  bool Resized = false;  // the window's size changed since the last wait ended
  int NeededRows = 25;
  int WindowRows = 25, WindowColumns = 80;
  int ShownCursorSize = -1;  // percent of the cell, 0 hidden, -1 to be set again
  int ShownCursorRow = -1, ShownCursorColumn = -1;
  std::string Question;
  TextScreen Shown;
  ConsoleInputTranslator Translator;
};

extern ConsoleTerminal RealConsole;

// Called by the console control handler (on its own thread) with the event's type
// (CTRL_C_EVENT, CTRL_BREAK_EVENT, CTRL_CLOSE_EVENT, CTRL_LOGOFF_EVENT, CTRL_SHUTDOWN_EVENT).
// While the full screen runs it notes the request and wakes the terminal's wait, and returns
// true: Ctrl+C and Ctrl+Break as the keyboard's end requests, which the program may answer
// (InterruptQuestion), the others as an end without a question; the program then ends the
// orderly way on its main thread (for a closed window the handler must not return before
// that, or the system ends the process at once). A second request before the first was acted
// on gives the console and the serial port back and ends the process at once. While another
// program has the console (the shell), Ctrl+C and Ctrl+Break are that program's: taken and
// ignored here. False when the full screen does not run: the request is not the terminal's.
bool NoteConsoleEnd(unsigned long ctrlType);
// Gives the console back as it was found (the screen buffer it showed, the input and output
// modes, the cursor, the colours); may be called from any thread, more than once.
void RestoreConsole();
