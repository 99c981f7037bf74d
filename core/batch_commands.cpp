// The batch commands: the full-screen program's read, write and file code run on a headless
// screen. A prompt on that screen is answered with the spacebar and its message rows go to
// standard error, so every exchange runs exactly as it does for a user who presses on.
#include "core/batch_commands.h"

#include <cstdio>
#include <map>

#include "core/config.h"
#include "core/site_settings.h"
#include "files_reports/csv_channels.h"
#include "files_reports/radio_files.h"
#include "files_reports/reports.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/models.h"
#include "model/numbers.h"
#include "model/program_state.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/real_platform.h"
#include "platform/serial_port.h"
#include "radio_link/program_radio.h"
#include "radio_link/read_radio.h"
#include "radio_link/serial.h"
#include "radio_link/trace.h"

namespace {

// A batch command that runs this long without ending has met a question nobody answers.
constexpr int64_t BatchGiveUpMicros = 600LL * 1000000;

// What the batch run is doing, for the headless terminal and the progress bar.
struct BatchRunState {
  bool ProgressBar = false;
  size_t ExpectedTraffic = 0;  // bytes the operation is expected to send and receive
  int LastPercent = -1;
  std::string LastMessage;
  std::string LastRow22;  // a reason too long for one row starts on row 22
  int64_t GiveUpAt = 0;
};
BatchRunState Batch;

std::string Trimmed(const std::string& text) {
  const size_t a = text.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return text.substr(a, text.find_last_not_of(' ') - a + 1);
}

void ClearProgressLine() {
  if (Batch.ProgressBar && Batch.LastPercent >= 0) std::fputs("\r\033[K", stderr);
  Batch.LastPercent = -1;
}

void Say(const std::string& text) {
  ClearProgressLine();
  std::fprintf(stderr, "bexprog: %s\n", TerminalSafeText(text).c_str());
}

std::string MessageRow(int row) {
  return Trimmed(Cp437ToUtf8(ScreenRowText(row)));
}

bool PromptWaiting();

void ReportMessages() {
  // A reason broken over rows 22 and 23 is one line on standard error; a full row 22 was broken
  // inside a word, a shorter one at a blank.
  const std::string row22 = MessageRow(22);
  if (row22 != Batch.LastRow22) {
    Batch.LastRow22 = row22;
    if (!row22.empty()) {
      const std::string row23 = MessageRow(23);
      const std::string gap = row22.size() >= 78 ? "" : " ";
      Say(row23.empty() ? row22 : row22 + gap + row23);
      if (!row23.empty()) Batch.LastMessage = row23;
    }
  }
  for (int row : {23, 24}) {
    // Row 24 carries the line's progress marks; it is a message only under a prompt.
    if (row == 24 && !PromptWaiting()) continue;
    const std::string text = MessageRow(row);
    if (text.empty() || text == Batch.LastMessage) continue;
    Batch.LastMessage = text;
    Say(text);
  }
}

// True when the cursor stands just after a prompt's ": ".
bool PromptWaiting() {
  int row = Video.CursorRow, column = Video.CursorColumn;
  std::string before;
  for (int k = 0; k < 2; ++k) {
    --column;
    if (column < 1) {
      --row;
      column = ScreenColumns;
    }
    before.insert(before.begin(), static_cast<char>(GetCell(row, column).Ch));
  }
  return before == ": ";
}

void ShowProgress() {
  if (!Batch.ProgressBar || Batch.ExpectedTraffic == 0) return;
  const size_t done = SentBytes.Bytes.size() + SentBytes.ReceivedCount;
  int percent = static_cast<int>(done * 100 / Batch.ExpectedTraffic);
  if (percent > 100) percent = 100;
  if (percent == Batch.LastPercent) return;
  Batch.LastPercent = percent;
  const int filled = percent * 40 / 100;
  std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(static_cast<size_t>(filled), '#').c_str(),
               std::string(static_cast<size_t>(40 - filled), '.').c_str(), percent);
}

// The headless terminal of a batch run: it draws nothing, passes the message rows to standard
// error, answers a waiting prompt with the spacebar and waits on the serial line otherwise.
class BatchTerminal : public TerminalDevice {
 public:
  void Present(const TextScreen&) override { ReportMessages(); }
  void Poll(std::deque<InputEvent>& events, int timeoutMs) override {
    ReportMessages();
    if (NowMicros() > Batch.GiveUpAt) {
      Say("gave up: the operation waited too long for an answer");
      throw ProgramEnd{1};
    }
    if (PromptWaiting()) {
      InputEvent e;
      e.Code = ' ';
      events.push_back(e);
      return;
    }
    if (timeoutMs <= 0) return;
    const int64_t until = NowMicros() + int64_t{timeoutMs} * 1000;
    SerialDevice* serial = Platform.Serial;
    if (serial != nullptr && serial->IsOpen() && !serial->Lost()) {
      serial->WaitReadable(until);
    } else if (Platform.Clock != nullptr) {
      Platform.Clock->SleepUntil(until);
    }
  }
};
BatchTerminal TheBatchTerminal;

