// The grammar of bexprog's command line.
#include "core/command_table.h"

#include <cctype>
#include <utility>

#include "model/model_table.h"
#include "platform/port_words.h"

namespace {

// Each row of Options carries two sets: first the commands that accept the option, then those it
// is offered for. "Batch, Radio" on --port means that all six batch commands accept it, while
// CommandTableText lists it for read, program and verify alone.
constexpr unsigned Batch = BatchCommands;
constexpr unsigned Radio = RadioCommands;
constexpr unsigned ProgramOnly = ForProgram;

// Row order is output order for --help, CommandNames and CommandTableText. The first row, with its
// empty word, stands for a line without a command. A line break inside a synopsis or summary
// carries no indent of its own, since UsageText puts 22 blanks after it.
const std::vector<CommandSpec> Commands = {
    {ForFullScreen, "", "[options] [command tail]", "the full-screen program"},
    {ForRead, "read", "read [--port PATH] [--model N] -o FILE.EEP",
     "read the radio into a radio data file"},
    {ForProgram, "program",
     "program FILE.EEP [--port PATH] --what C|P|B|T|A [--no-verify]\n"
     "[--full-write] [--tuning yes|no] [--programmer-id ID]",
     "write the radio, then read it back and compare"},
    {ForVerify, "verify", "verify FILE.EEP [--port PATH] [--what C|P|B|T|A]",
     "compare the radio with the file"},
    {ForDiff, "diff", "diff A.EEP B.EEP", "the bytes and channel-report lines that differ"},
    {ForExport, "export", "export FILE.EEP [--csv|--yaml]",
     "the first-family channels as CSV, or all of it as YAML"},
    {ForImport, "import",
     "import CHANNELS.csv FILE.EEP -o OUT.EEP [--strict]\n"
     "import RADIO.yaml [BASE.EEP] -o OUT.EEP [--strict]",
     "the channels of a CSV file into a copy of FILE.EEP, or a\n"
     "YAML configuration over BASE.EEP (default: the model's\n"
     "DEFLT file)"},
    {ForReport, "report", "report FILE.EEP [--model N] [--list]",
     "the channel report of a radio data file"},
};

// The batch commands share one set of options: each takes every one of them (a script may give
// the same --port to each command), and each is offered only where it means something.
const std::vector<OptionSpec> Options = {
    // What the commands take.
    {"--port", "", ValueKind::Port, "PATH", "a value", Batch, Radio, OptionGroup::Command, true,
     "serial device (default: COM1's device)"},
    {"--model", "", ValueKind::Model, "N", "a model number", Batch | ForReport, Batch | ForReport,
     OptionGroup::Command, false, "the model where the file or the radio does not say it"},
    {"-o", "--output", ValueKind::EepFile, "FILE", "a value", Batch, ForRead | ForImport,
     OptionGroup::Command, false, "the radio data file that read or import writes"},
    {"--what", "", ValueKind::WhatLetter, "LETTER", "a value", Batch, ProgramOnly | ForVerify,
     OptionGroup::Command, false, "what program writes and verify compares (as menu entry 2)"},
    {"--tuning", "", ValueKind::YesNo, "yes|no", "a value", Batch, ProgramOnly,
     OptionGroup::Command, false,
     "with --what A behind a portable adaptor: write the\n"
     "tuning addresses 40..50 too (default no)"},
    {"--full-write", "", ValueKind::None, "", "", Batch, ProgramOnly, OptionGroup::Command, false,
     "send every store of the letter's list, also where the\n"
     "radio already holds the bytes"},
    {"--programmer-id", "", ValueKind::HexId, "ID", "a value", Batch, ProgramOnly,
     OptionGroup::Command, false, "the identification program stamps (up to 4 hex digits)"},
    {"--csv", "", ValueKind::None, "", "", Batch, ForExport, OptionGroup::Command, false,
     "export writes the channels as CSV (the default)"},
    {"--yaml", "", ValueKind::None, "", "", Batch, ForExport, OptionGroup::Command, false,
     "export writes the whole image as YAML; program, verify,\n"
     "diff, report and import read a file ending in .yaml or\n"
     ".yml (any case) as such a document"},
    {"--strict", "", ValueKind::None, "", "", Batch, ForImport, OptionGroup::Command, false,
     "import refuses a value it would drop or change, and for\n"
     "YAML an unknown key or a key left out"},
    {"--list", "", ValueKind::None, "", "", ForReport, ForReport, OptionGroup::Command, false,
     "report: the short list, a line per channel"},
    // A fleet run's own.
    {"--ports-from-list", "", ValueKind::None, "", "", Batch, Radio, OptionGroup::Fleet, true,
     "every port that --list-ports shows"},
    {"--except", "", ValueKind::Port, "PATH", "a value", Batch, Radio, OptionGroup::Fleet, true,
     "leave this port out of --ports-from-list (repeatable)"},
    {"--id-from", "", ValueKind::Count, "N", "a value", Batch, ProgramOnly, OptionGroup::Fleet,
     true, "program: identification N on the first port, N+1 ..."},
    {"--log", "", ValueKind::CsvFile, "LOG.csv", "a value", Batch, Radio, OptionGroup::Fleet, true,
     "add a line per radio to LOG.csv"},
    // The fleet's way of hearing from the command it runs on each port.
    {"--progress-fd", "", ValueKind::Descriptor, "N", "a value", Batch, 0, OptionGroup::Hidden,
     false, ""},
    // The program's own, before or after the command word.
    {"--simulate", "", ValueKind::OptionalModel, "[MODEL]", "a value", ForFullScreen, ForFullScreen,
     OptionGroup::ProgramsOwn, false,
     "a simulated radio of model MODEL ({models}), on COM1 and COM2"},
    {"--com1", "", ValueKind::Port, "PATH", "a value", ForFullScreen | Radio, ForFullScreen | Radio,
     OptionGroup::ProgramsOwn, false,
     "serial device of COM1 (default from bexprog.ini); the\n"
     "port of read, program and verify without --port"},
    {"--com2", "", ValueKind::Port, "PATH", "a value", ForFullScreen, ForFullScreen,
     OptionGroup::ProgramsOwn, false, "serial device of COM2 (default from bexprog.ini)"},
    {"--list-ports", "", ValueKind::None, "", "", EveryCommand, ForFullScreen,
     OptionGroup::ProgramsOwn, false, "list the serial ports of this machine and exit"},
    {"--no-bell", "", ValueKind::None, "", "", EveryCommand, ForFullScreen,
     OptionGroup::ProgramsOwn, false, "never ring the terminal bell (the commands ring none)"},
    {"--no-verify", "", ValueKind::None, "", "", ForFullScreen | Batch, ForFullScreen | ProgramOnly,
     OptionGroup::ProgramsOwn, false, "do not read the radio back after a write (this run)"},
    {"--share", "", ValueKind::Folder, "DIR", "a value", EveryCommand, EveryCommand,
     OptionGroup::ProgramsOwn, false, "folder of the supplied files"},
    {"--trace", "", ValueKind::AnyFile, "FILE", "a file name", EveryCommand, ForFullScreen | Batch,
     OptionGroup::ProgramsOwn, false, "log every byte sent and received, with milliseconds"},
    {"--help", "-h", ValueKind::None, "", "", EveryCommand, ForFullScreen, OptionGroup::ProgramsOwn,
     false, "show this text and exit"},
    {"--version", "-V", ValueKind::None, "", "", EveryCommand, ForFullScreen,
     OptionGroup::ProgramsOwn, false, "show the version and exit"},
};

// An empty text passes, since it holds no character outside the allowed set, so callers that need
// at least one digit test for emptiness themselves.
bool AllOf(const std::string& text, const char* allowed) {
  return text.find_first_not_of(allowed) == std::string::npos;
}

// The model numbers, "1 to 29" (or "1-29"), as the model table has them.
std::string ModelRange(const std::string& joint) {
  // The lower end comes from the first row, so the model table has to begin with its smallest
  // number. The range is for messages only; IsModelNumberText decides by IsKnownModel.
  const std::string first = std::to_string(ModelTable().front().Number);
  const std::string last = std::to_string(LastModelNumber());
  return joint == "-" ? first + "-" + last : first + " " + joint + " " + last;
}

// "  --port PATH         help", the help from column 23, a long name on a line of its own.
std::string OptionLines(const OptionSpec& o) {
  const std::string alias = o.Alias;
  // The short name comes first whichever field holds it: -o with the alias --output gives "-o,
  // --output", and --help with the alias -h gives "-h, --help".
  std::string names = alias.empty()               ? std::string(o.Name)
                      : alias.rfind("--", 0) == 0 ? std::string(o.Name) + ", " + alias
                                                  : alias + ", " + o.Name;
  if (*o.ValueName != '\0') names += std::string(" ") + o.ValueName;
  std::string text = "  " + names;
  // Two blanks lead the line and the names are padded to 20 characters. "--port PATH" has 11 and
  // gets 9 blanks; 18 characters still leave 2. From 19 on the help moves to the next line behind
  // 22 blanks, so a name never touches its help.
  text += names.size() < 19 ? std::string(20 - names.size(), ' ') : "\n" + std::string(22, ' ');
  std::string help = o.Help;
  const size_t models = help.find("{models}");
  if (models != std::string::npos) help.replace(models, 8, ModelRange("-"));
  for (char c : help) text += c == '\n' ? "\n" + std::string(22, ' ') : std::string(1, c);
  return text + "\n";
}

// UsageText asks for the groups Command, Fleet and ProgramsOwn but not for Hidden, which is what
// keeps --progress-fd out of --help.
std::string GroupLines(OptionGroup group) {
  std::string text;
  for (const OptionSpec& o : Options)
    if (o.Group == group) text += OptionLines(o);
  return text;
}

}  // namespace

