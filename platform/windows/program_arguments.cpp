#include "platform/program_arguments.h"

#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>

#include "platform/windows/wide.h"

// The C runtime's argv holds the arguments in the system's ANSI code page, where a file name
// outside it has lost its letters; the wide command line has them all, split by the same rules.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Windows::Narrow(std::wstring(wide[i])));
  LocalFree(wide);
  return arguments;
}
