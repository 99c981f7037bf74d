// The command line of bexprog, read by the grammar of core/command_table: an optional command
// word (the first word that is no option nor an option's value), the program's own options
// before or after it, the command's options and its words.
#pragma once

#include <string>
#include <vector>

#include "core/command_table.h"

// One option as the line gave it.
struct GivenOption {
  const OptionSpec* Spec = nullptr;
  std::string Value;  // "" for a switch
};

struct CommandLine {
  // The program's own options.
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
  std::string TraceFile;       // "" no protocol trace
  // The command; nullptr for the full-screen program.
  const CommandSpec* Command = nullptr;
  // The command's own line: the command word first, then every other argument in its order but
  // the trace's, which the command gets as TraceFile.
  std::vector<std::string> CommandArgs;
  // Every option given, in its order, and the words that are no option nor a value, as given.
  std::vector<GivenOption> Options;
  std::vector<std::string> Words;
  // The words joined by blanks, leading blanks removed, a-z upper-cased: the full-screen
  // program's command tail.
  std::string CommandTail;
};

// Reads the arguments after the program name. False with a message for an unknown option, an
// option the command does not take, or an option that lacks its value or has a wrong one.
// "--name=value" works as "--name value"; "--" before a command word ends the options of the
// full-screen program.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::string& error);
// What the command tail asks for: "/B" anywhere draws without colours; a site access code at
// its end (any case, blanks in front passed over) raises the user level for the run.
bool TailDrawsWithoutColours(const std::string& tail);
bool TailEndsWithCode(const std::string& tail, const std::string& code);
// A name (a file, a port) as the results on standard output show it: control characters, tab
// and line feed among them, DEL, the C1 controls and bytes that are no UTF-8 become \xHH, so a
// name can neither send an escape sequence to the terminal nor break a result line in two.
std::string EscapedName(const std::string& name);