const std::vector<CommandSpec>& CommandTable() {
  return Commands;
}

const std::vector<OptionSpec>& OptionTable() {
  return Options;
}

const CommandSpec* FindCommand(const std::string& word) {
  // The full-screen row has an empty word and would match here; an empty argument must not count
  // as a command.
  if (word.empty()) return nullptr;
  for (const CommandSpec& c : Commands)
    if (word == c.Word) return &c;
  return nullptr;
}

// The alias is compared only where there is one, because an empty name would otherwise match the
// first row without an alias. The match is exact: "--port=X" finds nothing, so the value has to be
// split off before the call.
const OptionSpec* FindOption(const std::string& name) {
  for (const OptionSpec& o : Options)
    if (name == o.Name || (*o.Alias != '\0' && name == o.Alias)) return &o;
  return nullptr;
}

std::string CommandNames(unsigned commands) {
  std::vector<std::string> names;
  for (const CommandSpec& c : Commands)
    if ((commands & c.Bit) != 0)
      names.push_back(c.Bit == ForFullScreen ? "the full-screen program" : c.Word);
  std::string text;
  // The joint depends on the place. For read, program and verify there are three names, so i = 1
  // takes ", " and i = 2 takes " and ". A single name stands alone, and a set without commands
  // gives an empty text.
  for (size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return text;
}

// Model numbers are read from the model table, so a new row there is offered without a change
// here. The yes and no written out below must agree with what CheckOptionValue accepts.
std::string OfferedValues(ValueKind kind) {
  switch (kind) {
    case ValueKind::WhatLetter:
      return "C P B T A";
    case ValueKind::YesNo:
      return "yes no";
    case ValueKind::Model:
    case ValueKind::OptionalModel: {
      std::string text;
      for (const ModelRow& row : ModelTable())
        text += (text.empty() ? "" : " ") + std::to_string(row.Number);
      return text;
    }
    default:
      return "";
  }
}

bool IsModelNumberText(const std::string& text) {
  // The length and digit tests come before std::stoi, which throws on a text without a number and
  // on one too large for an int. "7" and "07" both read as 7, while "+7" and "007" are refused.
  if (text.empty() || text.size() > 2 || !AllOf(text, "0123456789")) return false;
  return IsKnownModel(std::stoi(text));
}

bool CheckOptionValue(const OptionSpec& option, const std::string& value, std::string& error) {
  const std::string name = option.Name;
  switch (option.Value) {
    case ValueKind::Model:
      if (IsModelNumberText(value)) return true;
      error = "model number '" + value + "' is not " + ModelRange("to");
      return false;
    case ValueKind::OptionalModel:
      if (IsModelNumberText(value)) return true;
      error = name + " takes a model number from " + ModelRange("to");
      return false;
    case ValueKind::YesNo:
      if (value == "yes" || value == "no") return true;
      error = name + " takes yes or no, not '" + value + "'";
      return false;
    case ValueKind::HexId:
      // One to four digits in either case keep the value within FFFF, so it fits 16 bits. "1a2F"
      // passes; "0x12" fails on the x.
      if (!value.empty() && value.size() <= 4 && AllOf(value, "0123456789ABCDEFabcdef"))
        return true;
      error = name + " takes up to four hex digits, not '" + value + "'";
      return false;
    case ValueKind::Count:
      // With digits only, a sign is refused and the value lies between 0 and 9999, so it converts
      // to an int without overflow.
      if (!value.empty() && value.size() <= 4 && AllOf(value, "0123456789")) return true;
      error = name + " takes a number of up to four digits, not '" + value + "'";
      return false;
    case ValueKind::Descriptor:
      if (!value.empty() && value.size() <= 3 && AllOf(value, "0123456789")) return true;
      error = name + " takes a descriptor number";
      return false;
    // Kinds without a case above, such as ports, files, folders and the what letter, pass here
    // unchecked, even when empty, and error stays untouched.
    default:
      return true;
  }
}

namespace {
// Where ports are COM names (Windows), --help calls the value of a port option COMn and says
// which names it takes; elsewhere the text stays as the table has it.
std::string InPortWords(std::string text) {
  if (!PortsAreComNames) return text;
  // The left sides must match the help texts in Options and the "name value" form built by
  // OptionLines letter for letter. A help text reworded there without its pair here would keep the
  // device wording.
  const std::pair<const char*, const char*> words[] = {
      {"serial device (default: COM1's device)", "the COM port: COM1 to COM256 (default: COM1's)"},
      {"serial device of COM1", "COM port of COM1"},
      {"serial device of COM2", "COM port of COM2"},
      {"--port PATH", "--port COMn"},
      {"--except PATH", "--except COMn"},
      {"--com1 PATH", "--com1 COMn"},
      {"--com2 PATH", "--com2 COMn"},
  };
  // Each search resumes at the start of the text just put in, so a replacement must not contain
  // the words it replaces, or the loop would never end. PATH and COMn are equally long, which
  // keeps the padding made by OptionLines right.
  for (const auto& [from, to] : words)
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
      text.replace(at, std::string(from).size(), to);
  return text;
}
}  // namespace

std::string UsageText() {
  std::string text =
      "Usage: bexprog [options] [command tail]\n"
      "       bexprog [options] COMMAND [arguments] [options]\n"
      "Programs Bexlan two-way radios through a programming adaptor on a serial port.\n"
      "\n"
      "Commands (no full screen; results on standard output, messages on standard\n"
      "error; exit status 0 on success, 1 on a failure, 2 for a usage error):\n";
  for (const CommandSpec& c : Commands) {
    // The full-screen program already has its synopsis in the fixed usage lines above.
    if (c.Bit == ForFullScreen) continue;
    text += "  bexprog ";
    for (const char* s = c.Synopsis; *s != '\0'; ++s)
      text += *s == '\n' ? "\n" + std::string(22, ' ') : std::string(1, *s);
    text += "\n" + std::string(22, ' ');
    for (const char* s = c.Summary; *s != '\0'; ++s)
      text += *s == '\n' ? "\n" + std::string(22, ' ') : std::string(1, *s);
    text += "\n";
  }
  text += GroupLines(OptionGroup::Command);
  text +=
      "\n"
      "Several radios at once (read, program, verify), one on each port; a summary\n"
      "table on standard output, exit status 0 only when every radio passed:\n"
      "  --port P1 --port P2 ...  the ports, each given once\n";
  text += GroupLines(OptionGroup::Fleet);
  text +=
      "  -o DIR/             read: each radio into DIR/<port name>.EEP\n"
      "\n"
      "Options (before or after the command word, with every command they mean\n"
      "something to; --help, --version and --list-ports answer and exit):\n";
  text += GroupLines(OptionGroup::ProgramsOwn);
  text +=
      "\n"
      "Command tail: /B draws without colours; an access code at the end raises the\n"
      "user level for this run.\n";
  // The port words are exchanged last, over the finished text, because they occur both in the
  // command synopses and in the option lines.
  return InPortWords(text);
}

std::string CommandTableText() {
  // Indexed by the number of the ValueKind, so the names must stand in the order of that enum and
  // be as many: None is 0 and gives "none", Descriptor is 13 and gives "descriptor". A kind
  // inserted there needs its name at the same place here.
  static const char* const Kinds[] = {"none",  "text", "port",   "folder",         "eep",
                                      "csv",   "file", "model",  "optional-model", "what",
                                      "yesno", "hex",  "number", "descriptor"};
  std::string text;
  for (const CommandSpec& c : Commands) {
    const std::string word = c.Bit == ForFullScreen ? "-" : c.Word;
    text += "command " + word + "\n";
    for (const OptionSpec& o : Options) {
      // OfferedFor decides here, not TakenBy: an option that a command merely tolerates is left
      // out, and --progress-fd, offered for no command, gets no line.
      if ((o.OfferedFor & c.Bit) == 0) continue;
      const std::string kind = Kinds[static_cast<int>(o.Value)];
      text += "option " + word + " " + o.Name + " " + kind + "\n";
      // An alias gets a line of its own with the same kind, so read has both "option read -o eep"
      // and "option read --output eep".
      if (*o.Alias != '\0') text += "option " + word + " " + o.Alias + " " + kind + "\n";
    }
  }
  // Values are listed once per option, not per command, and under its main name alone, as in
  // "values --tuning yes no".
  for (const OptionSpec& o : Options) {
    const std::string values = OfferedValues(o.Value);
    if (!values.empty() && o.OfferedFor != 0)
      text += std::string("values ") + o.Name + " " + values + "\n";
  }
  return text;
}
