// The command line: GNU-style options, then the words of the original command tail.
#pragma once

#include <string>
#include <vector>

struct CommandLine {
  bool Help = false;
  bool Version = false;
  bool ListPorts = false;
  bool Simulate = false;
  int SimulateModel = 0;  // 0: the model of the configuration file, else 1
  std::string Com1Path;   // "" keeps the site settings' device
  std::string Com2Path;
  bool NoBell = false;
  bool NoVerify = false;       // writes are not read back for this run
  std::string ShareDirectory;  // "" keeps the default
  // The remaining words joined by blanks, leading blanks removed, a-z upper-cased.
  std::string CommandTail;
};

// Reads the arguments after the program name. False with a message for an unknown option or an
// option that lacks its value. "--" ends the options; "--name=value" works as "--name value".
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::string& error);
// Takes `--trace FILE` (or `--trace=FILE`) out of the arguments wherever it stands before "--",
// so that a command word after it is still the first argument. False with a message when the
// file name is missing.
bool TakeTraceOption(std::vector<std::string>& args, std::string& traceFile, std::string& error);
// The text of --help.
std::string UsageText();
// A name (a file, a port) as the results on standard output show it: control characters, tab
// and line feed among them, DEL, the C1 controls and bytes that are no UTF-8 become \xHH, so a
// name can neither send an escape sequence to the terminal nor break a result line in two.
std::string EscapedName(const std::string& name);
