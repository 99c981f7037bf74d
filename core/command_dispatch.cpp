#include "core/command_dispatch.h"

#include <cstdio>

#include "core/batch_commands.h"
#include "core/command_line.h"
#include "core/config.h"
#include "core/program_main.h"
#include "core/report_command.h"
#include "core/site_settings.h"
#include "files_reports/reports.h"
#include "model/model_table.h"
#include "model/program_state.h"
#include "platform/child_process.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/program_end.h"
#include "platform/real_platform.h"
#include "platform/serial_device.h"
#include "platform/serial_port.h"
#include "platform/services.h"
#include "platform/sim_radio.h"
#include "platform/sound.h"
#include "platform/standard_streams.h"
#include "radio_link/serial.h"
#include "radio_link/trace.h"

namespace {

// The model of the configuration file, for a simulated radio given no model; 1 without a file.
int ConfiguredModel() {
  std::string bytes;
  if (!ReadWholeFile(ConfigurationFileName, bytes)) return 1;
  const ProgramState saved = Program;
  ParseConfiguration(bytes);
  const int model = Program.ModelNumber;
  Program = saved;
  return IsKnownModel(model) ? model : 1;
}

// Says on standard error which keys the working folder's settings may not set, and that a
// site settings file is there but cannot be read, and what the run goes without.
void WarnAboutSiteSettings() {
  const std::vector<std::string>& passed = Program.Site.BenchKeysPassedOver;
  if (!passed.empty()) {
    std::string keys;
    for (const std::string& key : passed) keys += (keys.empty() ? "" : ", ") + key;
    const std::string system = SystemSiteSettingsPath(SiteSettingsFileName);
    std::fprintf(stderr,
                 "bexprog: ./%s may set the ports and printers only: %s passed over (the "
                 "system's settings %s set them)\n",
                 SiteSettingsFileName, TerminalSafeText(keys).c_str(),
                 system.empty() ? "(none found)" : TerminalSafeText(system).c_str());
  }
  const std::string& problem = Program.Site.ReadProblem;
  if (problem.empty()) return;
  std::fprintf(stderr,
               "bexprog: cannot read the site settings %s\n"
               "bexprog: the site's access codes, challenge, tuning code, ports and printers are "
               "not in force%s\n",
               TerminalSafeText(problem).c_str(),
               problem.find("permission denied") != std::string::npos
                   ? ";\nbexprog: the file is readable by the group dialout: is your user in it?"
                   : "");
}

// `bexprog read|program|verify|diff|export|import ...`: batch work without the full screen;
// results on standard output, progress and messages on standard error (a progress bar when
// that is a terminal). A wrong line is the command's to tell, in its words.
int BatchWork(const CommandLine& line) {
  if (!line.ShareDirectory.empty()) SetShareDirectory(line.ShareDirectory);
  LoadSiteSettings();
  WarnAboutSiteSettings();
  // COM1's device is the port of a radio command without --port.
  if (!line.Com1Path.empty()) Program.Site.ComDevice[1] = line.Com1Path;
  return RunBatchCommand(line.CommandArgs, line.TraceFile, DescriptorIsTerminal(2));
}

// `bexprog report FILE.EEP [--model N] [--list]`: the channel report of a radio data file on
// standard output, without the terminal; the reason for a failure on standard error.
int FileReport(const CommandLine& line) {
  if (!line.ShareDirectory.empty()) SetShareDirectory(line.ShareDirectory);
  Platform.Clock = &TheRealClock;
  std::string report, reason;
  const std::vector<std::string>& args = line.CommandArgs;
  const int status =
      RunReportCommand(std::vector<std::string>(args.begin() + 1, args.end()), report, reason);
  std::fwrite(report.data(), 1, report.size(), stdout);
  // The reason quotes the file name: none of its bytes may reach the terminal raw.
  if (status != 0) std::fprintf(stderr, "bexprog report: %s\n", TerminalSafeText(reason).c_str());
  return status;
}

// --help, --version and --list-ports: a text on standard output, nothing else done. False when
// the line asks for none of them.
bool AnswerQuestion(const CommandLine& line) {
  if (line.Help) {
    std::fputs(UsageText().c_str(), stdout);
  } else if (line.Version) {
    std::printf("bexprog %s (%s)\n", BEX_VERSION, BEX_VERSION_TEXT);
  } else if (line.ListPorts) {
    const std::vector<std::string> ports = ListSerialPorts();
    if (ports.empty()) std::puts("No serial ports found.");
    for (const std::string& port : ports) std::puts(port.c_str());
  } else {
    return false;
  }
  return true;
}

// The full-screen program on the real terminal (with a simulated radio when asked). The end of
// the program unwinds to here; the terminal and the port are restored in every case, and the
// last screen (the closing lines, a fatal stop) stays in the terminal.
int FullScreen(const CommandLine& line) {
  if (!line.ShareDirectory.empty()) SetShareDirectory(line.ShareDirectory);
  Program.CommandTail = line.CommandTail;
  LoadSiteSettings();
  // Said once the terminal is given back, where the screen does not cover it, on every way out.
  struct WarnAtEnd {
    ~WarnAtEnd() { WarnAboutSiteSettings(); }
  } warnAtEnd;
  if (!line.Com1Path.empty()) Program.Site.ComDevice[1] = line.Com1Path;
  if (!line.Com2Path.empty()) Program.Site.ComDevice[2] = line.Com2Path;
  SoundEnabled = !line.NoBell;
  RadioLink.VerifyWrites = !line.NoVerify;
  // A write that is not read back, or a site that wants every store sent, sends the full lists.
  RadioLink.StoreOnlyDifferences = !line.NoVerify && !Program.Site.FullWrite;
  const int simulatedModel =
      line.Simulate ? (line.SimulateModel != 0 ? line.SimulateModel : ConfiguredModel()) : 0;

  const bool monochrome = TailDrawsWithoutColours(Program.CommandTail);
  std::string error;
  if (!InstallRealPlatform(monochrome, error)) {
    std::fprintf(stderr, "bexprog: %s\n", error.c_str());
    return 1;
  }
  SetPrinterDestinations(Program.Site.PrinterDestination[1], Program.Site.PrinterDestination[2]);
  if (line.Simulate) InstallSimulatedRadio(simulatedModel);
  if (!line.TraceFile.empty() && !StartLinkTrace(line.TraceFile, error)) {
    RemoveRealPlatform(false);
    std::fprintf(stderr, "bexprog: cannot write the trace %s: %s\n", line.TraceFile.c_str(),
                 error.c_str());
    return 1;
  }

  int exitCode = 0;
  try {
    ProgramMain();
  } catch (const ProgramEnd& end) {
    exitCode = end.ExitCode;
  } catch (...) {
    if (Platform.Serial != nullptr && Platform.Serial->IsOpen()) Platform.Serial->Close();
    RemoveRealPlatform(false);
    throw;
  }
  StopLinkTrace();
  if (Platform.Serial != nullptr && Platform.Serial->IsOpen()) Platform.Serial->Close();
  // An end by a signal (128 + its number) leaves the terminal as it was before the program:
  // the screen it interrupted, a question perhaps, is not copied to the main screen.
  RemoveRealPlatform(exitCode < 128);
  const std::string notice = EndOfRunNotice();
  if (!notice.empty()) std::fprintf(stderr, "bexprog: %s\n", notice.c_str());
  // Said on the screen when it happened; said again where it stays.
  if (LinkTrace.Failed)
    std::fprintf(stderr, "bexprog: the trace %s is not whole: it could not be written (%s)\n",
                 TerminalSafeText(LinkTrace.Path).c_str(),
                 TerminalSafeText(LinkTrace.Error).c_str());
  return exitCode;
}

}  // namespace

int RunCommandLine(std::vector<std::string> args) {
  KeepStandardStreamsBinary();
  // A save past a file-size limit fails into the "not saved" path instead of ending the
  // program, in the full-screen program and the batch commands alike.
  IgnoreFileSizeSignal();
  CommandLine line;
  std::string error;
  const bool parsed = ParseCommandLine(args, line, error);
  if (parsed && AnswerQuestion(line)) return 0;
  const unsigned command = line.Command != nullptr ? line.Command->Bit : ForFullScreen;
  if ((command & BatchCommands) != 0) return BatchWork(line);
  if (command == ForReport) return FileReport(line);
  if (!parsed) {
    std::fprintf(stderr, "bexprog: %s\nTry 'bexprog --help' for more information.\n",
                 TerminalSafeText(error).c_str());
    return 2;
  }
  return FullScreen(line);
}
