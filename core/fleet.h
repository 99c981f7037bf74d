// A fleet run: the same batch command (read, program or verify) on several serial ports at
// once, one radio on each. Each port gets a child process running the single-port command
// (the radio link keeps program-wide state: one radio, one process); the parent collects their
// progress lines over pipes, shows a line per port, and ends with a summary table on standard
// output and, when asked, a CSV log.
#pragma once

#include <string>
#include <vector>

#include "core/fleet_options.h"

// Runs args (the command line of the batch command, args[0] the command) on every port. With
// progressOnTerminal (standard error is a terminal) a line per port is redrawn in place while
// the terminal has a row for each; else each port's phase changes come as plain lines.
// Returns 0 when every radio passed, 1 when any failed, 2 for a wrong command line, 128 + the
// signal when interrupted.
int RunFleet(const std::vector<std::string>& args, const std::vector<std::string>& ports,
             const FleetOptions& fleet, const std::string& traceFile, bool progressOnTerminal);

// One radio of the fleet as the summary and the log show it.
struct FleetRow {
  std::string Port;
  int Model = 0;  // the model found, 0 when none was
  std::string Firmware;
  std::string
      Result;  // "passed", "failed", "interrupted: written, not checked|partly written|untouched"
  std::string Reason;  // why it failed, "" when it passed
  double Seconds = 0;
  std::string FirstDifference;  // "50 written 31 read 30", "" when none
  std::string ProgrammerId;     // the identification the radio was stamped with
  // The bytes the write stored of those its letter covers (-1: no write got that far).
  int BytesStored = -1;
  int BytesCovered = 0;
};

// What a child's progress output (the bytes as they came, in pieces) makes of its radio: the
// row it gets once the child ended with `status`, and the progress line shown before that.
FleetRow FleetRowFromProgress(const std::string& port, const std::vector<std::string>& pieces,
                              int status, std::string& progressLine);
// The summary table: a header, a row per radio, then the reason of every radio that failed.
std::string FleetSummaryText(const std::vector<FleetRow>& rows);
// The log's lines for the rows, with the date; the column header first when `header`.
std::string FleetLogText(const std::vector<FleetRow>& rows, const std::string& date, bool header);
// The ports of --ports-from-list out of the lines --list-ports shows: each device once (the
// /dev/serial/by-id links to them left out; a Windows list's COM ports), minus the ones excepted
// by their path, by their name below /dev ("ttyUSB1" for /dev/ttyUSB1) or, for a COM port, by
// any spelling of its name ("com3" for COM3).
std::vector<std::string> FleetListedPorts(const std::vector<std::string>& listLines,
                                          const std::vector<std::string>& except);
// The name a port's radio data file gets in a fleet read: the device path below /dev with its
// slashes as '-' ("/dev/ttyUSB0" -> "ttyUSB0", "/dev/pts/3" -> "pts-3"); on Windows a COM
// port's name, marked when Windows keeps it for the device ("\\.\COM7" -> "COM7_": "COM7.EEP"
// would be the port itself; "COM12" stays).
std::string PortFileName(const std::string& port);
