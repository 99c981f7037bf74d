// The headless platform for tests: the screen is `Video` itself, keys and clicks come from a
// script, time is a virtual clock that jumps forward whenever the program waits or sleeps, the
// speaker records tones, the printer writes into files, the shell records its calls.
//
// A scenario derives its fixture from HeadlessSession, which resets every program-wide state,
// installs these services, and runs each test in a fresh temporary working directory.
// HeadlessServices is the same without the directory, for tests of single procedures:
//
//   class MyScreen : public HeadlessSession {};
//   TEST_F(MyScreen, QuitsOnStar) {
//     Keys("Y*");
//     ...run the program, catching ProgramEnd and ScriptExhausted...
//     EXPECT_EQ(RowText(10).substr(0, 30), "Program ended by user request.");
//   }
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock_device.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/printer_device.h"
#include "platform/screen.h"
#include "platform/shell_device.h"
#include "platform/speaker_device.h"
#include "platform/terminal_device.h"

// Thrown when the program waits for input and the script has held nothing for more than a
// virtual minute: the scenario ends instead of hanging.
struct ScriptExhausted {
  int64_t AtMicros = 0;
};

// Virtual time. Starts at a fixed point; the date and time of day follow it from a settable
// start (15 March 2024, 09:30:00).
class VirtualClockDevice : public ClockDevice {
 public:
  int64_t Now = 1000000000;  // microseconds
  int64_t Start = 1000000000;
  int Year = 2024, Month = 3, Day = 15, Hour = 9, Minute = 30, Second = 0;
  int64_t NowMicros() override { return Now; }
  void SleepUntil(int64_t micros) override {
    if (micros > Now) Now = micros;
  }
  void Today(int& year, int& month, int& day, int& hour, int& minute, int& second) override;
  void Advance(int64_t micros) { Now += micros; }
};

// One scripted input event, due from virtual time `At` on.
struct ScriptedEvent {
  int64_t At = 0;
  InputEvent Event;
};

class HeadlessTerminal : public TerminalDevice {
 public:
  explicit HeadlessTerminal(VirtualClockDevice& clock) : Clock(clock) {}
  std::deque<ScriptedEvent> Script;
  int Presents = 0;
  int Bells = 0;
  int Suspends = 0;
  bool Mouse = true;
  // Hands out every due event in one call, as a terminal delivering a burst of input, instead
  // of one event per call.
  bool HandOutAll = false;
  // Virtual time of the last event handed out or added; the script counts as exhausted a
  // virtual minute after it.
  int64_t LastActivity = 0;
  static constexpr int64_t ExhaustedAfterMicros = 60000000;
  // How long a wait without a deadline lasts while the script holds nothing.
  static constexpr int64_t IdleStepMicros = 10000;
  // The idle wait this terminal uses; a harness that runs the program over and over without a
  // user (the fuzz programs) takes longer steps, so an unanswered prompt ends in fewer polls.
  int64_t IdleWaitMicros = IdleStepMicros;
  // Called once, the first time the program looks for input while the script holds nothing:
  // a test can read what the screen asks (a challenge, a prompt) and script the answer.
  std::function<void()> WhenIdle;

  void Present(const TextScreen&) override { ++Presents; }
  // Hands out at most one due event per call. With nothing due it waits on the virtual clock
  // for the next event, the timeout (-1: none), or a byte of the in-process serial port.
  void Poll(std::deque<InputEvent>& events, int timeoutMs) override;
  // The same to the microsecond: deadline -1 waits for the next event.
  void PollUntil(std::deque<InputEvent>& events, int64_t deadlineMicros) override;
  void Bell() override { ++Bells; }
  bool HasMouse() const override { return Mouse; }
  void Suspend() override { ++Suspends; }
  void Add(int64_t at, const InputEvent& event);

 private:
  VirtualClockDevice& Clock;
};

class RecordingSpeaker : public SpeakerDevice {
 public:
  std::vector<int> Tones;
  void Tone(int hertz) override { Tones.push_back(hertz); }
};

// Writes each job to "printer<port>.out" in the working directory (appended), or fails with
// FailText when Ready is false.
class FilePrinter : public PrinterDevice {
 public:
  bool IsReady[3] = {true, true, true};
  std::string FailText = "printer not ready";
  std::vector<std::string> Jobs;
  bool Ready(int port) override { return port >= 1 && port <= 2 && IsReady[port]; }
  bool Print(int port, const std::string& job, std::string& error) override;
  static std::string FileName(int port) { return "printer" + std::to_string(port) + ".out"; }
};

class RecordingShell : public ShellDevice {
 public:
  int Calls = 0;
  int ExitStatus = 0;
  int RunShell() override {
    ++Calls;
    return ExitStatus;
  }
};

// The fixture of tests that need the headless services but no files of their own.
// Program-wide state is reset in SetUp and the services point at the members below;
// Platform.Serial is left empty for the radio-link helpers to fill (InstallTestRadio) or a test
// to set.
class HeadlessServices : public ::testing::Test {
 protected:
  VirtualClockDevice Clock;
  HeadlessTerminal Terminal{Clock};
  RecordingSpeaker Speaker;
  FilePrinter Printer;
  RecordingShell Shell;

  void SetUp() override;
  void TearDown() override;

  // Scripted input, due now (after what is already scripted) or at a virtual time.
  void Keys(const std::string& text);  // each byte a key (CP437 code)
  void Key(int code);
  void KeyAt(int64_t atMicros, int code);
  void Click(int row, int column, int button = 0);  // press and release
  void MouseEvent(InputEvent::Kind kind, int row, int column, int button = 0);

  // The screen: a row as CP437 bytes (80 characters), or as UTF-8; a cell's attribute.
  std::string RowText(int row) const { return ScreenRowText(row); }
  std::string RowUtf8(int row) const { return Cp437ToUtf8(ScreenRowText(row)); }
  uint8_t AttrAt(int row, int column) const { return GetCell(row, column).Attr; }
  const std::vector<int>& Tones() const { return Speaker.Tones; }
  int ShellCalls() const { return Shell.Calls; }
  int64_t NowVirtualMs() const { return Clock.Now / 1000; }
};

// The fixture of every scenario: the headless services, and each test in a fresh temporary
// working directory with the built share folder.
class HeadlessSession : public HeadlessServices {
 protected:
  std::string WorkDirectory;

  void SetUp() override;
  // Points the share folder at an empty folder "share" inside the working directory, for tests
  // that lay out their own data files (or need some missing); returns its path with the slash.
  std::string OwnShareDirectory();
  void TearDown() override;

 private:
  std::string OldDirectory;
};

// True when some row of the screen holds `text` (CP437).
bool ScreenHas(const std::string& text);

// Resets every program-wide state of every layer to its start value (also used by SetUp).
void ResetProgramState();
