// The real services and the entry for main():
//
//   std::string error;
//   if (!InstallRealPlatform(monochrome, error)) { fprintf(stderr, "%s\n", error); return 1; }
//   SetPrinterDestinations(Program.Site.PrinterDestination[1], Program.Site.PrinterDestination[2]);
//   try { ProgramMain(); } catch (const ProgramEnd& end) { code = end.ExitCode; }
//   ...close the serial port...
//   RemoveRealPlatform(true);  // terminal restored, the last screen's text printed
//
// InstallRealPlatform takes over the terminal and fills Platform with the terminal, the
// monotonic clock, the bell speaker, the printer, the shell and the termios serial port
// (InstallSimulatedRadio may replace the serial port afterwards).
#pragma once

#include <string>
#include <vector>

#include "platform/clock_device.h"
#include "platform/printer_device.h"
#include "platform/shell_device.h"
#include "platform/speaker_device.h"

class RealClock : public ClockDevice {
 public:
  int64_t NowMicros() override;
  void SleepUntil(int64_t micros) override;
  void Today(int& year, int& month, int& day, int& hour, int& minute, int& second) override;
};

// The terminal bell; the tone's length is timed by Sound.
class BellSpeaker : public SpeakerDevice {
 public:
  void Tone(int hertz) override;
};

// Printer destinations per port: "" the default print queue (lp), "queue:NAME" the named queue
// (lp -d NAME), anything else a device or file path that jobs are appended to. lp and lpstat
// are run directly (never through a shell) with their output kept off the screen.
// A queue name must be a plain CUPS name (printable, no blank, '/' or '#', not starting with
// '-'), or the job is refused before lp or lpstat is run. A device that takes no byte for
// StallTimeoutMs fails the job instead of holding the program. When lp or lpstat cannot be
// started, the package of the CUPS client is named as what is missing.
class LpPrinter : public PrinterDevice {
 public:
  std::string Destination[3];
  int StallTimeoutMs = 10000;
  // The programs run for a print queue; a test points them at names that do not exist.
  std::string LpProgram = "lp", LpstatProgram = "lpstat";
  bool Ready(int port) override;
  bool Print(int port, const std::string& job, std::string& error) override;
  std::string MissingSoftware() const override { return Missing; }

 private:
  std::string Missing;
};

// The user's $SHELL (else /bin/sh), run directly with the terminal handed over.
class ExecShell : public ShellDevice {
 public:
  int RunShell() override;
  int RunShellWithNotice(const std::string& notice) override;
};

extern RealClock TheRealClock;
extern BellSpeaker TheBellSpeaker;
extern LpPrinter TheLpPrinter;
extern ExecShell TheExecShell;

bool InstallRealPlatform(bool monochrome, std::string& error);
void SetPrinterDestinations(const std::string& port1, const std::string& port2);
// Restores the terminal (and prints the last screen's text when asked); Platform is emptied.
void RemoveRealPlatform(bool printFinalScreen);

// Runs a program (no shell) with `input` on its standard input; its standard output is kept in
// `output` when given, else discarded; standard error is discarded. Returns the exit status,
// 127 when it could not be started, -1 when it had to be stopped after timeoutMs.
int RunProgram(const std::vector<std::string>& argv, const std::string& input, std::string* output,
               int timeoutMs);
