// The batch commands: the full-screen program's read, write and file code run on a headless
// screen. A prompt on that screen is answered as a user who presses on would answer it; what
// the message rows say reaches standard error only when it is true for a batch run, in its own
// words, and the command says what it did once, at its end.
#include "core/batch_commands.h"

#include <cstdio>
#include <map>

#include "core/command_line.h"
#include "core/config.h"
#include "core/fleet.h"
#include "core/site_settings.h"
#include "files_reports/csv_channels.h"
#include "files_reports/radio_files.h"
#include "files_reports/reports.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/models.h"
#include "model/numbers.h"
#include "model/program_state.h"
#include "model/write_ranges.h"
#include "platform/batch_clock.h"
#include "platform/batch_terminal.h"
#include "platform/child_process.h"
#include "platform/clock.h"
#include "platform/clock_device.h"
#include "platform/cp437.h"
#include "platform/directory.h"
#include "platform/end_signals.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/program_end.h"
#include "platform/screen.h"
#include "platform/serial_device.h"
#include "platform/serial_port.h"
#include "platform/services.h"
#include "platform/sound.h"
#include "platform/speaker_device.h"
#include "platform/terminal_device.h"
#include "radio_link/program_radio.h"
#include "radio_link/read_back.h"
#include "radio_link/read_radio.h"
#include "radio_link/serial.h"
#include "radio_link/trace.h"
#include "ui/console.h"

namespace {

// A batch command that runs this long without ending has met a question nobody answers.
constexpr int64_t BatchGiveUpMicros = 600LL * 1000000;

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
BatchRunState Batch;

void ClearProgressLine() {
  if (Batch.ProgressBar && Batch.LastPercent >= 0) std::fputs("\r\033[K", stderr);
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
constexpr const char* SecondRequestUnchanged =
    "bexprog: stopped at once by a second request; the port is restored; the radio was only "
    "being read: it is unchanged\n";
constexpr const char* SecondRequestUntouched =
    "bexprog: stopped at once by a second request; the port is restored; no store had been "
    "sent: the radio is untouched\n";
constexpr const char* SecondRequestMidWrite =
    "bexprog: stopped at once by a second request; the port is restored; the radio was left in "
    "the middle of its write, perhaps of a store command: it may be partly written, program it "
    "again\n";
constexpr const char* SecondRequestNotChecked =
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

BatchTerminal TheBatchTerminal;

struct BatchOptions {
  std::vector<std::string> Files;
  std::vector<std::string> Words;  // the words that are no option, as given, files among them
  std::vector<std::string> Ports;
  std::string Port;
  int Model = 0;
  std::string Output;
  std::string What;
  bool NoVerify = false;
  bool Csv = false;
  bool Strict = false;  // import: refuse a value the records cannot keep instead of telling it
  std::string Tuning;   // "", "yes" or "no"
  std::string ProgrammerId;
  std::string Tail;
  int ProgressFd = -1;
  // The fleet's options, taken here so that a wrong one is a usage error of the command.
  FleetOptions Fleet;
};

bool ParseOptions(const std::vector<std::string>& args, BatchOptions& o, std::string& error) {
  for (size_t i = 1; i < args.size(); ++i) {
    std::string a = args[i], value;
    const size_t eq = a.find('=');
    const bool joined = a.rfind("--", 0) == 0 && eq != std::string::npos;
    const std::string name = joined ? a.substr(0, eq) : a;
    const bool takesValue = name == "--port" || name == "--model" || name == "-o" ||
                            name == "--what" || name == "--output" || name == "--tuning" ||
                            name == "--programmer-id" || name == "--progress-fd" ||
                            name == "--log" || name == "--id-from" || name == "--except";
    if (joined) {
      value = a.substr(eq + 1);
      a = name;
    } else if (takesValue) {
      if (i + 1 >= args.size()) {
        error = "option " + a + " needs a value";
        return false;
      }
      value = args[++i];
      // "--port --what B": the value was left out and the next option would be taken for it.
      if (value.rfind("--", 0) == 0) {
        error = "option " + a + " needs a value, not the option '" + value + "'";
        return false;
      }
    }
    // An empty value ("--port ''", "-o=''", an unset variable in a script) is no value: taken as
    // the option left out, --port would open COM1's device.
    if (takesValue && value.empty()) {
      error = "option " + a + " needs a value, not an empty one";
      return false;
    }
    if (a == "--port") {
      o.Port = value;
      o.Ports.push_back(value);
    } else if (a == "--model") {
      if (value.empty() || value.size() > 2 ||
          value.find_first_not_of("0123456789") != std::string::npos || std::stoi(value) < 1 ||
          std::stoi(value) > 29) {
        error = "model number '" + value + "' is not 1 to 29";
        return false;
      }
      o.Model = std::stoi(value);
    } else if (a == "-o" || a == "--output") {
      o.Output = value;
    } else if (a == "--what") {
      o.What = value;
      for (char& c : o.What) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      }
    } else if (a == "--tuning") {
      if (value != "yes" && value != "no") {
        error = "--tuning takes yes or no, not '" + value + "'";
        return false;
      }
      o.Tuning = value;
    } else if (a == "--programmer-id") {
      if (value.empty() || value.size() > 4 ||
          value.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos) {
        error = "--programmer-id takes up to four hex digits, not '" + value + "'";
        return false;
      }
      o.ProgrammerId = value;
    } else if (a == "--progress-fd") {
      if (value.empty() || value.size() > 3 ||
          value.find_first_not_of("0123456789") != std::string::npos) {
        error = "--progress-fd takes a descriptor number";
        return false;
      }
      o.ProgressFd = std::stoi(value);
    } else if (a == "--log") {
      o.Fleet.LogFile = value;
    } else if (a == "--id-from") {
      if (value.empty() || value.size() > 4 ||
          value.find_first_not_of("0123456789") != std::string::npos) {
        error = "--id-from takes a number of up to four digits, not '" + value + "'";
        return false;
      }
      o.Fleet.IdFrom = std::stoi(value);
    } else if (a == "--except") {
      o.Fleet.Except.push_back(value);
    } else if (a == "--ports-from-list") {
      o.Fleet.PortsFromList = true;
    } else if (a == "--no-verify") {
      o.NoVerify = true;
    } else if (a == "--csv") {
      o.Csv = true;
    } else if (a == "--strict") {
      o.Strict = true;
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      error = "unknown option '" + a + "'";
      return false;
    } else if (a.size() > 4 &&
               (a.substr(a.size() - 4) == ".EEP" || a.substr(a.size() - 4) == ".eep" ||
                a.substr(a.size() - 4) == ".csv" || a.substr(a.size() - 4) == ".CSV")) {
      o.Files.push_back(a);
      o.Words.push_back(a);
    } else {
      o.Words.push_back(a);
      // Other words are the command tail ("/B", access codes), as for the full-screen program.
      for (char& c : a) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      }
      o.Tail += (o.Tail.empty() ? "" : " ") + a;
    }
  }
  return true;
}

