// The grammar of bexprog's command line, as one table: the commands, and each option with the
// names it goes by, the value it takes, the commands that take it and the commands it is
// offered for. The parser, --help, the manual-page test and the completion test all read it.
#pragma once

#include <string>
#include <vector>

// The commands, as bits of a set. ForFullScreen is the line without a command word.
enum CommandBit : unsigned {
  ForFullScreen = 1u << 0,
  ForRead = 1u << 1,
  ForProgram = 1u << 2,
  ForVerify = 1u << 3,
  ForDiff = 1u << 4,
  ForExport = 1u << 5,
  ForImport = 1u << 6,
  ForReport = 1u << 7,
};
// The commands that talk to a radio, and so may run as a fleet.
inline constexpr unsigned RadioCommands = ForRead | ForProgram | ForVerify;
// The commands run on the headless screen; they share one set of options.
inline constexpr unsigned BatchCommands = RadioCommands | ForDiff | ForExport | ForImport;
inline constexpr unsigned EveryCommand = ForFullScreen | BatchCommands | ForReport;

struct CommandSpec {
  unsigned Bit;
  const char* Word;      // "" for the full-screen program
  const char* Synopsis;  // the lines after "bexprog " in --help
  const char* Summary;   // what it does, one line
};

// What an option's value is: how it is read, checked and completed.
enum class ValueKind {
  None,           // a switch
  Text,           // any text but an empty one
  Port,           // a serial device
  Folder,         // a folder
  EepFile,        // a radio data file (a read's -o: or a folder, for a fleet)
  CsvFile,        // a CSV file
  AnyFile,        // a file of any name
  Model,          // a model number of the model table
  OptionalModel,  // a model number when the next word is one, else nothing
  WhatLetter,     // one of the letters of program menu entry 2, upper-cased
  YesNo,          // yes or no
  HexId,          // up to four hex digits
  Count,          // up to four decimal digits
  Descriptor,     // a file descriptor number
};

enum class OptionGroup { Command, Fleet, ProgramsOwn, Hidden };

struct OptionSpec {
  const char* Name;   // "--port", "-o"
  const char* Alias;  // another name ("--output", "-h"), "" none
  ValueKind Value;
  const char* ValueName;   // "PATH", as --help shows it; "" for a switch
  const char* ValueWords;  // what "needs ..." says when the value is left out: "a value"
  unsigned TakenBy;        // the commands that accept it
  unsigned OfferedFor;     // the commands --help, the manual page and the completion show it for
  OptionGroup Group;
  bool FleetOnly;    // the fleet takes it out of each port's own command line
  const char* Help;  // --help's text; a "\n" starts a continuation line, {models} the range
};

const std::vector<CommandSpec>& CommandTable();
const std::vector<OptionSpec>& OptionTable();

// The command named by a word ("read" ...); nullptr when it names none.
const CommandSpec* FindCommand(const std::string& word);
// The option of a name or alias ("--output", "-h"); nullptr when it is none.
const OptionSpec* FindOption(const std::string& name);
// The commands of a set by their words, as a message names them: "read, program and verify";
// "the full-screen program" for the line without a command.
std::string CommandNames(unsigned commands);
// The values a completion offers for an option, "" when it offers none of its own ("C P B T A",
// "yes no", the model numbers).
std::string OfferedValues(ValueKind kind);
// True when the text is a model number of the model table, given as up to two digits.
bool IsModelNumberText(const std::string& text);
// Checks a value the option was given; false with the reason.
bool CheckOptionValue(const OptionSpec& option, const std::string& value, std::string& error);
// The text of --help, made from the table.
std::string UsageText();
// The table as plain lines, for the tests of the completion and the manual page:
//   command WORD            (one per command; "-" is the full-screen program)
//   option WORD NAME KIND   (one per name of each option offered for the command)
//   values NAME V1 V2 ...   (the values offered for an option, where it has its own)
std::string CommandTableText();
