// The shell on Windows: stand-in.
#include <string>

#include "platform/real_platform.h"

ExecShell TheExecShell;

int ExecShell::RunShell() {
  return RunShellWithNotice("");
}

int ExecShell::RunShellWithNotice(const std::string&) {
  return 127;
}