// The commands that talk to a radio, and so may run as a fleet.
bool TalksToRadio(const std::string& command) {
  return command == "read" || command == "program" || command == "verify";
}

// The fleet's own options make a fleet run of any number of ports, one among them: a hub with
// one adaptor plugged in, or a script's loop over ports, gets its log row and its
// identification as a fleet of several does.
bool HasFleetOptions(const BatchOptions& o) {
  return o.Fleet.IdFrom >= 0 || !o.Fleet.LogFile.empty() || !o.Fleet.Except.empty();
}

// Several ports, every listed one, or a fleet option: the command is a fleet run.
bool IsFleet(const BatchOptions& o) {
  return o.Ports.size() > 1 || o.Fleet.PortsFromList || HasFleetOptions(o);
}

// The fleet's own options on a command that talks to no radio are a usage error.
bool FleetOptionsFit(const BatchOptions& o, std::string& error) {
  if (!HasFleetOptions(o)) return true;
  error = "--id-from, --log and --except are for read, program and verify";
  return false;
}

// The settings of a run, as the full-screen program takes them: site settings, the
// configuration file (its defaults when missing, as at start-up; it holds the version that
// bounds the models recognised), the command tail's access codes, the choice list. A batch
// command makes no file it was not given: a missing configuration is not created.
bool PrepareSettings(const BatchOptions& o, std::string& error) {
  Program.CommandTail = o.Tail;
  ReadConfiguration(ConfigurationRead::LeaveFilesAlone);
  Program.DataDirectory = "";
  if (!o.ProgrammerId.empty()) Program.ProgrammerId = UpperCased(o.ProgrammerId);
  if (!LoadChoiceList()) {
    error = "the choice list choices.dat cannot be read";
    return false;
  }
  return true;
}

