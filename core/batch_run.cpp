// The run of a batch command: its state, its devices, its progress and its end requests.
#include "core/batch_run.h"

#include <cstdio>
#include <deque>

#include "core/config.h"
#include "model/program_state.h"
#include "platform/batch_clock.h"
#include "platform/child_process.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/end_signals.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/program_end.h"
#include "platform/serial_device.h"
#include "platform/serial_port.h"
#include "platform/services.h"
#include "platform/sound.h"
#include "platform/speaker_device.h"
#include "radio_link/serial.h"
#include "radio_link/trace.h"
#include "ui/console.h"

namespace BatchRun {

RunDevices Devices;

// A batch command that runs this long without ending has met a question nobody answers.
constexpr int64_t BatchGiveUpMicros = 600LL * 1000000;

BatchRunState Batch;

void ClearProgressLine() {
  if (Batch.ProgressBar && Batch.LastPercent >= 0) WriteTerminalText("\r\033[K");
  Batch.LastPercent = -1;
}

void Say(const std::string& text) {
  ClearProgressLine();
  std::fprintf(stderr, "bexprog: %s\n", TerminalSafeText(text).c_str());
}

// One line for the fleet's parent ("phase writing", "stores 3 5", ...).
void Tell(const std::string& line) {
  if (Batch.ProgressFd < 0) return;
  if (!WriteDescriptor(Batch.ProgressFd, line + "\n")) Batch.ProgressFd = -1;
}

int ConfirmedStores();

// What a second end request says as it ends the command at once, by what the radio holds at
// that moment.
const char* const SecondRequestUnchanged =
    "bexprog: stopped at once by a second request; the port is restored; the radio was only "
    "being read: it is unchanged\n";
const char* const SecondRequestUntouched =
    "bexprog: stopped at once by a second request; the port is restored; no store had been "
    "sent: the radio is untouched\n";
const char* const SecondRequestMidWrite =
    "bexprog: stopped at once by a second request; the port is restored; the radio was left in "
    "the middle of its write, perhaps of a store command: it may be partly written, program it "
    "again\n";
const char* const SecondRequestNotChecked =
    "bexprog: stopped at once by a second request; the port is restored; every store was "
    "confirmed, the read-back was cut short: the radio is written, not checked\n";

// A trace that cannot be written is said on standard error (and to the fleet's parent); the
// command goes on.
void SayTraceFailure(const std::string& text) {
  Say(text);
  Tell("warning " + text);
}

void SetPhase(const std::string& phase) {
  if (phase == Batch.Phase) return;
  Batch.Phase = phase;
  Tell("phase " + phase);
  if (phase == "writing") SetSecondNotice(SecondRequestMidWrite);
  if (phase == "reading back" && Batch.ExpectedStores > 0 && Batch.Stores.Tried > 0)
    SetSecondNotice(ConfirmedStores() >= Batch.ExpectedStores ? SecondRequestNotChecked
                                                              : SecondRequestMidWrite);
}

bool EchoConfirms(const StoreWatchState& s) {
  size_t k = 0;
  const size_t e = static_cast<size_t>(s.Echoes);
  for (size_t i = 0; i + 1 < s.Command.size(); ++i) {
    if (k + e > s.Echo.size()) return false;
    const char last = s.Echo[k + e - 1];
    k += e;
    if (last != s.Command[i]) return false;
  }
  return s.Command.size() >= 2;
}

// Ends the store command being watched once its CR has gone out.
void JudgeStore() {
  StoreWatchState& s = Batch.Stores;
  if (!s.Open || s.Command.empty() || s.Command.back() != '\r') return;
  s.Open = false;
  if (EchoConfirms(s)) {
    ++s.Confirmed;
    Tell("stores " + std::to_string(s.Confirmed) + " " + std::to_string(Batch.ExpectedStores));
  }
}

int ConfirmedStores() {
  JudgeStore();
  return Batch.Stores.Confirmed;
}

// The serial port with the batch run watching its bytes: the stores sent and confirmed, and
// the size of the last dump.
class WatchedLine : public SerialDevice {
 public:
  SerialDevice* Line = nullptr;
  bool Open(const std::string& path, std::string& error) override {
    return Line->Open(path, error);
  }
  void Close() override { Line->Close(); }
  bool IsOpen() const override { return Line->IsOpen(); }
  bool SetSpeed(int baud) override { return Line->SetSpeed(baud); }
  int Speed() const override { return Line->Speed(); }
  bool Write(const std::string& bytes) override {
    StoreWatchState& s = Batch.Stores;
    for (char c : bytes) {
      if (s.Open) {
        s.Command += c;
        if (c == '\r') JudgeStore();
      } else if (c == 'S') {
        JudgeStore();
        s.Open = true;
        s.Command = "S";
        s.Echo.clear();
        s.Echoes = Program.PortableAdaptor ? 2 : 1;
        ++s.Tried;
        if (Batch.Writing) SetPhase("writing");
      }
    }
    return Line->Write(bytes);
  }
  int Available() override { return Line->Available(); }
  std::string Read(size_t max) override {
    std::string got = Line->Read(max);
    StoreWatchState& s = Batch.Stores;
    for (char c : got) {
      if (s.Open && static_cast<unsigned char>(c) != 0xFF) s.Echo += c;
    }
    return got;
  }
  bool WaitReadable(int64_t deadlineMicros) override { return Line->WaitReadable(deadlineMicros); }
  bool SetRts(bool on) override { return Line->SetRts(on); }
  bool Lost() const override { return Line->Lost(); }
  int Fd() const override { return Line->Fd(); }
};
WatchedLine TheWatchedLine;

// True when every store of the write has been confirmed: nothing the radio needs is left.
bool WriteFinished() {
  return Batch.Writing && Batch.ExpectedStores > 0 && ConfirmedStores() >= Batch.ExpectedStores;
}

BatchClock TheBatchClock;

// A batch run has no speaker. Tones keep their length while the exchange goes on (a failed
// echo's tone paces the repetition), but once the write's last store is confirmed the closing
// tone is not waited out.
class BatchSpeaker : public SpeakerDevice {
 public:
  void Tone(int) override { TheBatchClock.SkipNextWait = WriteFinished(); }
};
BatchSpeaker TheBatchSpeaker;

void ShowProgress() {
  if (Batch.ExpectedTraffic == 0) return;
  const size_t done = SentBytes.Bytes.size() + SentBytes.ReceivedCount;
  int percent = static_cast<int>(done * 100 / Batch.ExpectedTraffic);
  if (percent > 100) percent = 100;
  if (percent == Batch.LastPercent) return;
  Batch.LastPercent = percent;
  Tell("percent " + std::to_string(percent));
  if (!Batch.ProgressBar) return;
  const int filled = percent * 40 / 100;
  std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(static_cast<size_t>(filled), '#').c_str(),
               std::string(static_cast<size_t>(40 - filled), '.').c_str(), percent);
}

