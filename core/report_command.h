// `bexprog report FILE.EEP [--model N] [--list]`: the channel report of a radio data file.
#pragma once

#include <string>
#include <vector>

// Reads the report command's arguments (those after the word "report") by the command-line
// grammar and reports the file into out as files_reports' ReportRadioFile does. Returns the
// exit status (2 a wrong command line), with the reason in error.
int RunReportCommand(const std::vector<std::string>& args, std::string& out, std::string& error);
