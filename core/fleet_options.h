// The options of a fleet run, and the single-port command line each of its children runs.
#pragma once

#include <string>
#include <vector>

struct FleetOptions {
  std::string LogFile;              // --log LOG.csv
  int IdFrom = -1;                  // --id-from N: programmer identification N, N+1, ...
  std::vector<std::string> Except;  // --except PORT, with --ports-from-list
  bool PortsFromList = false;       // every port --list-ports shows
};

// The command line of one port of the fleet: the program at programPath with the command
// args[0] and its arguments, the fleet's own options taken out. A read's -o is taken out too
// and returned in outputDir (the folder each port's file goes into, or the file of one port).
std::vector<std::string> SinglePortArguments(const std::vector<std::string>& args,
                                             const std::string& programPath,
                                             std::string& outputDir);
