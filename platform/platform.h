// The platform layer: the only code that meets the operating system. Each service is a small
// interface with a real implementation (terminal, clocks, termios, lp) and a test one (cell
// buffer, scripted input, virtual clock, in-process radio). The program reaches the services
// through the `Platform` record, which main() or a test fills before anything else runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Text screen: the stand-in for text video memory. 80 columns by 25, 43 or 50 rows of CP437
// character + PC attribute (bits 0-2 foreground, 3 intensity, 4-6 background, 7 blink).
// Rows and columns are 1-based everywhere in the program.
struct Cell {
  uint8_t Ch = ' ';
  uint8_t Attr = 0x07;
  bool operator==(const Cell&) const = default;
};

constexpr int ScreenColumns = 80;
constexpr int MaxScreenRows = 50;

struct TextScreen {
  int Rows = 25;
  Cell Cells[MaxScreenRows][ScreenColumns];  // [row-1][column-1]
  int CursorRow = 1;
  int CursorColumn = 1;
  int CursorStart = 6;  // scan lines of the cursor shape
  int CursorEnd = 7;
  bool CursorVisible = true;
  bool Monochrome = false;  // draw without colours ("/B")
};

// The program-wide screen buffer. Everything drawn goes here; the terminal backend presents it.
extern TextScreen Video;

// Cell access with bounds checks: writes outside the screen are dropped, reads give a blank.
void PutCell(int row, int column, Cell cell);
Cell GetCell(int row, int column);
// Writes text at the cursor position with the attribute already on each cell, moving the cursor
// (a text longer than the row runs on to the next row). Keeps attributes.
void WriteText(const std::string& text);
// Writes text at (row, column) with an explicit attribute; does not move the cursor.
void WriteTextAttr(int row, int column, const std::string& text, uint8_t attr);
void MoveCursor(int row, int column);
void ClearScreen(uint8_t attr = 0x07);
void SetTextRows(int rows);  // 25, 43 or 50
// The text of a screen row (characters only, CP437 bytes), for tests and end-of-program output.
std::string ScreenRowText(int row);

// CP437 <-> Unicode, for the terminal and for the UTF-8 data sources.
char32_t Cp437ToUnicode(uint8_t ch);
// Returns -1 when the code point has no CP437 character.
int UnicodeToCp437(char32_t cp);
std::string Cp437ToUtf8(const std::string& cp437);
// Returns false when the text holds a character without a CP437 form.
bool Utf8ToCp437(const std::string& utf8, std::string& cp437);
// UTF-8 text made safe to write to a terminal: control characters (C0 but tab and line feed,
// DEL, C1) and malformed bytes become '?', so no outside text can send an escape sequence.
std::string TerminalSafeText(const std::string& utf8);

// ---------------------------------------------------------------------------------------------
// Keys use the program's codes: 0 no key, 1-255 a character, an extended key is minus its scan
// code (F1 -59 ... F10 -68, Up -72, Down -80, Left -75, Right -77, Home -71, End -79, PgUp -73,
// PgDn -81, Ins -82, Del -83, Shift+Tab -15, Alt+Q -16, Ctrl+Home -119, Ctrl+End -117, ...).
namespace Key {
constexpr int None = 0, Backspace = 8, Tab = 9, Enter = 13, Escape = 27;
constexpr int F1 = -59, F2 = -60, F3 = -61, F4 = -62, F5 = -63, F6 = -64, F7 = -65, F8 = -66,
              F9 = -67, F10 = -68, F11 = -133, F12 = -134;
constexpr int Home = -71, Up = -72, PgUp = -73, Left = -75, Right = -77, End = -79, Down = -80,
              PgDn = -81, Ins = -82, Del = -83, ShiftTab = -15;
constexpr int CtrlLeft = -115, CtrlRight = -116, CtrlEnd = -117, CtrlPgDn = -118, CtrlHome = -119,
              CtrlPgUp = -132;
constexpr int AltF1 = -104;  // Alt+F1..F10 are -104..-113, Alt+F11/F12 -139/-140
}  // namespace Key

