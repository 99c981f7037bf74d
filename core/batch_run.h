// The run of one batch command on the headless platform: what it is doing (the phase, the
// stores sent and confirmed as the serial line saw them, the progress), the devices it runs on
// (the headless terminal, the batch clock, a speaker that keeps no closing tone, the watched
// serial port), the questions of the full screen answered as a user who presses on would, and
// end requests. The command's own words go to standard error (Say) and, for a fleet, to the
// parent's progress pipe (Tell).
#pragma once

#include <cstdint>
#include <string>

#include "platform/batch_terminal.h"

class ClockDevice;
class SerialDevice;

namespace BatchRun {

// The devices a batch run talks through: the real serial port and the batch clock unless a
// test gives others (the simulated radio on the virtual clock).
struct RunDevices {
  SerialDevice* Line = nullptr;
  ClockDevice* Clock = nullptr;
};
extern RunDevices Devices;

// The store commands a write sent, as the serial line saw them: a store is confirmed when
// every character before its CR came back as its echo (the last of the adaptor's echoes), as
// the echo check of the exchange decides.
struct StoreWatchState {
  bool Open = false;  // a store command is being sent
  std::string Command;
  std::string Echo;
  int Echoes = 1;
  int Tried = 0;  // store commands begun, retries included
  int Confirmed = 0;
};

// What the batch run is doing, for the headless terminal, the progress bar and the closing
// report.
struct BatchRunState {
  bool ProgressBar = false;
  int ProgressFd = -1;         // progress lines for the fleet, -1 none
  size_t ExpectedTraffic = 0;  // bytes the operation is expected to send and receive
  int LastPercent = -1;
  int64_t GiveUpAt = 0;
  StoreWatchState Stores;
  int ExpectedStores = 0;   // store commands the write sends when every one passes
  bool Writing = false;     // the write's stores are being sent
  bool EscapeSent = false;  // an end request asked the write to stop after its store
  int EndSignal = 0;
  std::string Phase;
};
extern BatchRunState Batch;

// What a second end request says as it ends the command at once, by what the radio holds.
extern const char* const SecondRequestUnchanged;
extern const char* const SecondRequestUntouched;
extern const char* const SecondRequestMidWrite;
extern const char* const SecondRequestNotChecked;

// The run begins: its state afresh, the headless terminal's hooks, the batch clock and speaker,
// the answer seam of the full screen's questions and the configuration's damage notice.
void StartBatchRun(bool progressBar, BatchTerminal& terminal);
// The seams of the run given back (the platform is reset by the caller).
void EndBatchRun();
// The real serial port, watched, becomes the radio line.
void WatchSerialPort();

void ClearProgressLine();
// "bexprog: text" on standard error, the progress bar cleared first.
void Say(const std::string& text);
// One line for the fleet's parent ("phase writing", "stores 3 5", ...).
void Tell(const std::string& line);
// A trace that cannot be written is said on standard error (and to the fleet's parent).
void SayTraceFailure(const std::string& text);
// The phase changes are told to the fleet, and set what a second end request says.
void SetPhase(const std::string& phase);
// Store commands whose every echo came back right.
int ConfirmedStores();
// The progress bar and the fleet's percentage, from the bytes sent and received.
void ShowProgress();

}  // namespace BatchRun
