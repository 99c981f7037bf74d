// The options of a batch command, read by the command-line grammar.
#include "core/batch_options.h"

#include "core/command_line.h"
#include "files_reports/yaml_image.h"

namespace {

// Sets the batch command's record from one option; the program's own options (--share,
// --trace, --com1 ...) are the dispatcher's and set nothing here but --no-verify.
void TakeBatchOption(const GivenOption& given, BatchOptions& o) {
  const std::string name = given.Spec->Name;
  const std::string& value = given.Value;
  if (name == "--port") {
    o.Port = value;
    o.Ports.push_back(value);
  } else if (name == "--model") {
    o.Model = std::stoi(value);
  } else if (name == "-o") {
    o.Output = value;
  } else if (name == "--what") {
    o.What = value;
    for (char& c : o.What)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  } else if (name == "--tuning") {
    o.Tuning = value;
  } else if (name == "--programmer-id") {
    o.ProgrammerId = value;
  } else if (name == "--progress-fd") {
    o.ProgressFd = std::stoi(value);
  } else if (name == "--log") {
    o.Fleet.LogFile = value;
  } else if (name == "--id-from") {
    o.Fleet.IdFrom = std::stoi(value);
  } else if (name == "--except") {
    o.Fleet.Except.push_back(value);
  } else if (name == "--ports-from-list") {
    o.Fleet.PortsFromList = true;
  } else if (name == "--no-verify") {
    o.NoVerify = true;
  } else if (name == "--full-write") {
    o.FullWrite = true;
  } else if (name == "--csv") {
    o.Csv = true;
  } else if (name == "--yaml") {
    o.Yaml = true;
  } else if (name == "--strict") {
    o.Strict = true;
  }
}

bool EndsIn(const std::string& word, const char* ending) {
  const std::string e = ending;
  return word.size() > e.size() && word.compare(word.size() - e.size(), e.size(), e) == 0;
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& args, BatchOptions& o, std::string& error) {
  CommandLine line;
  if (!ParseCommandLine(args, line, error)) return false;
  for (const GivenOption& given : line.Options) TakeBatchOption(given, o);
  for (std::string word : line.Words) {
    o.Words.push_back(word);
    if (EndsIn(word, ".EEP") || EndsIn(word, ".eep") || EndsIn(word, ".csv") ||
        EndsIn(word, ".CSV") || IsYamlFileName(word)) {
      o.Files.push_back(word);
      continue;
    }
    // Other words are the command tail ("/B", access codes), as for the full-screen program.
    for (char& c : word)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    o.Tail += (o.Tail.empty() ? "" : " ") + word;
  }
  return true;
}