// One decoded input event from a terminal.
struct InputEvent {
  enum Kind { KeyPress, MouseDown, MouseUp, MouseMove, Resize } Type = KeyPress;
  int Code = 0;             // key code for KeyPress
  int Button = 0;           // 0 left, 1 middle, 2 right for mouse events
  int Row = 0, Column = 0;  // 1-based text cell for mouse events
};

// ---------------------------------------------------------------------------------------------
// Services.

class TerminalDevice {
 public:
  virtual ~TerminalDevice() = default;
  // Shows the screen buffer; a real terminal writes only the cells that changed.
  virtual void Present(const TextScreen& screen) = 0;
  // Moves decoded events into `events`. Waits at most timeoutMs (0: do not wait) for the first.
  virtual void Poll(std::deque<InputEvent>& events, int timeoutMs) = 0;
  // The same with a deadline on the monotonic clock (-1: none, wait for an event). A terminal
  // without a descriptor is waited for here; this default rounds the deadline up to whole
  // milliseconds and, without a deadline, waits a few milliseconds at a time.
  virtual void PollUntil(std::deque<InputEvent>& events, int64_t deadlineMicros);
  // File descriptor to wait on in poll(), or -1 (headless).
  virtual int Fd() const { return -1; }
  virtual void Bell() {}
  // When bytes already read but not yet decoded (a lone Escape) turn into keys, or -1; waits
  // for input end by then.
  virtual int64_t InputDeadline() const { return -1; }
  // File descriptor that becomes readable when a signal arrived (resize, end, suspend), so a
  // wait in poll() wakes for it; -1 when there is none.
  virtual int SignalFd() const { return -1; }
  // Whether mouse reports can come from this terminal.
  virtual bool HasMouse() const { return false; }
  // Hands the terminal to another program (shell) and takes it back.
  virtual void Suspend() {}
  virtual void Resume() {}
};

class ClockDevice {
 public:
  virtual ~ClockDevice() = default;
  virtual int64_t NowMicros() = 0;  // monotonic
  // Sleeps until the monotonic time; a virtual clock jumps there.
  virtual void SleepUntil(int64_t micros) = 0;
  // Local date and time.
  virtual void Today(int& year, int& month, int& day, int& hour, int& minute, int& second) = 0;
};

class SerialDevice {
 public:
  virtual ~SerialDevice() = default;
  // Opens raw 8N2 at 1200 baud, exclusive. On failure returns false with a message for the user.
  virtual bool Open(const std::string& path, std::string& error) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // Drains the output, then switches the line speed (600 or 1200).
  virtual bool SetSpeed(int baud) = 0;
  virtual int Speed() const = 0;
  // Writes bytes unchanged; false when the device failed (unplugged).
  virtual bool Write(const std::string& bytes) = 0;
  // Bytes waiting to be read (never waits).
  virtual int Available() = 0;
  // Reads up to `max` waiting bytes without waiting; "" when none.
  virtual std::string Read(size_t max) = 0;
  // Waits until at least one byte is waiting or the monotonic deadline passes.
  virtual bool WaitReadable(int64_t deadlineMicros) = 0;
  // Modem control line RTS; false when the device has no modem lines.
  virtual bool SetRts(bool on) = 0;
  // True after the device went away (EIO, hang-up); cleared by Open.
  virtual bool Lost() const = 0;
  virtual int Fd() const { return -1; }
  // For a port without a descriptor (in-process): when the next byte towards the program
  // arrives on the monotonic clock, or -1 when none is on its way.
  virtual int64_t NextArrival() const { return -1; }
};

class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;
  // Whether destination `port` (1 or 2) can take a job now.
  virtual bool Ready(int port) = 0;
  // Sends one finished job (bytes as they are) to the destination; false with a reason on failure.
  virtual bool Print(int port, const std::string& job, std::string& error) = 0;
};