// Loads a radio data file into the working image; model is the file's model, else fallback.
bool LoadEepFile(const std::string& path, int fallback, int& model, std::string& error) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) {
    error = path + " cannot be read";
    return false;
  }
  std::vector<std::string> cells;
  int fileModel = 0, badLine = 0;
  if (!ParseImageFile(bytes, cells, fileModel, badLine)) {
    error = path + " line " + std::to_string(badLine) + " is not a byte: file not loaded";
    return false;
  }
  if (cells.size() < 256) {
    error = path + " holds " + std::to_string(cells.size()) + " bytes, not 256: file not loaded";
    return false;
  }
  model = fileModel != 0 ? fileModel : fallback;
  if (model < 1 || model > 29) {
    error = path + " has no model line; give --model N";
    return false;
  }
  for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = cells[static_cast<size_t>(a)];
  return true;
}

// Opens the port of --port (else COM1's device) on the real platform of a batch run, watched.
bool OpenBatchPort(const BatchOptions& o, std::string& error) {
  Program.CommPort = "1";
  if (!o.Port.empty()) Program.Site.ComDevice[1] = o.Port;
  TheWatchedLine.Line = &TheSerialPort;
  Platform.Serial = &TheWatchedLine;
  if (!OpenRadioPort().Ok()) {
    const std::string why = TheSerialPort.LastError();
    error = "cannot open the radio port " + Program.Site.ComDevice[1] +
            (why.empty() ? std::string() : ": " + why);
    return false;
  }
  return true;
}

// Reads the radio into the received image; false with the reason.
bool ReadBack(std::string& error) {
  BeginRadioOperation();
  SentBytes = SentBytesState{};
  SentBytes.On = true;
  SentBytes.Traffic = ShowProgress;
  Batch.ExpectedTraffic = 600;
  Batch.LastPercent = -1;
  const LinkOutcome fetched = FetchRadioImage();
  if (!fetched.Ok()) {
    error = fetched.Kind == LinkResult::PortLost || fetched.Kind == LinkResult::PortNotOpen
                ? "the radio port went away (unplugged?)"
                : "the radio did not answer the read";
    return false;
  }
  return true;
}

// What a write of `letter` stores and how many store commands that takes, from the
// write-range table for the current model, system type, adaptor and user level: the bytes of the
// working image, the fixed command's own, the stamps as the write makes them, the tuning range
// when --tuning yes answers its question.
void StoresOfLetter(const std::string& letter, std::string (&expected)[256], int& stores) {
  for (std::string& e : expected) e.clear();
  stores = 0;
  if (letter.size() != 1) return;
  const bool tuning = RadioLink.TuningAnswer == "Y";
  const WriteCase write = CurrentWriteCase(letter[0]);
  stores = PlannedStoreCount(write, tuning);
  for (const WriteStep& step : WriteStepsFor(write)) {
    if (step.Kind == WriteStepKind::AskedStore && !tuning) continue;
    if (step.Kind == WriteStepKind::FixedCommand) {
      std::string fixed[256];
      StoresInSentBytes(step.Text + "\r", fixed);
      for (int a = 0; a < 256; ++a)
        if (!fixed[a].empty()) expected[a] = fixed[a];
      continue;
    }
    // The stamps are made in the working image as the write makes them, and taken back.
    std::string kept[256];
    if (step.Kind == WriteStepKind::StampedStore) {
      for (int a = 0; a < 256; ++a) kept[a] = ImageStore[a][WorkingImage];
      std::string today = TodayText();
      StoreDateStamp(today, DateStampAddress);
      StoreProgrammerId();
    }
    for (int k = 0; k < step.Count && step.Address + k < 256; ++k)
      expected[step.Address + k] = ImageStore[step.Address + k][WorkingImage];
    if (step.Kind == WriteStepKind::StampedStore)
      for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = kept[a];
  }
}

std::string TwoHexDigits(int value) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", value & 0xFF);
  return text;
}

// The address ranges of 0..255 that `expected` leaves out, as "0, 40..50, 239..244".
std::string LeftOutRanges(const std::string (&expected)[256], bool& tuningLeftOut) {
  std::string text;
  tuningLeftOut = false;
  for (int a = 0; a < 256;) {
    if (!expected[a].empty()) {
      ++a;
      continue;
    }
    int b = a;
    while (b + 1 < 256 && expected[b + 1].empty()) ++b;
    if (a <= 40 && b >= 50) tuningLeftOut = true;
    text += (text.empty() ? "" : ", ") + std::to_string(a) +
            (b > a ? ".." + std::to_string(b) : std::string());
    a = b + 1;
  }
  return text;
}

