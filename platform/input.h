// Input procedures over the services. These never spin and never wake without a reason: a key
// read that finds nothing presents the screen and sleeps in poll() on the terminal, the serial
// port (when open) and the signal pipe until something arrives or until the wake-up deadline
// the program's loop has set, never for a fixed slice.
//
// The deadline: every clock reading sets it at the next moment that reading's answer could
// change (NowMicros the next microsecond, NowMs the next millisecond, ClockTicks the next
// tick), and WakeAt sets it explicitly; the earliest one counts. Each wait takes it and clears
// it, so a loop that only asks for keys sets none and sleeps until input, and a loop that reads
// the clock on every pass is woken in time for its next answer.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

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
// The platform's program-wide state as at start: the text screen, the input and the sound.
void ResetPlatformState();

// Tells the terminal the question the program waits on now ("" once answered), so that it is
// seen even where the screen cannot be shown (a window too small).
void SetPendingQuestion(const std::string& text);
// Asks that the next wait for input ends by `micros` on the monotonic clock at the latest.
void WakeAt(int64_t micros);
// Waits for terminal or serial input until the monotonic deadline (presents the screen first);
// returns at once when keys or serial bytes are waiting.
void WaitForInput(int64_t deadlineMicros);