// A line that echoes every byte at once (twice behind a portable adaptor), on a clock that
// jumps: the write sequences run on it to learn what they would store, in no time.
class EchoLine : public SerialDevice {
 public:
  int Echoes = 1;
  std::string Queue;
  bool Open(const std::string&, std::string&) override { return true; }
  void Close() override {}
  bool IsOpen() const override { return true; }
  bool SetSpeed(int) override { return true; }
  int Speed() const override { return 1200; }
  bool Write(const std::string& bytes) override {
    for (char c : bytes) Queue += std::string(static_cast<size_t>(Echoes), c);
    return true;
  }
  int Available() override { return static_cast<int>(Queue.size()); }
  std::string Read(size_t max) override {
    const std::string got = Queue.substr(0, max);
    Queue.erase(0, got.size());
    return got;
  }
  bool WaitReadable(int64_t deadlineMicros) override {
    if (!Queue.empty()) return true;
    Platform.Clock->SleepUntil(deadlineMicros);
    return false;
  }
  bool SetRts(bool) override { return false; }
  bool Lost() const override { return false; }
};

class JumpClock : public ClockDevice {
 public:
  int64_t Now = 0;
  int64_t NowMicros() override { return Now; }
  void SleepUntil(int64_t micros) override {
    if (micros > Now) Now = micros;
  }
  void Today(int& year, int& month, int& day, int& hour, int& minute, int& second) override {
    TheRealClock.Today(year, month, day, hour, minute, second);
  }
};

struct BatchOptions {
  std::vector<std::string> Files;
  std::string Port;
  int Model = 0;
  std::string Output;
  std::string What;
  bool NoVerify = false;
  bool Csv = false;
  bool Strict = false;  // import: refuse a value the records cannot keep instead of telling it
  std::string Tail;
};

bool ParseOptions(const std::vector<std::string>& args, BatchOptions& o, std::string& error) {
  for (size_t i = 1; i < args.size(); ++i) {
    std::string a = args[i], value;
    const size_t eq = a.find('=');
    const bool takesValue =
        a == "--port" || a == "--model" || a == "-o" || a == "--what" || a == "--output";
    if (a.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = a.substr(eq + 1);
      a = a.substr(0, eq);
    } else if (takesValue) {
      if (i + 1 >= args.size()) {
        error = "option " + a + " needs a value";
        return false;
      }
      value = args[++i];
    }
    if (a == "--port") {
      o.Port = value;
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
    } else {
      // Other words are the command tail ("/B", access codes), as for the full-screen program.
      for (char& c : a) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      }
      o.Tail += (o.Tail.empty() ? "" : " ") + a;
    }
  }
  return true;
}

// The settings of a run, as the full-screen program takes them: site settings, the
// configuration file (made with its defaults when missing, as at start-up; it holds the version
// that bounds the models recognised), the command tail's access codes, the choice list.
bool PrepareSettings(const BatchOptions& o, std::string& error) {
  Program.CommandTail = o.Tail;
  ReadConfiguration();
  Program.DataDirectory = "";
  if (!LoadChoiceList()) {
    error = "the choice list choices.dat cannot be read";
    return false;
  }
  return true;
}

