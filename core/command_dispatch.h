// The one entry of bexprog: what the command line asks for, from the batch commands and the
// channel report of a file to the full-screen program.
#pragma once

#include <string>
#include <vector>

// Runs what the arguments (without the program name) ask for and returns the exit status.
int RunCommandLine(std::vector<std::string> args);
