#include "platform/program_arguments.h"

// The arguments come as the terminal's bytes, which the program takes as they are.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}