// Compares the read-back with what was written; the differences go to standard output, the
// reason (the first difference named) to `error`.
// An address the dump did not carry (address 0 of a full dump) is left out, and `unread` names
// it for the success line.
bool CompareReadBack(const std::string (&expected)[256], int& checked, std::string& unread,
                     std::string& error) {
  std::vector<VerifyDifference> differences;
  checked = 0;
  unread = NotReadBackNote(expected, RadioLink.DumpedBytes);
  for (int a = 0; a < 256; ++a) {
    if (expected[a].empty() || !DumpCarries(RadioLink.DumpedBytes, a)) continue;
    ++checked;
    if (ImageStore[a][ReceivedImage] != expected[a])
      differences.push_back({a, expected[a], ImageStore[a][ReceivedImage]});
  }
  if (differences.empty()) return true;
  std::printf("address  written  read back\n");
  for (const VerifyDifference& d : differences) {
    char line[64];
    std::snprintf(line, sizeof line, "%02X       %s       %s\n", d.Address, d.Written.c_str(),
                  d.ReadBack.c_str());
    std::fputs(line, stdout);
  }
  const VerifyDifference& first = differences.front();
  Tell("first " + TwoHexDigits(first.Address) + " " + first.Written + " " + first.ReadBack);
  error = "verify failed: " + std::to_string(differences.size()) + " of " +
          std::to_string(checked) + " addresses differ (the first at " +
          TwoHexDigits(first.Address) + ": written " + first.Written + ", read back " +
          first.ReadBack + "): the radio does not hold what was written";
  return false;
}

bool CheckLetter(const std::string& what, std::string& error) {
  std::string letters = ProgramRadioLetters();
  const size_t q = letters.find('Q');
  if (q != std::string::npos) letters.erase(q, 1);
  if (what.size() != 1 || letters.find(what) == std::string::npos) {
    error = "--what " + (what.empty() ? std::string("(none)") : what) +
            ": this radio and user level take one of " + letters;
    return false;
  }
  return true;
}

// What the write did to the radio, for the reasons of a failure or an interruption.
std::string WrittenSoFar() {
  const int done = ConfirmedStores();
  const int total = Batch.ExpectedStores;
  if (Batch.Stores.Tried == 0) return "before the first store: the radio is untouched";
  if (done >= total) return "after all " + std::to_string(total) + " stores";
  if (done == 0) return "before any store was confirmed: the radio may be partly written";
  return "after " + std::to_string(done) + " of " + std::to_string(total) +
         " stores: the radio is partly written";
}

// The word the fleet records for the radio: done, partly or untouched.
std::string WrittenState() {
  if (Batch.Stores.Tried == 0) return "untouched";
  return ConfirmedStores() >= Batch.ExpectedStores ? "done" : "partly";
}

// The radio's model as its identification and image tell it, for the fleet's record.
void TellRadio(int buffer) {
  std::string name;
  const int model =
      buffer == ReceivedImage ? RadioModelOfReceived(name) : IdentifyModel(buffer, name);
  Tell("radio " + std::to_string(model) + " " + Program.FirmwareCode);
}

// A third-family radio: it answers through the portable adaptor with a code of its own ("VV"
// and two characters) and its image has the third family's marks. Model 29 is such a radio
// that no image test recognises.
bool AnswersAsThirdFamily() {
  if (!Program.PortableAdaptor || Program.SystemType != 2 || Program.FirmwareCode == "CB" ||
      Program.FirmwareCode == "47")
    return false;
  for (int a = 130; a <= 139; ++a)
    if (ImageStore[a][ReceivedImage] != "00") return false;
  return true;
}

int ReadCommand(const BatchOptions& o, std::string& error) {
  if (DirectoryExists(o.Output) || (!o.Output.empty() && o.Output.back() == '/')) {
    error = "-o " + o.Output +
            " is a folder: give the radio data file to write, -o FILE.EEP (a folder takes one "
            "file per port of several: --port P1 --port P2 ...)";
    return 2;
  }
  if (o.Output.size() < 5 || UpperCased(o.Output.substr(o.Output.size() - 4)) != ".EEP") {
    error = "give the radio data file to write: -o FILE.EEP";
    return 2;
  }
  if (!OpenBatchPort(o, error)) return 1;
  SetPhase("reading");
  if (!ReadBack(error)) return 1;
  ClearProgressLine();
  for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = ImageStore[a][ReceivedImage];
  std::string name;
  int model = IdentifyModel(WorkingImage, name);
  int status = 0;
  std::string warning;
  const std::string unrecognised = Trim(Choice(54));
  if (model == 0 && o.Model != 0) {
    model = o.Model;
    warning = unrecognised + " Saved as model " + std::to_string(model) + ", as --model gives.";
  } else if (model == 0 && AnswersAsThirdFamily()) {
    model = 29;
    warning = unrecognised +
              " It answers as a third-family radio: saved as model 29 (give --model N if it is "
              "another).";
  } else if (model == 0) {
    // The image is kept all the same: what was read is not thrown away.
    warning = unrecognised + " Saved without a model; give --model N to use the file.";
    status = 1;
    error = "the radio's model is not recognised; give --model N";
  }
  SelectModel(model);
  Tell("radio " + std::to_string(model) + " " + Program.FirmwareCode);
  SetPhase("saving");
  std::string path = o.Output, why;
  if (!WriteImageFile(path, "", why)) {
    error = path + " cannot be written: " + why;
    return 1;
  }
  if (!warning.empty()) Say("warning: " + warning);
  if (model != 0)
    std::printf("read model %d (%s) into %s\n", model, Program.ModelName.c_str(),
                EscapedName(path).c_str());
  else
    std::printf("read a radio of no known model into %s\n", EscapedName(path).c_str());
  return status;
}

