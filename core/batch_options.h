// The options of a batch command, as its command line gives them.
#pragma once

#include <string>
#include <vector>

#include "core/fleet_options.h"

struct BatchOptions {
  std::vector<std::string> Files;
  std::vector<std::string> Words;  // the words that are no option, as given, files among them
  std::vector<std::string> Ports;
  std::string Port;
  int Model = 0;
  std::string Output;
  std::string What;
  bool NoVerify = false;
  bool FullWrite = false;  // the letter's whole store list, not only what the radio lacks
  bool Csv = false;
  bool Yaml = false;    // export: the whole image as YAML
  bool Strict = false;  // import: refuse a value the records cannot keep instead of telling it
  std::string Tuning;   // "", "yes" or "no"
  std::string ProgrammerId;
  std::string Tail;
  int ProgressFd = -1;
  // The fleet's options, taken here so that a wrong one is a usage error of the command.
  FleetOptions Fleet;
};

// Reads the options and words of batch command args[0] into `o`; false with the reason for a
// wrong command line.
bool ParseOptions(const std::vector<std::string>& args, BatchOptions& o, std::string& error);
