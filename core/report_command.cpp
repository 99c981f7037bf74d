#include "core/report_command.h"

#include "core/command_line.h"
#include "files_reports/reports.h"

int RunReportCommand(const std::vector<std::string>& args, std::string& out, std::string& error) {
  out.clear();
  error.clear();
  std::vector<std::string> line{"report"};
  line.insert(line.end(), args.begin(), args.end());
  CommandLine parsed;
  if (!ParseCommandLine(line, parsed, error)) return 2;
  int model = 0;
  bool shortList = false;
  for (const GivenOption& given : parsed.Options) {
    const std::string name = given.Spec->Name;
    if (name == "--model") model = std::stoi(given.Value);
    if (name == "--list") shortList = true;
  }
  std::string file;
  for (const std::string& word : parsed.Words) {
    // The report takes no command tail: a word with a dash in front is a mistyped option.
    if (word.size() > 1 && word[0] == '-') {
      error = "unknown option '" + word + "'";
      return 2;
    }
    if (!file.empty()) {
      error = "only one radio data file can be reported";
      return 2;
    }
    file = word;
  }
  if (file.empty()) {
    error = "no radio data file given (bexprog report FILE.EEP [--model N] [--list])";
    return 2;
  }
  return ReportRadioFile(file, model, shortList, out, error);
}
