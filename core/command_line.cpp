// The command line of bexprog.
#include "core/command_line.h"

#include <cstdio>

#include "model/numbers.h"
#include "platform/input_decoder.h"

namespace {

// An argument that names an option: "--name", "--name=value", or a short name of the table.
bool LooksLikeOption(const std::string& arg) {
  return (arg.size() > 2 && arg.compare(0, 2, "--") == 0) || FindOption(arg) != nullptr;
}

// One option read from the line; its Spec is nullptr when no option has its name.
struct ReadOption {
  GivenOption Given;
  std::string Name;   // as given, without "=value"
  std::string Error;  // a wrong or missing value
  size_t Count = 1;   // the arguments it took
};

// Reads the option at args[i] (its value from "=" or the next argument).
ReadOption TakeOption(const std::vector<std::string>& args, size_t i) {
  ReadOption r;
  std::string arg = args[i];
  bool joined = false;
  std::string value;
  const size_t equals = arg.find('=');
  if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
    value = arg.substr(equals + 1);
    arg = arg.substr(0, equals);
    joined = true;
  }
  r.Name = arg;
  r.Given.Spec = FindOption(arg);
  const OptionSpec* spec = r.Given.Spec;
  if (spec == nullptr) return r;
  const std::string needs = "option " + arg + " needs " + spec->ValueWords;
  if (spec->Value == ValueKind::None) {
    if (joined) r.Error = "option " + arg + " takes no value";
    return r;
  }
  if (spec->Value == ValueKind::OptionalModel && !joined) {
    // The next word is its model only when it is a model number.
    if (i + 1 < args.size() && IsModelNumberText(args[i + 1])) {
      r.Given.Value = args[i + 1];
      r.Count = 2;
    }
    return r;
  }
  if (!joined) {
    if (i + 1 >= args.size()) {
      r.Error = needs;
      return r;
    }
    value = args[i + 1];
    r.Count = 2;
    // "--port --what B": the value was left out and the next option would be taken for it.
    if (value.compare(0, 2, "--") == 0) {
      r.Error = needs + ", not the option '" + value + "'";
      return r;
    }
  }
  // An empty value ("--port ''", "-o=''", an unset variable in a script) is no value: taken as
  // the option left out, --port would open COM1's device.
  if (value.empty()) {
    r.Error = needs + ", not an empty one";
    return r;
  }
  CheckOptionValue(*spec, value, r.Error);
  r.Given.Value = value;
  return r;
}

// The first problem of the options, for the command the line turned out to have.
std::string OptionProblem(const ReadOption& r, unsigned command) {
  if (!r.Error.empty()) return r.Error;
  const OptionSpec* spec = r.Given.Spec;
  if (spec == nullptr || ((spec->TakenBy & command) == 0 && spec->OfferedFor == 0))
    return command == ForFullScreen ? "unknown option " + r.Name
                                    : "unknown option '" + r.Name + "'";
  if ((spec->TakenBy & command) == 0)
    return "option " + r.Name + " is for " + CommandNames(spec->OfferedFor);
  return "";
}

// What the program's own options set in the line.
void TakeProgramOption(const GivenOption& given, CommandLine& line) {
  const std::string name = given.Spec->Name;
  if (name == "--help") line.Help = true;
  if (name == "--version") line.Version = true;
  if (name == "--list-ports") line.ListPorts = true;
  if (name == "--no-bell") line.NoBell = true;
  if (name == "--no-verify") line.NoVerify = true;
  if (name == "--com1") line.Com1Path = given.Value;
  if (name == "--com2") line.Com2Path = given.Value;
  if (name == "--share") line.ShareDirectory = given.Value;
  if (name == "--trace") line.TraceFile = given.Value;
  if (name == "--simulate") {
    line.Simulate = true;
    line.SimulateModel = given.Value.empty() ? 0 : std::stoi(given.Value);
  }
}

std::string TailOf(const std::vector<std::string>& words) {
  std::string joined;
  for (size_t k = 0; k < words.size(); ++k) joined += (k ? " " : "") + words[k];
  const size_t first = joined.find_first_not_of(' ');
  joined = first == std::string::npos ? "" : joined.substr(first);
  for (char& c : joined)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return joined;
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::string& error) {
  std::vector<ReadOption> options;
  std::vector<bool> traceArgument(args.size(), false);
  size_t commandAt = args.size();
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!optionsEnded && arg == "--") {
      // Only the full-screen program has words that may look like options; a command has none.
      if (line.Command == nullptr) {
        optionsEnded = true;
      } else {
        ReadOption unknown;
        unknown.Name = arg;
        options.push_back(unknown);
      }
      continue;
    }
    if (optionsEnded || !LooksLikeOption(arg)) {
      if (!optionsEnded && line.Command == nullptr && line.Words.empty() &&
          FindCommand(arg) != nullptr) {
        line.Command = FindCommand(arg);
        commandAt = i;
      } else {
        line.Words.push_back(arg);
      }
      continue;
    }
    options.push_back(TakeOption(args, i));
    const ReadOption& r = options.back();
    // The trace goes to the command as TraceFile; a wrong one stays for the command to tell.
    if (r.Given.Spec != nullptr && std::string(r.Given.Spec->Name) == "--trace" && r.Error.empty())
      for (size_t k = 0; k < r.Count && i + k < args.size(); ++k) traceArgument[i + k] = true;
    i += r.Count - 1;
  }
  // The command's own line is there even when the options are wrong: the command tells it.
  if (line.Command != nullptr) {
    line.CommandArgs.push_back(line.Command->Word);
    for (size_t i = 0; i < args.size(); ++i)
      if (i != commandAt && !traceArgument[i]) line.CommandArgs.push_back(args[i]);
  }
  line.CommandTail = TailOf(line.Words);
  const unsigned command = line.Command != nullptr ? line.Command->Bit : ForFullScreen;
  for (const ReadOption& r : options) {
    error = OptionProblem(r, command);
    if (!error.empty()) return false;
    line.Options.push_back(r.Given);
    TakeProgramOption(r.Given, line);
  }
  return true;
}

bool TailDrawsWithoutColours(const std::string& tail) {
  return tail.find("/B") != std::string::npos;
}

bool TailEndsWithCode(const std::string& tail, const std::string& code) {
  const std::string text = UpperCased(TrimLeft(tail));
  const std::string wanted = UpperCased(code);
  return !wanted.empty() && text.size() >= wanted.size() &&
         text.compare(text.size() - wanted.size(), wanted.size(), wanted) == 0;
}

std::string EscapedName(const std::string& name) {
  std::string out;
  auto escaped = [&](unsigned char c) {
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02X", c);
    out += text;
  };
  size_t i = 0;
  while (i < name.size()) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7F)
        escaped(c);
      else
        out += static_cast<char>(c);
      ++i;
      continue;
    }
    // A UTF-8 character is kept whole; a broken or overlong sequence, a surrogate or a C1
    // control is escaped byte by byte.
    char32_t cp = 0;
    const int length = ReadUtf8Character(name.substr(i, 4), cp);
    if (length > 0 && !(cp >= 0x80 && cp < 0xA0)) {
      out.append(name, i, static_cast<size_t>(length));
      i += static_cast<size_t>(length);
    } else {
      escaped(c);
      ++i;
    }
  }
  return out;
}