// The reason a write failed, in batch words, from the write's record.
std::string WriteFailure(const LinkOutcome& written) {
  const std::string so = WrittenSoFar();
  if (written.Kind == LinkResult::PortLost || written.Kind == LinkResult::PortNotOpen)
    return "the radio port went away (unplugged?) " + so;
  if (written.Kind == LinkResult::StoreGaveUp)
    return "a store failed " + std::to_string(MaxStoreTries) + " times (its echo was wrong) " + so;
  const std::string current =
      "model " + std::to_string(Program.ModelNumber) + " (" + Program.ModelName + ")";
  if (Batch.Stores.Tried == 0 && written.Kind == LinkResult::WrongModel) {
    // The radio named by its own identification bytes, its sub-type byte included.
    const int found = written.RadioModel;
    const std::string& name = written.RadioModelName;
    TellRadio(ReceivedImage);
    if (found == Program.ModelNumber)
      return "the file's sub-type byte (4) is not that of " + current +
             ", the radio's model: " + "nothing written";
    return (found != 0 ? "the radio is model " + std::to_string(found) + " (" + name + "), not "
                       : std::string("the radio is not ")) +
           current + ": nothing written";
  }
  if (Batch.Stores.Tried == 0 && written.Kind == LinkResult::NoAnswer)
    return "the radio did not answer (check the cable, the adaptor and the power): nothing "
           "written";
  if (Batch.Stores.Tried == 0)
    return "the radio took no store (did it answer? is it on and in programming mode?): nothing "
           "written";
  const int done = ConfirmedStores();
  const int total = Batch.ExpectedStores;
  if (done == 0) return "the radio confirmed no store: it may be partly written";
  if (done < total)
    return "the radio confirmed " + std::to_string(done) + " of " + std::to_string(total) +
           " stores: it is partly written";
  return "the write failed after all " + std::to_string(total) + " stores were confirmed";
}

