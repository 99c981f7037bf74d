// The end of the program: thrown by the quit routine and the fatal stops, caught in main(),
// which restores the terminal and the port. The final screen rows stay visible in the terminal.
#pragma once

struct ProgramEnd {
  int ExitCode = 0;
};
