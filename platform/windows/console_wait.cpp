// The console terminal's input and its wait: the console's input records read as keys, clicks
// and window sizes, and the one sleep of the program's key waits, in WaitForMultipleObjects on
// the console's input, the end-request event and the serial port's arrival, until one of them
// is signalled or the deadline comes (no slices: nothing wakes while nothing happens).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>

#include "platform/clock_device.h"
#include "platform/console_input.h"
#include "platform/keys.h"
#include "platform/program_end.h"
#include "platform/serial_device.h"
#include "platform/services.h"
#include "platform/windows/console_internal.h"
#include "platform/windows/console_records.h"
#include "platform/windows/console_terminal.h"
#include "platform/windows/console_wait.h"

using namespace ConsoleInternal;

namespace {

// The monotonic clock the program's deadlines are on.
int64_t Now() {
  if (Platform.Clock != nullptr) return Platform.Clock->NowMicros();
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Milliseconds to a deadline (-1: none), rounded up so the wait never ends before it.
DWORD WaitMs(int64_t deadline) {
  if (deadline < 0) return INFINITE;
  const int64_t left = (deadline - Now() + 999) / 1000;
  if (left <= 0) return 0;
  return static_cast<DWORD>(std::min<int64_t>(left, 86400000));
}

}  // namespace

void ConsoleTerminal::TakeWindowSize() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(Screen, &info)) return;
  int columns = info.srWindow.Right - info.srWindow.Left + 1;
  int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  // The program's own buffer larger than its window (a scroll-back the console gave it) is
  // cut to the window, so that the cells stay where the window shows them. The found buffer,
  // drawn on only when the console could not make another, keeps its scroll-back: the
  // program draws in its window where it stands.
  if (Screen != Found && (info.dwSize.X != columns || info.dwSize.Y != rows ||
                          info.srWindow.Left != 0 || info.srWindow.Top != 0)) {
    SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
    SetConsoleWindowInfo(Screen, TRUE, &window);
    SetConsoleScreenBufferSize(Screen,
                               COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)});
    if (GetConsoleScreenBufferInfo(Screen, &info)) {
      columns = info.srWindow.Right - info.srWindow.Left + 1;
      rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    }
  }
  WindowLeft = info.srWindow.Left;
  WindowTop = info.srWindow.Top;
  WindowColumns = columns;
  WindowRows = rows;
}

void ConsoleTerminal::ReadWaiting(std::deque<InputEvent>& events) {
  if (CtrlCKeys.load() != 0) {
    ResetEvent(KeyEvent);
    for (int n = CtrlCKeys.exchange(0); n > 0; --n) {
      InputEvent e;
      e.Code = 3;
      events.push_back(e);
    }
  }
  for (;;) {
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(Input, &waiting)) {
      // The console went away: nothing more can be read or shown.
      throw ProgramEnd{129};
    }
    if (waiting == 0) return;
    INPUT_RECORD records[64];
    DWORD got = 0;
    if (!ReadConsoleInputW(Input, records, std::min<DWORD>(waiting, 64), &got))
      throw ProgramEnd{129};
    CONSOLE_SCREEN_BUFFER_INFO info{};
    const SMALL_RECT window =
        GetConsoleScreenBufferInfo(Screen, &info) ? info.srWindow : SMALL_RECT{0, 0, 0, 0};
    for (DWORD i = 0; i < got; ++i) {
      const INPUT_RECORD& record = records[i];
      switch (record.EventType) {
        case KEY_EVENT:
          Translator.Key(ConsoleKeyOf(record.Event.KeyEvent), events);
          break;
        case MOUSE_EVENT:
          Translator.Mouse(ConsoleMouseOf(record.Event.MouseEvent, window), events);
          break;
        case WINDOW_BUFFER_SIZE_EVENT:
          TakeWindowSize();
          Invalidate();
          Resized = true;
          // Too small: the warning goes up at once, for this size.
          if (!Suspended && WindowTooSmall()) ShowTooSmall();
          break;
        default:
          break;  // focus and menu records
      }
    }
  }
}

void ConsoleTerminal::Poll(std::deque<InputEvent>& events, int timeoutMs) {
  PollUntil(events, Now() + int64_t{timeoutMs > 0 ? timeoutMs : 0} * 1000);
}

void ConsoleTerminal::PollUntil(std::deque<InputEvent>& events, int64_t deadlineMicros) {
  if (!Started) return;
  HandleEnds();
  const size_t before = events.size();
  for (;;) {
    ReadWaiting(events);
    DropWhileTooSmall(events, before);
    if (events.size() > before || Resized) break;
    HANDLE handles[4] = {Input, EndEvent, KeyEvent, nullptr};
    DWORD count = 3;
    int64_t deadline = deadlineMicros;
    SerialDevice* serial = Platform.Serial;
    if (serial != nullptr && serial->IsOpen() && !serial->Lost()) {
      // An in-process port: the wait ends when its next byte is due. A real one wakes the
      // wait only for bytes that arrive during it: bytes already waiting are for whoever
      // reads the port, and a key wait that woke for them would spin.
      const int64_t arrival = serial->NextArrival();
      if (arrival >= 0) {
        if (arrival > Now() && (deadline < 0 || arrival < deadline)) deadline = arrival;
      } else if (ConsoleWait::SerialArrival != nullptr && serial->Available() == 0) {
        const HANDLE arrivalEvent = ConsoleWait::SerialArrival();
        if (arrivalEvent != nullptr) handles[count++] = arrivalEvent;
      }
    }
    const DWORD wait = WaitMs(deadline);
    if (wait == 0) break;
    const DWORD woke = WaitForMultipleObjects(count, handles, FALSE, wait);
    if (woke == WAIT_OBJECT_0) continue;  // input records: read them
    // The handler's events are reset before what they stand for is taken, so that one set
    // after a request was already taken (the handler sets it last) cannot wake every wait.
    if (woke == WAIT_OBJECT_0 + 2) {
      ResetEvent(KeyEvent);
      continue;
    }
    if (woke == WAIT_OBJECT_0 + 1) {
      ResetEvent(EndEvent);
      HandleEnds();
    }
    if (woke == WAIT_FAILED) throw ProgramEnd{129};
    break;  // an end request acted on, a byte from the radio, or the deadline
  }
  Resized = false;
}

void ConsoleTerminal::DropWhileTooSmall(std::deque<InputEvent>& events, size_t from) {
  // Nobody sees what a key or a click would do under the warning: they are dropped, not kept
  // for later. Ctrl+C is an end request and still acts. A question shown with the warning
  // takes its answer.
  if (!WindowTooSmall() || !Question.empty() || events.size() <= from) return;
  auto first = events.begin() + static_cast<std::ptrdiff_t>(from);
  events.erase(std::remove_if(first, events.end(),
                              [](const InputEvent& e) { return e.Type != InputEvent::Resize; }),
               events.end());
}