int ProgramCommand(const BatchOptions& o, bool verifyOnly, std::string& error) {
  if (o.Files.size() != 1) {
    error = std::string("give one radio data file: bexprog ") +
            (verifyOnly ? "verify" : "program") + " FILE.EEP --what C|P|B|T|A";
    return 2;
  }
  int model = 0;
  if (!LoadEepFile(o.Files[0], o.Model, model, error)) return 1;
  SelectModel(model);
  RefreshImageSettings();
  // A verify without --what checks the most this radio and user level may write: all at a
  // service level, else both channels and parameters (family 1) or the channels.
  std::string what = o.What;
  if (what.empty() && verifyOnly) {
    const std::string letters = ProgramRadioLetters();
    what = letters.find('A') != std::string::npos   ? "A"
           : letters.find('B') != std::string::npos ? "B"
                                                    : "C";
  }
  if (!CheckLetter(what, error)) return 2;
  RadioLink.TuningAnswer = o.Tuning == "yes" ? "Y" : " ";
  if (!OpenBatchPort(o, error)) return 1;

  std::string expected[256];
  if (verifyOnly) {
    // The identification sets the system type and adaptor the write sequences depend on.
    SetPhase("checking");
    BeginRadioOperation();
    ProbeAdaptor();
    StoresOfLetter(what, expected, Batch.ExpectedStores);
    // The date stamp is the day of programming, not the file's.
    if (!expected[247].empty()) expected[247] = expected[248] = "";
  } else {
    SetPhase("checking");
    SentBytes = SentBytesState{};
    SentBytes.On = true;
    SentBytes.Traffic = ShowProgress;
    StoresOfLetter(what, expected, Batch.ExpectedStores);
    Tell("stores 0 " + std::to_string(Batch.ExpectedStores));
    // The identification the write stamps, as the stamp gives it, for the fleet's log.
    if (!expected[245].empty()) {
      std::string id = Program.ProgrammerId;
      bool hex = false;
      CheckHex(id, hex);
      while (id.size() < 4) id = "0" + id;
      Tell("id " + id.substr(0, 4));
    }
    // The check read before the write dumps the radio; each stored byte goes out and comes
    // back as two digits.
    Batch.ExpectedTraffic = 600;
    for (const std::string& e : expected) Batch.ExpectedTraffic += e.empty() ? 0 : 4;
    // The command reads back and lists the differences itself, after the write.
    RadioLink.VerifyWrites = false;
    Batch.Writing = true;
    const LinkOutcome written = ProgramRadioWith(what);
    Batch.Writing = false;
    RadioLink.VerifyWrites = true;
    ClearProgressLine();
    // A radio that took a store was identified as the file's model: the fleet's record shows
    // it even when the write goes no further (the read-back tells it again from the image).
    if (Batch.Stores.Tried > 0)
      Tell("radio " + std::to_string(Program.ModelNumber) + " " + Program.FirmwareCode);
    if (Batch.EndSignal != 0) {
      error = "interrupted " + WrittenSoFar();
      return 128 + Batch.EndSignal;
    }
    if (!written.Ok() || ConfirmedStores() < Batch.ExpectedStores) {
      error = WriteFailure(written);
      return 1;
    }
    StoresInSentBytes(SentBytes.Bytes, expected);
    if (what == "A") {
      bool tuning = false;
      const std::string left = LeftOutRanges(expected, tuning);
      if (!left.empty())
        Say("--what A left out addresses " + left +
            (tuning && Program.PortableAdaptor && o.Tuning != "yes"
                 ? " (40..50 are the tuning: --tuning yes writes them)"
                 : ""));
    }
    if (o.NoVerify) {
      std::printf("programmed %s (%s) from %s, not read back\n", what.c_str(),
                  Program.ModelName.c_str(), EscapedName(o.Files[0]).c_str());
      return 0;
    }
  }
  SetPhase("reading back");
  if (!ReadBack(error)) {
    if (!verifyOnly) error += " before the read-back: the radio was written but not checked";
    return 1;
  }
  ClearProgressLine();
  TellRadio(ReceivedImage);
  SetPhase("comparing");
  int checked = 0;
  std::string unread;
  if (!CompareReadBack(expected, checked, unread, error)) return 1;
  // The success names what it could not check.
  if (!unread.empty()) Tell("note " + unread);
  const std::string note = unread.empty() ? "" : "; " + unread;
  if (verifyOnly) {
    std::printf("verified: %d addresses (%s) read back as written%s\n", checked, what.c_str(),
                note.c_str());
  } else {
    std::printf("programmed %s (%s) from %s, verified: %d addresses read back as written%s\n",
                what.c_str(), Program.ModelName.c_str(), EscapedName(o.Files[0]).c_str(), checked,
                note.c_str());
  }
  return 0;
}

// The report lines of the working image (family 1), for the diff.
std::vector<std::string> ReportLines() {
  ReportChannel = ReportChannelState{};
  ReportChannel.IsOpen = true;
  ReportChannel.Destination = "(diff)";
  WriteChannelReport(false, "", "");
  const std::string text = ReportChannel.Text + ReportChannel.Line;
  ReportChannel = ReportChannelState{};
  return SplitLines(text);
}

int DiffCommand(const BatchOptions& o, std::string& error) {
  if (o.Files.size() != 2) {
    error = "give two radio data files: bexprog diff A.EEP B.EEP";
    return 2;
  }
  int modelA = 0, modelB = 0;
  std::string a[256];
  if (!LoadEepFile(o.Files[1], o.Model != 0 ? o.Model : 1, modelB, error)) return 1;
  for (int i = 0; i < 256; ++i) a[i] = ImageStore[i][WorkingImage];
  std::vector<std::string> linesB, linesA;
  SelectModel(modelB);
  RefreshImageSettings();
  if (Program.Family == 1) linesB = ReportLines();
  if (!LoadEepFile(o.Files[0], o.Model != 0 ? o.Model : 1, modelA, error)) return 1;
  SelectModel(modelA);
  RefreshImageSettings();
  if (Program.Family == 1) linesA = ReportLines();
  int differing = 0;
  for (int i = 0; i < 256; ++i) {
    if (ImageStore[i][WorkingImage] == a[i]) continue;
    ++differing;
    char line[48];
    std::snprintf(line, sizeof line, "%02X  %s  %s\n", i, ImageStore[i][WorkingImage].c_str(),
                  a[i].c_str());
    std::fputs(line, stdout);
  }
  if (modelA != modelB) std::printf("model  %d  %d\n", modelA, modelB);
  if (!linesA.empty() && !linesB.empty()) {
    const size_t n = std::max(linesA.size(), linesB.size());
    bool header = false;
    for (size_t i = 0; i < n; ++i) {
      const std::string la = i < linesA.size() ? linesA[i] : "";
      const std::string lb = i < linesB.size() ? linesB[i] : "";
      if (la == lb) continue;
      if (!header)
        std::printf("\n%-80s | %s\n", EscapedName(o.Files[0]).c_str(),
                    EscapedName(o.Files[1]).c_str());
      header = true;
      std::printf("%-80s | %s\n", la.c_str(), lb.c_str());
    }
  }
  return differing == 0 && modelA == modelB ? 0 : 1;
}