// An end request (SIGINT, SIGTERM, SIGHUP): before the first store the command ends at once;
// once stores are going out, the write is asked to stop after the store in progress (as the
// Escape key asks it), so the radio never gets half a command.
void NoticeEndRequest(std::deque<InputEvent>* events) {
  const int sig = PendingEndSignal();
  if (sig == 0) return;
  Batch.EndSignal = sig;
  if (Batch.Writing && Batch.Stores.Tried > 0) {
    if (!Batch.EscapeSent) {
      Batch.EscapeSent = true;
      InputEvent e;
      e.Code = Key::Escape;
      if (events != nullptr) {
        events->push_back(e);
      } else {
        PushKey(Key::Escape);
      }
    }
    return;
  }
  throw ProgramEnd{128 + sig};
}

// What the headless terminal of a batch run does with a screen shown: an end request is
// noticed. The screen itself is nobody's: what happened comes from the operations' records.
void BatchScreenShown() {
  NoticeEndRequest(nullptr);
}

// What it does before it waits: the same, and the give-up time.
bool BatchPoll(std::deque<InputEvent>& events) {
  NoticeEndRequest(&events);
  if (NowMicros() > Batch.GiveUpAt) {
    Say("gave up: the operation waited too long for an answer");
    throw ProgramEnd{1};
  }
  return false;
}

// A question of the full screen is answered as a user who presses on would: the spacebar. A
// key already waiting (the Escape of an end request) is taken first.
bool BatchAnswer(std::string& answer) {
  NoticeEndRequest(nullptr);
  if (!PlatformInput.Keys.empty()) return false;
  answer = " ";
  return true;
}

// A damaged configuration file is said on standard error, in one line.
void SayDamagedConfiguration(const std::string& text) {
  Say(text);
}

void StartBatchRun(bool progressBar, BatchTerminal& terminal) {
  Batch = BatchRunState{};
  Batch.ProgressBar = progressBar;
  TheBatchClock.SkipNextWait = false;
  terminal.OnPresent = BatchScreenShown;
  terminal.OnPoll = BatchPoll;
  Console.Answer = BatchAnswer;
  SayConfigurationDamage = SayDamagedConfiguration;
  Platform.Clock = Devices.Clock != nullptr ? Devices.Clock : &TheBatchClock;
  Platform.Terminal = &terminal;
  Platform.Speaker = &TheBatchSpeaker;
  SoundEnabled = true;
  Batch.GiveUpAt = NowMicros() + BatchGiveUpMicros;
}

void EndBatchRun() {
  Console.Answer = nullptr;
  SayConfigurationDamage = nullptr;
  RadioLink.TuningAnswer.clear();
}

void WatchSerialPort() {
  TheWatchedLine.Line = Devices.Line != nullptr ? Devices.Line : &TheSerialPort;
  Platform.Serial = &TheWatchedLine;
}

}  // namespace BatchRun