void UseModel(int model) {
  Program.ModelNumber = model;
  MapFamily();
  MapAdaptor();
  Program.ModelName = ModelNameOf(model);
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

// Opens the port of --port (else COM1's device) on the real platform of a batch run.
bool OpenBatchPort(const BatchOptions& o, std::string& error) {
  Program.CommPort = "1";
  if (!o.Port.empty()) Program.Site.ComDevice[1] = o.Port;
  Platform.Serial = &TheSerialPort;
  OpenRadioPort();
  if (!Program.RadioStatus) {
    error = "cannot open the radio port " + Program.Site.ComDevice[1];
    return false;
  }
  return true;
}

// Reads the radio into the received image; false with the reason.
bool ReadBack(std::string& error) {
  BeginRadioOperation();
  SentBytes.Bytes.clear();
  SentBytes.ReceivedCount = 0;
  Batch.ExpectedTraffic = 600;
  if (!FetchRadioImage()) {
    error = RadioLink.LostShown ? "the radio port went away" : "the radio did not answer the read";
    return false;
  }
  return true;
}

// Runs the stores of `letter` on an echoing line to learn what they would write; nothing of the
// program's state is changed.
void StoresOfLetter(const std::string& letter, std::string (&expected)[256]) {
  const ProgramState savedProgram = Program;
  const RadioLinkState savedLink = RadioLink;
  const PlatformServices savedPlatform = Platform;
  const SentBytesState savedSent = SentBytes;
  const LinkTraceState savedTrace = LinkTrace;
  const TextScreen savedVideo = Video;
  std::string savedImage[256];
  for (int a = 0; a < 256; ++a) savedImage[a] = ImageStore[a][WorkingImage];
  JumpClock clock;
  EchoLine line;
  line.Echoes = Program.PortableAdaptor ? 2 : 1;
  Platform.Clock = &clock;
  Platform.Serial = &line;
  LinkTrace.On = false;
  SentBytes = SentBytesState{};
  SentBytes.On = true;
  RadioLink = RadioLinkState{};
  Program.RadioStatus = true;
  const int64_t giveUp = Batch.GiveUpAt;
  Batch.GiveUpAt = INT64_MAX;
  const bool bar = Batch.ProgressBar;
  Batch.ProgressBar = false;
  const std::string lastMessage = Batch.LastMessage;
  Batch.LastMessage = "";
  // Its messages are not the user's: keep them off standard error.
  WriteSelection(letter);
  StoresInSentBytes(SentBytes.Bytes, expected);
  Batch.GiveUpAt = giveUp;
  Batch.ProgressBar = bar;
  Batch.LastMessage = lastMessage;
  for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = savedImage[a];
  Video = savedVideo;
  LinkTrace = savedTrace;
  SentBytes = savedSent;
  Platform = savedPlatform;
  RadioLink = savedLink;
  Program = savedProgram;
}

// Compares the read-back with what was written; prints the differences or "verified".
bool CompareReadBack(const std::string (&expected)[256], const std::string& what) {
  std::vector<VerifyDifference> differences;
  int checked = 0;
  for (int a = 0; a < 256; ++a) {
    if (expected[a].empty()) continue;
    ++checked;
    if (ImageStore[a][ReceivedImage] != expected[a])
      differences.push_back({a, expected[a], ImageStore[a][ReceivedImage]});
  }
  if (differences.empty()) {
    std::printf("verified: %d addresses (%s) read back as written\n", checked, what.c_str());
    return true;
  }
  std::printf("address  written  read back\n");
  for (const VerifyDifference& d : differences) {
    char line[64];
    std::snprintf(line, sizeof line, "%02X       %s       %s\n", d.Address, d.Written.c_str(),
                  d.ReadBack.c_str());
    std::fputs(line, stdout);
  }
  Say("verify failed: " + std::to_string(differences.size()) + " of " + std::to_string(checked) +
      " addresses differ");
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

int ReadCommand(const BatchOptions& o, std::string& error) {
  if (o.Output.size() < 5 || UpperCased(o.Output.substr(o.Output.size() - 4)) != ".EEP") {
    error = "give the radio data file to write: -o FILE.EEP";
    return 2;
  }
  if (!OpenBatchPort(o, error)) return 1;
  if (!ReadBack(error)) return 1;
  for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = ImageStore[a][ReceivedImage];
  std::string name;
  int model = IdentifyModel(WorkingImage, name);
  if (model == 0) model = o.Model;
  if (model == 0) {
    error = "the radio's model is not recognised; give --model N";
    return 1;
  }
  UseModel(model);
  std::string path = o.Output, why;
  if (!WriteImageFile(path, "", why)) {
    error = path + " cannot be written: " + why;
    return 1;
  }
  std::printf("read model %d (%s) into %s\n", model, Program.ModelName.c_str(), path.c_str());
  return 0;
}

int ProgramCommand(const BatchOptions& o, bool verifyOnly, std::string& error) {
  if (o.Files.size() != 1) {
    error = std::string("give one radio data file: bexprog ") +
            (verifyOnly ? "verify" : "program") + " FILE.EEP --what C|P|B|T|A";
    return 2;
  }
  int model = 0;
  if (!LoadEepFile(o.Files[0], o.Model, model, error)) return 1;
  UseModel(model);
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
  if (!OpenBatchPort(o, error)) return 1;

  std::string expected[256];
  if (verifyOnly) {
    // The identification sets the system type and adaptor the write sequences depend on.
    BeginRadioOperation();
    ProbeAdaptor();
    StoresOfLetter(what, expected);
    // The date stamp is the day of programming, not the file's.
    if (!expected[247].empty()) expected[247] = expected[248] = "";
  } else {
    SentBytes = SentBytesState{};
    SentBytes.On = true;
    SentBytes.Traffic = ShowProgress;
    StoresOfLetter(what, expected);
    for (const std::string& e : expected) Batch.ExpectedTraffic += e.empty() ? 0 : 4;
    // The command reads back and lists the differences itself, after the write.
    RadioLink.VerifyWrites = false;
    ProgramRadioWith(what);
    RadioLink.VerifyWrites = true;
    ClearProgressLine();
    if (!Program.RadioStatus) {
      error = "the radio was not programmed";
      return 1;
    }
    StoresInSentBytes(SentBytes.Bytes, expected);
    std::printf("programmed %s (%s) from %s\n", what.c_str(), Program.ModelName.c_str(),
                o.Files[0].c_str());
    if (o.NoVerify) return 0;
  }
  if (!ReadBack(error)) return 1;
  ClearProgressLine();
  if (!CompareReadBack(expected, what)) {
    error = "the radio does not hold what was written";
    return 1;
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
  UseModel(modelB);
  RefreshImageSettings();
  if (Program.Family == 1) linesB = ReportLines();
  if (!LoadEepFile(o.Files[0], o.Model != 0 ? o.Model : 1, modelA, error)) return 1;
  UseModel(modelA);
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
      if (!header) std::printf("\n%-80s | %s\n", o.Files[0].c_str(), o.Files[1].c_str());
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
  UseModel(model);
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
  if (o.Files.size() != 2 || o.Output.empty()) {
    error =
        "give the CSV file, the radio data file and the output: bexprog import CHANNELS.csv "
        "FILE.EEP -o OUT.EEP";
    return 2;
  }
  int model = 0;
  if (!LoadEepFile(o.Files[1], o.Model, model, error)) return 1;
  UseModel(model);
  RefreshImageSettings();
  if (Program.Family != 1) {
    error = "model " + std::to_string(model) + " is not a first-family radio: it has no channels";
    return 1;
  }
  std::string csv;
  if (!ReadWholeFile(o.Files[0], csv)) {
    error = o.Files[0] + " cannot be read";
    return 1;
  }
  std::vector<std::string> told;
  if (!ImportChannelsCsv(csv, o.Strict, told, error)) {
    error = o.Files[0] + " " + error + ": nothing written";
    return 1;
  }
  // What the records could not keep; a cell's text may be quoted, so nothing reaches the
  // terminal raw.
  for (const std::string& t : told)
    std::fprintf(stderr, "bexprog import: %s: %s\n", TerminalSafeText(o.Files[0]).c_str(),
                 TerminalSafeText(t).c_str());
  std::string path = o.Output, why;
  if (UpperCased(path.substr(path.size() < 4 ? 0 : path.size() - 4)) != ".EEP") {
    error = "the output file must end in .EEP";
    return 2;
  }
  if (!WriteImageFile(path, "", why)) {
    error = path + " cannot be written: " + why;
    return 1;
  }
  std::printf("wrote %s\n", path.c_str());
  return 0;
}

}  // namespace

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
  Platform.Clock = &TheRealClock;
  Platform.Terminal = &TheBatchTerminal;
  SoundEnabled = false;
  Batch.GiveUpAt = NowMicros() + BatchGiveUpMicros;
  const std::string command = args.empty() ? "" : args[0];
  BatchOptions options;
  std::string error;
  int status = 2;
  if (ParseOptions(args, options, error) && PrepareSettings(options, error)) {
    if (!traceFile.empty() && !StartLinkTrace(traceFile, error)) {
      error = "cannot write the trace " + traceFile + ": " + error;
      status = 1;
    } else {
      try {
        if (command == "read") status = ReadCommand(options, error);
        if (command == "program") status = ProgramCommand(options, false, error);
        if (command == "verify") status = ProgramCommand(options, true, error);
        if (command == "diff") status = DiffCommand(options, error);
        if (command == "export") status = ExportCommand(options, error);
        if (command == "import") status = ImportCommand(options, error);
      } catch (const ProgramEnd& end) {
        status = end.ExitCode != 0 ? end.ExitCode : 1;
        if (error.empty()) error = "stopped";
      }
    }
  } else if (error.empty()) {
    status = 1;
  }
  StopLinkTrace();
  ClearProgressLine();
  if (Platform.Serial != nullptr && Platform.Serial->IsOpen()) Platform.Serial->Close();
  Platform = PlatformServices{};
  std::fflush(stdout);
  // The reason may quote a cell of an imported file: no byte of it may reach the terminal raw.
  // A diff that finds differences ends with status 1 and no reason: it is not a failure.
  if (status != 0 && !error.empty())
    std::fprintf(stderr, "bexprog %s: %s\n", TerminalSafeText(command).c_str(),
                 TerminalSafeText(error).c_str());
  return status;
}