int ExportCommand(const BatchOptions& o, std::string& error) {
  if (o.Files.size() != 1) {
    error = "give one radio data file: bexprog export FILE.EEP --csv";
    return 2;
  }
  int model = 0;
  if (!LoadEepFile(o.Files[0], o.Model, model, error)) return 1;
  SelectModel(model);
  RefreshImageSettings();
  if (Program.Family != 1) {
    error = "model " + std::to_string(model) + " is not a first-family radio: it has no channels";
    return 1;
  }
  const std::string csv = ExportChannelsCsv();
  std::fwrite(csv.data(), 1, csv.size(), stdout);
  return 0;
}

int ImportCommand(const BatchOptions& o, std::string& error) {
  // The CSV file is the first word, whatever its name ends in, when the radio data file follows.
  std::string csvPath = o.Files.size() == 2 ? o.Files[0] : "";
  const std::string eepPath = o.Files.empty() ? "" : o.Files.back();
  if (o.Files.size() == 1 && o.Words.size() >= 2 && o.Words[1] == eepPath) csvPath = o.Words[0];
  if (csvPath.empty() || o.Output.empty()) {
    error =
        "give the CSV file, the radio data file and the output: bexprog import CHANNELS.csv "
        "FILE.EEP -o OUT.EEP";
    return 2;
  }
  std::string path = o.Output;
  if (DirectoryExists(path) || path.back() == '/') {
    error = "-o " + path + " is a folder: give the radio data file to write, -o OUT.EEP";
    return 2;
  }
  int model = 0;
  if (!LoadEepFile(eepPath, o.Model, model, error)) return 1;
  SelectModel(model);
  RefreshImageSettings();
  if (Program.Family != 1) {
    error = "model " + std::to_string(model) + " is not a first-family radio: it has no channels";
    return 1;
  }
  std::string csv, why;
  if (!ReadWholeFile(csvPath, csv, why)) {
    error = csvPath + " cannot be read: " + why;
    return 1;
  }
  std::vector<std::string> told, refused;
  if (!ImportChannelsCsv(csv, o.Strict, told, refused)) {
    // Every refused row with its line, so that one run shows all there is to mend.
    for (const std::string& r : refused)
      std::fprintf(stderr, "bexprog import: %s %s\n", TerminalSafeText(csvPath).c_str(),
                   TerminalSafeText(r).c_str());
    error = csvPath + ": nothing written";
    return 1;
  }
  // What the records could not keep; a cell's text may be quoted, so nothing reaches the
  // terminal raw.
  for (const std::string& t : told)
    std::fprintf(stderr, "bexprog import: %s: %s\n", TerminalSafeText(csvPath).c_str(),
                 TerminalSafeText(t).c_str());
  if (UpperCased(path.substr(path.size() < 4 ? 0 : path.size() - 4)) != ".EEP") {
    error = "the output file must end in .EEP";
    return 2;
  }
  if (!WriteImageFile(path, "", why)) {
    error = path + " cannot be written: " + why;
    return 1;
  }
  std::printf("wrote %s\n", EscapedName(path).c_str());
  return 0;
}

}  // namespace

bool CheckBatchCommandLine(const std::vector<std::string>& args, std::string& error) {
  error.clear();
  BatchOptions options;
  if (!ParseOptions(args, options, error)) return false;
  return (!args.empty() && TalksToRadio(args[0]) && IsFleet(options)) ||
         FleetOptionsFit(options, error);
}

bool IsBatchCommand(const std::string& word) {
  return word == "read" || word == "program" || word == "verify" || word == "diff" ||
         word == "export" || word == "import";
}

