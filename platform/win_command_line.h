// The command line a Windows program is started with: one text that the program's C runtime
// splits into its arguments again. Plain text work, built on every system (so that it is tested
// everywhere); the Windows platform starts its programs with it.
#pragma once

#include <string>
#include <vector>

// One argument quoted so that CommandLineToArgvW and the C runtime read it back as itself:
// as it is when it has no blank, tab, newline or double quote (and is not empty), else in double
// quotes with each quote and the backslashes before a quote or the closing quote doubled.
std::string QuotedArgument(const std::string& argument);
// The arguments quoted and joined with blanks; the first (the program) as the others.
std::string CommandLineOf(const std::vector<std::string>& argv);
// Splits a command line as the C runtime does (the reverse of CommandLineOf).
std::vector<std::string> SplitCommandLine(const std::string& line);