class ShellDevice {
 public:
  virtual ~ShellDevice() = default;
  // Runs the user's command shell with the terminal handed over; returns its exit status.
  virtual int RunShell() = 0;
  // The same, with `notice` written first on the screen the shell gets, so a text the program
  // shows for the shell (how to come back) is not lost with the program's own screen.
  virtual int RunShellWithNotice(const std::string& notice) {
    (void)notice;
    return RunShell();
  }
};

class SpeakerDevice {
 public:
  virtual ~SpeakerDevice() = default;
  virtual void Tone(int hertz) = 0;  // the tone starts; its length is timed by the caller
};

struct PlatformServices {
  TerminalDevice* Terminal = nullptr;
  ClockDevice* Clock = nullptr;
  SerialDevice* Serial = nullptr;
  PrinterDevice* Printer = nullptr;
  ShellDevice* Shell = nullptr;
  SpeakerDevice* Speaker = nullptr;
};
extern PlatformServices Platform;

// ---------------------------------------------------------------------------------------------
// Input, clock and sound procedures over the services. These never spin and never wake without
// a reason: a key read that finds nothing presents the screen and sleeps in poll() on the
// terminal, the serial port (when open) and the signal pipe until something arrives or until
// the wake-up deadline the program's loop has set, never for a fixed slice.
//
// The deadline: every clock reading sets it at the next moment that reading's answer could
// change (NowMicros the next microsecond, NowMs the next millisecond, ClockTicks the next
// tick), and WakeAt sets it explicitly; the earliest one counts. Each wait takes it and clears
// it, so a loop that only asks for keys sets none and sleeps until input, and a loop that reads
// the clock on every pass is woken in time for its next answer.

// Key read: the next key code, or 0 when the wait ended without a key (a deadline, a mouse
// event, a radio byte, a resize).
int ReadKey();
// A key if one is waiting (typed ahead), else 0 at once: never waits, presents nothing. For a
// look for Escape between the steps of an operation that keeps going on its own.
int PollKey();
// Puts a key back so that the next ReadKey returns it.
void PushKey(int code);
// Drops every key waiting.
void FlushKeys();
// Left-button presses since the last call; the position of the last press goes to row/column.
int MousePresses(int& row, int& column);
// Current mouse position and buttons (bit 0 left, bit 1 right).
int MouseButtons(int& row, int& column);
bool MousePresent();

// The keys and mouse state taken from the terminal and not yet handed to the program.
struct InputState {
  std::deque<int> Keys;
  int LeftPresses = 0;  // since the last MousePresses
  int PressRow = 0, PressColumn = 0;
  int Buttons = 0;  // bit 0 left, bit 1 right
  int MouseRow = 0, MouseColumn = 0;
  int64_t WakeDeadline = -1;  // monotonic microseconds; -1 none
};
extern InputState PlatformInput;
// Forgets waiting keys, presses and buttons (tests, between cases).
void ResetInput();

// Asks that the next wait for input ends by `micros` on the monotonic clock at the latest.
void WakeAt(int64_t micros);
int64_t NowMicros();
int64_t NowMs();
// Time-of-day ticks, 18.2 per second, from the monotonic clock.
int64_t ClockTicks();
// Sleeps ms milliseconds on the clock; never returns early.
void SleepMs(int ms);
// Waits for terminal or serial input until the monotonic deadline (presents the screen first);
// returns at once when keys or serial bytes are waiting.
void WaitForInput(int64_t deadlineMicros);
// A tone of `hertz` lasting `ticks` clock ticks (55 ms each); the bell rings once.
void Sound(int hertz, int ticks);
extern bool SoundEnabled;

// The end of the program: thrown by the quit routine and the fatal stops, caught in main(),
// which restores the terminal and the port. The final screen rows stay visible in the terminal.
struct ProgramEnd {
  int ExitCode = 0;
};
