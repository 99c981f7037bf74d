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
  std::string ShareDirectory;  // "" keeps the default
  // The remaining words joined by blanks, leading blanks removed, a-z upper-cased.
  std::string CommandTail;
};

// Reads the arguments after the program name. False with a message for an unknown option or an
// option that lacks its value. "--" ends the options; "--name=value" works as "--name value".
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::string& error);
// The text of --help.
std::string UsageText();
