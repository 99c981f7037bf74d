// The program's input, clock and sound procedures over the platform services.
#include <poll.h>
#include <time.h>

#include <cerrno>
#include <chrono>
#include <ctime>

#include "platform/platform.h"

PlatformServices Platform;
bool SoundEnabled = true;
InputState PlatformInput;

namespace {

// A few milliseconds: the longest a non-waiting read sleeps when nothing is waiting.
constexpr int IdleWaitMs = 10;

int64_t SteadyMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void Handle(const InputEvent& e) {
  InputState& in = PlatformInput;
  switch (e.Type) {
    case InputEvent::KeyPress:
      if (e.Code != 0) in.Keys.push_back(e.Code);
      break;
    case InputEvent::MouseDown:
      in.MouseRow = e.Row;
      in.MouseColumn = e.Column;
      if (e.Button == 0) {
        ++in.LeftPresses;
        in.PressRow = e.Row;
        in.PressColumn = e.Column;
        in.Buttons |= 1;
      } else if (e.Button == 2) {
        in.Buttons |= 2;
      }
      break;
    case InputEvent::MouseUp:
      in.MouseRow = e.Row;
      in.MouseColumn = e.Column;
      if (e.Button == 0) in.Buttons &= ~1;
      if (e.Button == 2) in.Buttons &= ~2;
      break;
    case InputEvent::MouseMove:
      in.MouseRow = e.Row;
      in.MouseColumn = e.Column;
      break;
    case InputEvent::Resize:
      break;
  }
}

// Asks the terminal for events, waiting at most timeoutMs for the first; true when any came.
// A real terminal is waited for here in poll() together with the serial port, so that a byte
// from the radio ends the wait at once.
bool Pump(int timeoutMs) {
  TerminalDevice* terminal = Platform.Terminal;
  if (terminal == nullptr) {
    // No terminal at all: still wait, so that a polling loop never spins.
    if (timeoutMs > 0) {
      const int64_t until = NowMicros() + int64_t{timeoutMs} * 1000;
      if (Platform.Clock != nullptr) {
        Platform.Clock->SleepUntil(until);
      } else {
        timespec ts{until / 1000000, static_cast<long>((until % 1000000) * 1000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
        }
      }
    }
    return false;
  }
  std::deque<InputEvent> events;
  if (timeoutMs > 0 && terminal->Fd() >= 0) {
    terminal->Poll(events, 0);
    if (events.empty()) {
      pollfd fds[2] = {{terminal->Fd(), POLLIN, 0}, {-1, POLLIN, 0}};
      int count = 1;
      SerialDevice* serial = Platform.Serial;
      // The port wakes the wait only for bytes that arrive during it: bytes already waiting
      // are for whoever reads the port, and a key wait that woke for them would spin.
      // A port that went away (hung up) would report POLLHUP at once, for ever: leave it out.
      if (serial != nullptr && serial->IsOpen() && !serial->Lost() && serial->Fd() >= 0 &&
          serial->Available() == 0) {
        fds[1].fd = serial->Fd();
        count = 2;
      }
      const int64_t due = terminal->InputDeadline();
      if (due >= 0) {
        const int64_t left = (due - NowMicros() + 999) / 1000;
        if (left < timeoutMs) timeoutMs = left < 0 ? 0 : static_cast<int>(left);
      }
      if (timeoutMs > 0) ::poll(fds, count, timeoutMs);
      terminal->Poll(events, 0);
    }
  } else {
    terminal->Poll(events, timeoutMs);
  }
  for (const InputEvent& e : events) Handle(e);
  return !events.empty();
}

void Present() {
  if (Platform.Terminal != nullptr) Platform.Terminal->Present(Video);
}

}  // namespace

void ResetInput() {
  PlatformInput = InputState{};
}

int ReadKey() {
  InputState& in = PlatformInput;
  if (in.Keys.empty() && !Pump(0)) {
    Present();
    Pump(IdleWaitMs);
  }
  if (in.Keys.empty()) return 0;
  const int code = in.Keys.front();
  in.Keys.pop_front();
  return code;
}

void PushKey(int code) {
  if (code != 0) PlatformInput.Keys.push_front(code);
}

void FlushKeys() {
  PlatformInput.Keys.clear();
}

int MousePresses(int& row, int& column) {
  Pump(0);
  InputState& in = PlatformInput;
  const int presses = in.LeftPresses;
  in.LeftPresses = 0;
  row = in.PressRow;
  column = in.PressColumn;
  return presses;
}

int MouseButtons(int& row, int& column) {
  Pump(0);
  row = PlatformInput.MouseRow;
  column = PlatformInput.MouseColumn;
  return PlatformInput.Buttons;
}

bool MousePresent() {
  return Platform.Terminal != nullptr && Platform.Terminal->HasMouse();
}

int64_t NowMicros() {
  return Platform.Clock != nullptr ? Platform.Clock->NowMicros() : SteadyMicros();
}

int64_t NowMs() {
  return NowMicros() / 1000;
}

int64_t ClockTicks() {
  // 1,193,182 Hz / 65,536: about 18.2065 ticks per second.
  return static_cast<int64_t>(static_cast<long double>(NowMicros()) * 1193182.0L /
                              (65536.0L * 1000000.0L));
}

void SleepMs(int ms) {
  if (ms <= 0) return;
  Present();
  const int64_t until = NowMicros() + int64_t{ms} * 1000;
  if (Platform.Clock != nullptr) {
    Platform.Clock->SleepUntil(until);
    return;
  }
  timespec ts{};
  ts.tv_sec = until / 1000000;
  ts.tv_nsec = (until % 1000000) * 1000;
  // steady_clock is CLOCK_MONOTONIC on Linux; an interrupted sleep goes on to the same end.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

void WaitForInput(int64_t deadlineMicros) {
  Present();
  while (PlatformInput.Keys.empty()) {
    const int64_t now = NowMicros();
    if (now >= deadlineMicros) return;
    const int64_t left = (deadlineMicros - now + 999) / 1000;
    int ms = left > 1000 ? 1000 : static_cast<int>(left);
    // An in-process port without a descriptor is looked at every few milliseconds.
    SerialDevice* serial = Platform.Serial;
    if (serial != nullptr && serial->IsOpen() && serial->Fd() < 0) {
      if (serial->Available() > 0) return;
      if (Platform.Terminal != nullptr && Platform.Terminal->Fd() >= 0 && ms > IdleWaitMs)
        ms = IdleWaitMs;
    }
    if (Pump(ms)) return;
    if (serial != nullptr && serial->IsOpen() && serial->Available() > 0) return;
  }
}

void Sound(int hertz, int ticks) {
  if (SoundEnabled && hertz > 0 && Platform.Speaker != nullptr) Platform.Speaker->Tone(hertz);
  if (ticks > 0) SleepMs(static_cast<int>((int64_t{ticks} * 65536 * 1000 + 596591) / 1193182));
}
