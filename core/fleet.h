// A fleet run: the same batch command (read, program or verify) on several serial ports at
// once, one radio on each. Each port gets a child process running the single-port command
// (the radio link keeps program-wide state, one radio a process); the parent collects their
// progress over pipes, shows a line per port, and ends with a summary table and a CSV log.
#pragma once

#include <string>
#include <vector>

struct FleetOptions {
  std::string LogFile;              // --log LOG.csv
  int IdFrom = -1;                  // --id-from N: programmer identification N, N+1, ...
  std::vector<std::string> Except;  // --except PORT, with --ports-from-list
  bool PortsFromList = false;       // every port --list-ports shows
};

// Runs args (the command line of the batch command, args[0] the command) on every port.
// Returns 0 when every radio passed, 1 when any failed, 2 for a wrong command line, 128 + the
// signal when interrupted.
int RunFleet(const std::vector<std::string>& args, const std::vector<std::string>& ports,
             const FleetOptions& fleet, const std::string& traceFile, bool progressLines);
