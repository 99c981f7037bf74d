// The fleet: one child process per port running the single-port batch command, its progress
// lines ("phase writing", "stores 3 5", "stored 13 229", "radio 3 CB", "id 0041", "first 50 31 30",
// "note address 0 cannot be read back from this radio", "result passed done")
// read from a pipe. A radio that fails or whose adaptor is unplugged is one failed row; the
// others go on. An end request is passed to every child once: each stops after the store in
// progress, puts its port back and says what it left in its radio.
#include "core/fleet.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "core/command_line.h"
#include "model/numbers.h"
#include "platform/child_process.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/directory.h"
#include "platform/end_signals.h"
#include "platform/files.h"
#include "platform/real_platform.h"
#include "platform/serial_port.h"
#include "platform/windows_names.h"

namespace {

// A terminal's progress display is redrawn at most this often.
constexpr int64_t RedrawMicros = 100000;

struct FleetRadio {
  FleetRow Row;
  ChildProcess Child;
  std::string Lines;                  // progress bytes not yet ending in a line
  std::string Err;                    // the child's standard error, for a reason it gave there only
  std::vector<std::string> Warnings;  // what went wrong beside the radio (the trace file)
  std::string Phase = "starting";
  std::string ShownPhase = "starting";
  int Percent = 0;
  int StoresDone = 0, StoresTotal = 0;
  std::string State = "untouched";
  std::string Verdict;  // passed, failed, interrupted
  std::string Note;     // what a success could not check ("address 0 cannot be read back ...")
  int Status = -1;
  int64_t Start = 0, End = 0;
  bool Running = false;
};

// Text already wider than the column is returned whole, never cut.
std::string Padded(const std::string& text, size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// A cell is quoted only when it holds a comma, quote, CR or LF, and inner quotes are doubled: say
// "hi" becomes "say ""hi""".
std::string CsvCell(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string SecondsText(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", seconds);
  return text;
}

std::string ModelText(int model) {
  return model > 0 ? std::to_string(model) : "-";
}

// Takes one progress line of a child.
void TakeLine(FleetRadio& r, const std::string& line) {
  const size_t space = line.find(' ');
  const std::string word = line.substr(0, space);
  const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
  if (word == "phase") {
    r.Phase = rest;
    r.Percent = 0;
  } else if (word == "percent") {
    // Held to 0..100: the bar is drawn from it.
    r.Percent = static_cast<int>(std::clamp(std::strtol(rest.c_str(), nullptr, 10), 0L, 100L));
  } else if (word == "stores") {
    std::sscanf(rest.c_str(), "%d %d", &r.StoresDone, &r.StoresTotal);
  } else if (word == "radio") {
    char firmware[8] = "";
    int model = 0;
    if (std::sscanf(rest.c_str(), "%d %7s", &model, firmware) >= 1) r.Row.Model = model;
    r.Row.Firmware = firmware;
  } else if (word == "first") {
    char address[4] = "", written[4] = "", read[4] = "";
    if (std::sscanf(rest.c_str(), "%3s %3s %3s", address, written, read) == 3)
      r.Row.FirstDifference = std::string(address) + " written " + written + " read " + read;
  } else if (word == "result") {
    const size_t gap = rest.find(' ');
    r.Verdict = rest.substr(0, gap);
    if (gap != std::string::npos) r.State = rest.substr(gap + 1);
  } else if (word == "stored") {
    std::sscanf(rest.c_str(), "%d %d", &r.Row.BytesStored, &r.Row.BytesCovered);
  } else if (word == "id") {
    r.Row.ProgrammerId = rest;  // what the radio was stamped with
  } else if (word == "reason") {
    r.Row.Reason = rest;
  } else if (word == "note") {
    r.Note = rest;
  } else if (word == "warning") {
    r.Warnings.push_back(rest);
  }
}

// A read can end in the middle of a line. The tail waits in Lines, so "phase wri" followed by
// "ting" and a newline is taken once, as "phase writing".
void TakeProgress(FleetRadio& r, const std::string& bytes) {
  r.Lines += bytes;
  for (size_t end = r.Lines.find('\n'); end != std::string::npos; end = r.Lines.find('\n')) {
    TakeLine(r, r.Lines.substr(0, end));
    r.Lines.erase(0, end + 1);
  }
}

std::string StateWords(const std::string& state) {
  // "done" is every store confirmed but the read-back not finished: the radio is not checked.
  if (state == "done") return "written, not checked";
  return state == "partly" ? "partly written" : state;
}

// What the progress lines say a radio may hold: "untouched" before the first store of a write
// (and for a read or a verify, which announce no stores), "done" once every store was confirmed,
// else "partly".
std::string ProgressState(const FleetRadio& r) {
  if (r.StoresTotal == 0) return "untouched";
  const bool writing = r.Phase == "writing";
  if (!writing && r.Phase != "reading back" && r.Phase != "comparing") return "untouched";
  if (!writing && r.StoresDone >= r.StoresTotal) return "done";
  return "partly";
}

// The row's result once its child has ended.
void Conclude(FleetRadio& r) {
  r.Row.Seconds = static_cast<double>(r.End - r.Start) / 1e6;
  if (r.Verdict == "interrupted" || (r.Status > 128 && r.Verdict.empty())) {
    // A child stopped before its result line said what the radio holds: its progress tells.
    r.Row.Result = "interrupted: " + StateWords(r.Verdict.empty() ? ProgressState(r) : r.State);
  } else if (r.Status == 0 && r.Verdict == "passed") {
    r.Row.Result = "passed";
    // A pass names what it could not check, in the summary and the log.
    r.Row.Reason = r.Note;
  } else {
    r.Row.Result = "failed";
    if (r.Row.Reason.empty()) {
      // A child that ended without its result line (it could not be started, or crashed).
      std::vector<std::string> lines = SplitLines(r.Err);
      while (!lines.empty() && lines.back().empty()) lines.pop_back();
      r.Row.Reason = !lines.empty() ? lines.back()
                                    : "the command ended with status " + std::to_string(r.Status);
    }
  }
  // The plan's count of bytes is what a write stores once every store is confirmed; a write
  // that did not pass and stopped short of that stored an unknown part of it, and says none.
  if (r.Row.Result != "passed" && (r.StoresTotal == 0 || r.StoresDone < r.StoresTotal))
    r.Row.BytesStored = -1;
}

// Twenty cells, rounded down: 37 percent gives 37 * 20 / 100 = 7 filled and 13 dots.
std::string Bar(int percent) {
  const int filled = percent * 20 / 100;
  return "[" + std::string(static_cast<size_t>(filled), '#') +
         std::string(static_cast<size_t>(20 - filled), '.') + "]";
}

std::string ProgressLine(const FleetRadio& r, size_t portWidth) {
  std::string line = Padded(r.Row.Port, portWidth) + "  " +
                     Padded(r.Row.Model > 0 ? "model " + std::to_string(r.Row.Model) : "", 8) +
                     "  ";
  // Once the child has ended, its result takes the place of phase, bar and percentage.
  if (!r.Running && !r.Row.Result.empty()) return line + r.Row.Result;
  std::string phase = r.Phase;
  // The store count belongs to the writing phase only, as in "writing 3/5".
  if (phase == "writing" && r.StoresTotal > 0)
    phase += " " + std::to_string(r.StoresDone) + "/" + std::to_string(r.StoresTotal);
  char percent[8];
  std::snprintf(percent, sizeof percent, "%3d%%", r.Percent);
  return line + Padded(phase, 16) + " " + Bar(r.Percent) + " " + percent;
}

// What the radio may hold while its child is still at work, for the last word of a fleet
// stopped at once; a radio whose child has ended has its result.
std::string MayHold(const FleetRadio& r, const std::string& command) {
  if (!r.Running && !r.Row.Result.empty()) return r.Row.Result;
  if (command != "program") return "unchanged (it was only being read)";
  const std::string state = ProgressState(r);
  if (state == "untouched") return "untouched (no store had been sent)";
  if (state == "done")
    return "written (all " + std::to_string(r.StoresTotal) + " stores confirmed), not checked";
  return "partly written (" + std::to_string(r.StoresDone) + " of " +
         std::to_string(r.StoresTotal) + " stores confirmed" +
         (r.Phase == "writing" ? " so far)" : ")");
}

std::string Today() {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  TheRealClock.Today(year, month, day, hour, minute, second);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute,
                second);
  return text;
}

// The ports of a fleet run: those given and, with --ports-from-list, every listed one but the
// ones excepted; each once, each with a file name of its own. "" when they do, else the reason.
std::string FleetPorts(const std::string& command, const FleetOptions& fleet,
                       std::vector<std::string>& ports, std::string& why) {
  auto Refused = [&](const std::string& reason) {
    why = reason;
    return why;
  };
  if (fleet.PortsFromList) {
    // A port left out by any of its names (a by-id link, the device, its name below /dev) is
    // left out: the devices are compared, not the spellings.
    std::set<std::string> leftOut;
    for (const std::string& e : fleet.Except) {
      leftOut.insert(SerialDeviceIdentity(e));
      if (e.find('/') == std::string::npos) leftOut.insert(SerialDeviceIdentity("/dev/" + e));
    }
    for (const std::string& p : FleetListedPorts(ListSerialPorts(), fleet.Except)) {
      if (leftOut.count(SerialDeviceIdentity(p)) != 0) continue;
      bool known = false;
      for (const std::string& q : ports)
        known = known || SerialDeviceIdentity(q) == SerialDeviceIdentity(p);
      if (!known) ports.push_back(p);
    }
  } else if (!fleet.Except.empty()) {
    return Refused("--except goes with --ports-from-list");
  }
  if (ports.empty()) return Refused("no serial port to work on (see bexprog --list-ports)");
  std::set<std::string> seen, names;
  for (const std::string& p : ports) {
    if (!seen.insert(SerialDeviceIdentity(p)).second)
      return Refused("the port " + p + " is given twice");
    if (!names.insert(FileNameKey(PortFileName(p))).second)
      return Refused("two ports would write the same file " + PortFileName(p) + ".EEP");
  }
  if (fleet.IdFrom >= 0 && (command != "program" || fleet.IdFrom + ports.size() - 1 > 9999))
    return Refused(command != "program" ? "--id-from is for program"
                                        : "--id-from: the identifications run past 9999");

  return "";
}

// Where a fleet read puts each radio's file: one named file for one port, else a file per port
// in the folder given, none of them there already. "" when that works, else the reason.
std::string ReadOutputs(const std::string& command, const std::vector<std::string>& ports,
                        std::string& outputDir, std::string& outputFile) {
  std::string why;
  auto usage = [&](const std::string& reason) {
    why = reason;
    return why;
  };
  // A read of one port may name its file; otherwise each radio's file is named after its port
  // in the folder given. Those names are the program's: an existing file is never replaced.
  if (command == "read") {
    if (outputDir.empty()) return usage("give the folder for the radio data files: -o DIR/");
    const bool namesAFile = outputDir.size() > 4 && !EndsInSeparator(outputDir) &&
                            UpperCased(outputDir.substr(outputDir.size() - 4)) == ".EEP" &&
                            !DirectoryExists(outputDir);
    if (ports.size() == 1 && namesAFile) {
      outputFile = outputDir;
    } else {
      while (outputDir.size() > 1 && EndsInSeparator(outputDir)) outputDir.pop_back();
      if (!DirectoryExists(outputDir)) return usage(outputDir + "/ is not a folder");
      for (const std::string& p : ports) {
        const std::string path = outputDir + "/" + PortFileName(p) + ".EEP";
        if (PathIsThere(path))
          return usage(path +
                       " is there already: a fleet read replaces no file; move it "
                       "away or give another folder");
      }
    }
  }
  return why;
}

// Starts the child of every port with the single-port command line `base`.
void StartRadios(std::vector<FleetRadio>& radios, const std::vector<std::string>& ports,
                 const std::vector<std::string>& base, const std::string& command,
                 const std::string& outputDir, const std::string& outputFile,
                 const FleetOptions& fleet, const std::string& traceFile) {
  const int64_t start = NowMicros();
  for (size_t k = 0; k < ports.size(); ++k) {
    FleetRadio& r = radios[k];
    r.Row.Port = ports[k];
    std::vector<std::string> argv = base;
    argv.insert(argv.end(), {"--port", ports[k], "--progress-fd", std::to_string(ChildProgressFd)});
    if (command == "read")
      argv.insert(argv.end(),
                  {"-o", !outputFile.empty() ? outputFile
                                             : outputDir + "/" + PortFileName(ports[k]) + ".EEP"});
    if (fleet.IdFrom >= 0) {
      char id[8];
      std::snprintf(id, sizeof id, "%04d", fleet.IdFrom + static_cast<int>(k));
      r.Row.ProgrammerId = id;
      argv.insert(argv.end(), {"--programmer-id", id});
    }
    if (!traceFile.empty())
      argv.insert(argv.end(), {"--trace", traceFile + "." + PortFileName(ports[k])});
    r.Start = start;
    r.Running = StartChildProcess(argv, r.Child);
    if (!r.Running) {
      r.End = NowMicros();
      r.Status = 127;
      r.Row.Reason = "the command for this port could not be started";
      Conclude(r);
    }
  }
}

// The display of the fleet's progress on standard error: a line per port redrawn in place, or
// each port's phase changes as plain lines.
struct FleetDisplay {
  std::vector<FleetRadio>& Radios;
  bool ProgressLines = false;
  size_t PortWidth = 4;
  int TermRows = 24, TermColumns = 80;
  bool Drawn = false;
  int64_t LastDraw = 0;
  bool Dirty = true;

  FleetDisplay(std::vector<FleetRadio>& radios, bool progressOnTerminal) : Radios(radios) {
    for (const FleetRadio& r : radios) PortWidth = std::max(PortWidth, r.Row.Port.size());
    // The lines are redrawn in place by moving the cursor up over them: that needs a line per
    // port on the screen, each shorter than the terminal is wide. More ports than the terminal
    // has rows get plain lines.
    DescriptorTerminalSize(2, TermRows, TermColumns);
    ProgressLines = progressOnTerminal && radios.size() < static_cast<size_t>(TermRows);
  }

  void Draw(bool force) {
    if (ProgressLines) {
      const int64_t now = NowMicros();
      if (!Dirty || (!force && now - LastDraw < RedrawMicros)) return;
      int height = TermRows, width = TermColumns;
      DescriptorTerminalSize(2, height, width);
      const size_t fits = static_cast<size_t>(std::max(width - 1, 1));
      std::string text = Drawn ? "\033[" + std::to_string(Radios.size()) + "A" : "";
      for (const FleetRadio& r : Radios)
        text += "\r\033[K" + TerminalSafeText(ProgressLine(r, PortWidth).substr(0, fits)) + "\n";
      WriteTerminalText(text);
      Drawn = true;
      LastDraw = now;
      Dirty = false;
      return;
    }
    // Plain lines: each port's phase as it changes, and its result.
    for (FleetRadio& r : Radios) {
      const std::string shown = r.Running || r.Row.Result.empty() ? r.Phase : r.Row.Result;
      if (shown == r.ShownPhase) continue;
      r.ShownPhase = shown;
      std::fprintf(stderr, "%s: %s\n", TerminalSafeText(r.Row.Port).c_str(),
                   TerminalSafeText(shown).c_str());
    }
    Dirty = false;
  }
};

// A second end request: the children were asked once to stop after their store and go on doing
// so alone; the user is told what each radio may hold now.
void TellSecondRequest(const std::vector<FleetRadio>& radios, const std::string& command,
                       bool redrawn) {
  if (redrawn) std::fputs("\n", stderr);
  std::string text =
      "bexprog: stopped at once by a second request; each radio still working finishes the "
      "store in progress and puts its port back on its own. What each radio may hold:\n";
  for (const FleetRadio& r : radios) text += "  " + r.Row.Port + ": " + MayHold(r, command) + "\n";
  std::fputs(TerminalSafeText(text).c_str(), stderr);
  std::fflush(stderr);
}

// Takes what the child of `r` has written on the pipes that are readable (three per radio from
// `first` in `readable`); once its progress pipe closed, the rest and its status. True when
// anything came.
bool CollectChild(FleetRadio& r, const std::vector<bool>& readable, size_t first) {
  bool progressEnded = false, came = false;
  for (int which = 0; which < 3; ++which) {
    if (!readable[first + static_cast<size_t>(which)]) continue;
    int& fd = which == 0 ? r.Child.Progress : which == 1 ? r.Child.Err : r.Child.Out;
    if (fd < 0) continue;
    bool eof = false;
    const std::string got = ReadDescriptor(fd, eof);
    if (which == 0) TakeProgress(r, got);
    if (which == 1) r.Err += got;  // the child's own words; the summary gives the reason
    // Standard output of a child (its result line) is left out: the summary says it.
    if (eof) {
      CloseDescriptor(fd);
      fd = -1;
      if (which == 0) progressEnded = true;
    }
    came = true;
  }
  if (progressEnded || (r.Child.Progress < 0 && r.Child.Err < 0 && r.Child.Out < 0)) {
    // The progress pipe closes when the child ends: collect the rest and its status.
    for (int* fd : {&r.Child.Err, &r.Child.Out}) {
      bool eof = false;
      while (*fd >= 0) {
        const std::string got = ReadDescriptor(*fd, eof);
        if (fd == &r.Child.Err) r.Err += got;
        if (eof) {
          CloseDescriptor(*fd);
          *fd = -1;
        }
      }
    }
    r.Status = WaitChildProcess(r.Child);
    r.End = NowMicros();
    r.Running = false;
    Conclude(r);
  }
  return came;
}

// Watches the children until every one ended; the signal passed on to them (0 none), or -1 when
// a second end request ended the run at once.
int WatchRadios(std::vector<FleetRadio>& radios, FleetDisplay& display,
                const std::string& command) {
  int forwarded = 0;
  for (;;) {
    const int sig = PendingEndSignal();
    if (sig != 0 && forwarded == 0) {
      forwarded = sig;
      for (FleetRadio& r : radios)
        if (r.Running) SignalChildProcess(r.Child, sig);
    }
    if (EndRequestCount() >= 2) {
      TellSecondRequest(radios, command, display.ProgressLines && display.Drawn);
      ReleaseEndSignals();
      return -(128 + forwarded);
    }
    std::vector<int> fds;
    size_t running = 0;
    for (FleetRadio& r : radios) {
      fds.push_back(r.Running ? r.Child.Progress : -1);
      fds.push_back(r.Running ? r.Child.Err : -1);
      fds.push_back(r.Running ? r.Child.Out : -1);
      running += r.Running ? 1 : 0;
    }
    if (running == 0) return forwarded;
    std::vector<bool> readable;
    WaitForDescriptors(
        fds, display.ProgressLines && display.Dirty ? static_cast<int>(RedrawMicros / 1000) : 1000,
        readable);
    for (size_t k = 0; k < radios.size(); ++k)
      if (radios[k].Running && CollectChild(radios[k], readable, 3 * k)) display.Dirty = true;
    display.Draw(false);
  }
}

// The end of a fleet run: the warnings, the summary and the log; the exit status.
int FinishFleet(const std::vector<FleetRadio>& radios, const FleetOptions& fleet,
                const std::string& command, int forwarded) {
  for (const FleetRadio& r : radios)
    for (const std::string& w : r.Warnings)
      std::fprintf(stderr, "bexprog: %s: %s\n", TerminalSafeText(r.Row.Port).c_str(),
                   TerminalSafeText(w).c_str());
  std::vector<FleetRow> rows;
  bool anyFailed = false, usageError = false;
  for (const FleetRadio& r : radios) {
    rows.push_back(r.Row);
    anyFailed = anyFailed || r.Row.Result != "passed";
    usageError = usageError || r.Status == 2;
  }
  const std::string summary = FleetSummaryText(rows);
  std::fputs(summary.c_str(), stdout);
  std::fflush(stdout);
  int status = anyFailed ? 1 : 0;
  if (!fleet.LogFile.empty()) {
    std::string error;
    const std::string header = FleetLogText({}, "", true);
    if (!AppendToLog(fleet.LogFile, header, FleetLogText(rows, Today(), false), error)) {
      std::fprintf(stderr, "bexprog %s: the log %s cannot be written: %s\n", command.c_str(),
                   TerminalSafeText(fleet.LogFile).c_str(), TerminalSafeText(error).c_str());
      status = 1;
    }
  }
  if (forwarded != 0) return 128 + forwarded;
  if (usageError) return 2;
  return status;
}

}  // namespace

std::string PortFileName(const std::string& port) {
  const std::string stem = SerialPortFileStem(port);
  std::string name = stem.rfind("/dev/", 0) == 0 ? stem.substr(5) : stem;
  while (!name.empty() && name.front() == '/') name.erase(0, 1);
  for (char& c : name)
    if (c == '/') c = '-';
  // A name the system keeps for a device gets a mark: COM7 is the port, COM7_.EEP its file.
  return name.empty() ? "port" : FileNameOnThisSystem(name);
}

std::vector<std::string> FleetListedPorts(const std::vector<std::string>& listLines,
                                          const std::vector<std::string>& except) {
  std::vector<std::string> ports;
  for (const std::string& line : listLines) {
    const std::string path = line.substr(0, line.find(' '));
    // A Windows list names each port once, by its COM name, in any spelling of it.
    const int com = ComPortNumber(path);
    if (com == 0 && (line.rfind("/dev/", 0) != 0 || line.find(" -> ") != std::string::npos))
      continue;
    bool skip = false;
    for (const std::string& e : except)
      skip = skip || e == path || "/dev/" + e == path || (com > 0 && ComPortNumber(e) == com);
    if (!skip) ports.push_back(path);
  }
  return ports;
}

FleetRow FleetRowFromProgress(const std::string& port, const std::vector<std::string>& pieces,
                              int status, std::string& progressLine) {
  FleetRadio r;
  r.Row.Port = port;
  r.Running = true;
  for (const std::string& piece : pieces) TakeProgress(r, piece);
  progressLine = ProgressLine(r, port.size());
  r.Running = false;
  r.Status = status;
  Conclude(r);
  return r.Row;
}

std::string FleetSummaryText(const std::vector<FleetRow>& rows) {
  size_t port = 4, result = 6;
  for (const FleetRow& r : rows) {
    port = std::max(port, EscapedName(r.Port).size());
    result = std::max(result, r.Result.size());
  }
  auto line = [&](const std::string& p, const std::string& m, const std::string& f,
                  const std::string& res, const std::string& s, const std::string& d) {
    std::string text = Padded(p, port) + "  " + Padded(m, 5) + "  " + Padded(f, 8) + "  " +
                       Padded(res, result) + "  " + Padded(s, 7) + "  " + d;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text + "\n";
  };
  std::string text = line("PORT", "MODEL", "FIRMWARE", "RESULT", "SECONDS", "FIRST DIFFERENCE");
  int passed = 0;
  for (const FleetRow& r : rows) {
    text +=
        line(EscapedName(r.Port), ModelText(r.Model), r.Firmware.empty() ? "-" : r.Firmware,
             r.Result, SecondsText(r.Seconds), r.FirstDifference.empty() ? "-" : r.FirstDifference);
    passed += r.Result == "passed" ? 1 : 0;
  }
  text += std::to_string(passed) + " of " + std::to_string(rows.size()) + " radios passed\n";
  for (const FleetRow& r : rows)
    if (!r.Reason.empty()) text += EscapedName(r.Port) + ": " + EscapedName(r.Reason) + "\n";
  return text;
}

std::string FleetLogText(const std::vector<FleetRow>& rows, const std::string& date, bool header) {
  std::string text;
  if (header)
    text +=
        "port,model,firmware,result,seconds,first difference,reason,programmer id,date,"
        "bytes stored\r\n";
  for (const FleetRow& r : rows) {
    text += CsvCell(r.Port) + "," + (r.Model > 0 ? std::to_string(r.Model) : "") + "," +
            CsvCell(r.Firmware) + "," + CsvCell(r.Result) + "," + SecondsText(r.Seconds) + "," +
            CsvCell(r.FirstDifference) + "," + CsvCell(r.Reason) + "," + CsvCell(r.ProgrammerId) +
            "," + date + "," +
            (r.BytesStored >= 0
                 ? std::to_string(r.BytesStored) + " of " + std::to_string(r.BytesCovered)
                 : std::string()) +
            "\r\n";
  }
  return text;
}

int RunFleet(const std::vector<std::string>& args, const std::vector<std::string>& givenPorts,
             const FleetOptions& fleet, const std::string& traceFile, bool progressOnTerminal) {
  const std::string command = args.empty() ? "" : args[0];
  auto usage = [&](const std::string& why) {
    std::fprintf(stderr, "bexprog %s: %s\n", command.c_str(), TerminalSafeText(why).c_str());
    return 2;
  };
  std::vector<std::string> ports = givenPorts;
  std::string why;
  if (!FleetPorts(command, fleet, ports, why).empty()) return usage(why);

  // The single-port command line each child runs: the fleet's own options taken out.
  std::string outputDir;
  const std::vector<std::string> base = SinglePortArguments(args, OwnProgramPath(), outputDir);
  if (base[0].empty()) return usage("cannot find the program's own path to start it per port");
  std::string outputFile;
  const std::string outputProblem = ReadOutputs(command, ports, outputDir, outputFile);
  if (!outputProblem.empty()) return usage(outputProblem);
  // The log is checked before any radio is touched: a log that cannot be written (a symbolic
  // link, a folder) would lose the rows of radios already programmed.
  if (!fleet.LogFile.empty()) {
    std::string error;
    if (!AppendToLog(fleet.LogFile, "", "", error)) {
      std::fprintf(stderr, "bexprog %s: the log %s cannot be written: %s; no radio was touched\n",
                   command.c_str(), TerminalSafeText(fleet.LogFile).c_str(),
                   TerminalSafeText(error).c_str());
      return 1;
    }
  }

  std::vector<FleetRadio> radios(ports.size());
  // A second request is counted, not obeyed in the handler: the last word names each radio.
  CatchEndSignals(nullptr);
  StartRadios(radios, ports, base, command, outputDir, outputFile, fleet, traceFile);
  FleetDisplay display(radios, progressOnTerminal);
  const int forwarded = WatchRadios(radios, display, command);
  if (forwarded < 0) return -forwarded;
  display.Dirty = true;
  display.Draw(true);
  ReleaseEndSignals();
  return FinishFleet(radios, fleet, command, forwarded);
}
