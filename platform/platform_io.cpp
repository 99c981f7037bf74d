// The program's input, clock and sound procedures over the platform services.
#include <chrono>

#include "platform/clock.h"
#include "platform/clock_device.h"
#include "platform/descriptor_wait.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/serial_device.h"
#include "platform/services.h"
#include "platform/sound.h"
#include "platform/speaker_device.h"
#include "platform/terminal_device.h"

PlatformServices Platform;
bool SoundEnabled = true;
InputState PlatformInput;

namespace {

int64_t SteadyMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The clock as the platform itself reads it: these readings set no wake-up deadline.
int64_t RawNow() {
  return Platform.Clock != nullptr ? Platform.Clock->NowMicros() : SteadyMicros();
}

void SleepRawUntil(int64_t until) {
  if (Platform.Clock != nullptr) {
    Platform.Clock->SleepUntil(until);
    return;
  }
  SleepSteadyUntil(until);
}

// Takes the wake-up deadline the program's loop has set since the last wait, and clears it:
// every pass of a loop that reads the clock sets it again.
int64_t TakeWakeDeadline() {
  const int64_t due = PlatformInput.WakeDeadline;
  PlatformInput.WakeDeadline = -1;
  return due;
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

// Asks the terminal for events, waiting for the first until the monotonic deadline (-1: no
// deadline, 0 or a time past: do not wait); true when any came. A real terminal is waited for
// here in poll() together with the serial port and the signal pipe, so that a byte from the
// radio or a signal ends the wait at once.
bool Pump(int64_t deadline) {
  TerminalDevice* terminal = Platform.Terminal;
  SerialDevice* serial = Platform.Serial;
  const bool portOpen = serial != nullptr && serial->IsOpen() && !serial->Lost();
  // An in-process port has no descriptor: the wait ends when its next byte is due.
  if (portOpen && serial->Fd() < 0 && (terminal == nullptr || terminal->Fd() >= 0)) {
    // Bytes already waiting are for whoever reads the port, as with a real one.
    const int64_t arrival = serial->NextArrival();
    if (arrival > RawNow() && (deadline < 0 || arrival < deadline)) deadline = arrival;
  }
  if (terminal == nullptr) {
    // No terminal at all (nobody can type): a wait without a deadline still takes a little
    // time, so that a polling loop never spins.
    const int64_t now = RawNow();
    SleepRawUntil(deadline < 0 ? now + 10000 : deadline);
    return false;
  }
  std::deque<InputEvent> events;
  const bool wait = deadline < 0 || deadline > RawNow();
  if (terminal->Fd() >= 0) {
    terminal->Poll(events, 0);
    if (events.empty() && wait) {
      int serialFd = -1;
      // The port wakes the wait only for bytes that arrive during it: bytes already waiting
      // are for whoever reads the port, and a key wait that woke for them would spin.
      // A port that went away (hung up) would report POLLHUP at once, for ever: leave it out.
      if (portOpen && serial->Fd() >= 0 && serial->Available() == 0) serialFd = serial->Fd();
      const int64_t due = terminal->InputDeadline();
      if (due >= 0 && (deadline < 0 || due < deadline)) deadline = due;
      int timeoutMs = -1;
      if (deadline >= 0) {
        const int64_t left = (deadline - RawNow() + 999) / 1000;
        timeoutMs = left < 0 ? 0 : left > 86400000 ? 86400000 : static_cast<int>(left);
      }
      if (timeoutMs != 0)
        WaitForReadableDescriptors(terminal->Fd(), terminal->SignalFd(), serialFd, timeoutMs);
      terminal->Poll(events, 0);
    }
  } else {
    terminal->PollUntil(events, wait ? deadline : 0);
  }
  for (const InputEvent& e : events) Handle(e);
  return !events.empty();
}

void Present() {
  if (Platform.Terminal != nullptr) Platform.Terminal->Present(Video);
}

}  // namespace

void TerminalDevice::PollUntil(std::deque<InputEvent>& events, int64_t deadlineMicros) {
  int timeoutMs = 10;
  if (deadlineMicros >= 0) {
    const int64_t left = (deadlineMicros - RawNow() + 999) / 1000;
    timeoutMs = left < 0 ? 0 : left > 86400000 ? 86400000 : static_cast<int>(left);
  }
  Poll(events, timeoutMs);
}

void ResetInput() {
  PlatformInput = InputState{};
}

void ResetPlatformState() {
  Video = TextScreen{};
  ResetInput();
  SoundEnabled = true;
}

int ReadKey() {
  InputState& in = PlatformInput;
  if (in.Keys.empty() && !Pump(0)) {
    Present();
    Pump(TakeWakeDeadline());
  }
  if (in.Keys.empty()) return 0;
  const int code = in.Keys.front();
  in.Keys.pop_front();
  return code;
}

int PollKey() {
  InputState& in = PlatformInput;
  if (in.Keys.empty()) Pump(0);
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

void SetPendingQuestion(const std::string& text) {
  if (Platform.Terminal != nullptr) Platform.Terminal->SetQuestion(text);
}

void WakeAt(int64_t micros) {
  int64_t& due = PlatformInput.WakeDeadline;
  if (micros >= 0 && (due < 0 || micros < due)) due = micros;
}

int64_t NowMicros() {
  const int64_t now = RawNow();
  WakeAt(now + 1);
  return now;
}

int64_t NowMs() {
  const int64_t now = RawNow();
  WakeAt((now / 1000 + 1) * 1000);
  return now / 1000;
}

namespace {

// 1,193,182 Hz / 65,536: about 18.2065 ticks per second.
int64_t TicksAt(int64_t micros) {
  return static_cast<int64_t>(static_cast<long double>(micros) * 1193182.0L /
                              (65536.0L * 1000000.0L));
}

}  // namespace

int64_t ClockTicks() {
  const int64_t now = RawNow();
  const int64_t ticks = TicksAt(now);
  // The first microsecond of the next tick.
  int64_t next = static_cast<int64_t>(static_cast<long double>(ticks + 1) * 65536.0L * 1000000.0L /
                                      1193182.0L);
  while (TicksAt(next) <= ticks) ++next;
  while (next > now + 1 && TicksAt(next - 1) > ticks) --next;
  WakeAt(next);
  return ticks;
}

void SleepMs(int ms) {
  if (ms <= 0) return;
  Present();
  // A deadline set before the sleep stays: once passed, the next key read does not wait, as
  // the loop that set it reads the clock again only after that read.
  SleepRawUntil(RawNow() + int64_t{ms} * 1000);
}

void WaitForInput(int64_t deadlineMicros) {
  Present();
  while (PlatformInput.Keys.empty()) {
    if (RawNow() >= deadlineMicros) break;
    SerialDevice* serial = Platform.Serial;
    if (serial != nullptr && serial->IsOpen() && serial->Available() > 0) break;
    if (Pump(deadlineMicros)) break;
    if (serial != nullptr && serial->IsOpen() && serial->Available() > 0) break;
  }
}

void Sound(int hertz, int ticks) {
  if (SoundEnabled && hertz > 0 && Platform.Speaker != nullptr) Platform.Speaker->Tone(hertz);
  if (ticks > 0) SleepMs(static_cast<int>((int64_t{ticks} * 65536 * 1000 + 596591) / 1193182));
}
