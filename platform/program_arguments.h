// The program's command-line arguments as UTF-8 text, the program's name left out.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> ProgramArguments(int argc, char** argv);