void StoresInSentBytes(const std::string& sent, std::string (&expected)[256]) {
  for (std::string& e : expected) e.clear();
  auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  size_t i = 0;
  while ((i = sent.find('S', i)) != std::string::npos) {
    size_t end = i + 1;
    while (end < sent.size() && hex(sent[end])) ++end;
    const std::string body = sent.substr(i + 1, end - i - 1);
    // A store is "S", an address, data, all in pairs of hex digits, and the closing CR.
    if (end < sent.size() && sent[end] == '\r' && body.size() >= 4 && body.size() % 2 == 0) {
      const int address = std::stoi(body.substr(0, 2), nullptr, 16);
      for (size_t k = 2; k + 1 < body.size() && address + static_cast<int>(k / 2) - 1 < 256; k += 2)
        expected[address + static_cast<int>(k / 2) - 1] = body.substr(k, 2);
    }
    i = end;
  }
}

int RunBatchCommand(const std::vector<std::string>& args, const std::string& traceFile,
                    bool progressBar) {
  Batch = BatchRunState{};
  Batch.ProgressBar = progressBar;
  TheBatchClock.SkipNextWait = false;
  TheBatchTerminal.OnPresent = BatchScreenShown;
  TheBatchTerminal.OnPoll = BatchPoll;
  Console.Answer = BatchAnswer;
  SayConfigurationDamage = SayDamagedConfiguration;
  Platform.Clock = &TheBatchClock;
  Platform.Terminal = &TheBatchTerminal;
  Platform.Speaker = &TheBatchSpeaker;
  SoundEnabled = true;
  Batch.GiveUpAt = NowMicros() + BatchGiveUpMicros;
  const std::string command = args.empty() ? "" : args[0];
  BatchOptions options;
  std::string error;
  int status = 2;
  const bool radioCommand = TalksToRadio(command);
  if (ParseOptions(args, options, error)) {
    if (radioCommand && IsFleet(options)) {
      Platform = PlatformServices{};
      return RunFleet(args, options.Ports, options.Fleet, traceFile, progressBar);
    }
    if (!FleetOptionsFit(options, error)) options = BatchOptions{};
  }
  Batch.ProgressFd = options.ProgressFd;
  TellTraceFailure = SayTraceFailure;
  if (error.empty() && PrepareSettings(options, error)) {
    if (!traceFile.empty() && !StartLinkTrace(traceFile, error)) {
      error = "cannot write the trace " + traceFile + ": " + error;
      status = 1;
    } else {
      if (radioCommand)
        CatchEndSignals(command == "program" ? SecondRequestUntouched : SecondRequestUnchanged);
      try {
        if (command == "read") status = ReadCommand(options, error);
        if (command == "program") status = ProgramCommand(options, false, error);
        if (command == "verify") status = ProgramCommand(options, true, error);
        if (command == "diff") status = DiffCommand(options, error);
        if (command == "export") status = ExportCommand(options, error);
        if (command == "import") status = ImportCommand(options, error);
      } catch (const ProgramEnd& end) {
        status = end.ExitCode != 0 ? end.ExitCode : 1;
        if (Batch.EndSignal != 0) {
          status = 128 + Batch.EndSignal;
          error = command == "read"     ? "interrupted: nothing was saved"
                  : command == "verify" ? "interrupted: the radio was not changed"
                  : Batch.Writing       ? "interrupted " + WrittenSoFar()
                  : Batch.ExpectedStores > 0 && ConfirmedStores() >= Batch.ExpectedStores
                      ? "interrupted during the read-back, after all " +
                            std::to_string(Batch.ExpectedStores) +
                            " stores: the radio was written but not checked"
                      : "interrupted " + WrittenSoFar();
        }
        if (error.empty()) error = "stopped";
      }
    }
  } else if (error.empty()) {
    status = 1;
  }
  if (radioCommand) {
    ClearProgressLine();
    Tell("result " +
         std::string(status == 0            ? "passed"
                     : Batch.EndSignal != 0 ? "interrupted"
                                            : "failed") +
         " " + (command == "program" ? WrittenState() : "untouched"));
  }
  StopLinkTrace();
  ClearProgressLine();
  if (Platform.Serial != nullptr && Platform.Serial->IsOpen()) Platform.Serial->Close();
  ReleaseEndSignals();
  Console.Answer = nullptr;
  SayConfigurationDamage = nullptr;
  RadioLink.TuningAnswer.clear();
  Platform = PlatformServices{};
  std::fflush(stdout);
  // The reason may quote a cell of an imported file: no byte of it may reach the terminal raw.
  // A diff that finds differences ends with status 1 and no reason: it is not a failure.
  if (status != 0 && !error.empty()) {
    Tell("reason " + error);
    std::fprintf(stderr, "bexprog %s: %s\n", TerminalSafeText(command).c_str(),
                 TerminalSafeText(error).c_str());
  }
  return status;
}
