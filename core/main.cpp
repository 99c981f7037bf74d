// bexprog: the Bexlan transceiver programmer.
#include "core/command_dispatch.h"
#include "platform/program_arguments.h"

int main(int argc, char** argv) {
  return RunCommandLine(ProgramArguments(argc, argv));
}
