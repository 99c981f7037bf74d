// bexprog: the Bexlan transceiver programmer.
#include <string>
#include <vector>

#include "core/command_dispatch.h"

int main(int argc, char** argv) {
  return RunCommandLine(std::vector<std::string>(argv + 1, argv + argc));
}
