// The shell on Windows: the command interpreter of %ComSpec% (else cmd.exe) in the program's
// own console, with the console handed over; "exit" brings the user back.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/real_platform.h"
#include "platform/services.h"
#include "platform/terminal_device.h"
#include "platform/windows/console_terminal.h"
#include "platform/windows/wide.h"

ExecShell TheExecShell;

namespace {

// While the shell runs, Ctrl+C and Ctrl+Break are for it alone: this handler, called before
// any the program has, takes them so that they do not end the program. (Ignoring them with a
// null handler would be inherited by the shell.)
BOOL WINAPI LeaveToShell(DWORD event) {
  return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? TRUE : FALSE;
}

std::wstring CommandInterpreter() {
  const DWORD n = GetEnvironmentVariableW(L"ComSpec", nullptr, 0);
  if (n > 1) {
    std::wstring value(n, L'\0');
    const DWORD got = GetEnvironmentVariableW(L"ComSpec", value.data(), n);
    if (got > 0 && got < n) {
      value.resize(got);
      const DWORD a = GetFileAttributesW(value.c_str());
      if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0) return value;
    }
  }
  return L"cmd.exe";
}

}  // namespace

int ExecShell::RunShell() {
  return RunShellWithNotice("");
}

int ExecShell::RunShellWithNotice(const std::string& notice) {
  if (Platform.Terminal != nullptr) Platform.Terminal->Suspend();
  // The shell starts in a clear window, not under the program's last screen.
  if (Platform.Terminal == &RealConsole) RealConsole.ClearForOtherProgram();
  if (!notice.empty()) {
    const std::string text = notice + "\r\n";
    DWORD written = 0;
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    const std::wstring wide = Windows::Wide(text);
    if (!WriteConsoleW(out, wide.c_str(), static_cast<DWORD>(wide.size()), &written, nullptr))
      WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
  SetConsoleCtrlHandler(LeaveToShell, TRUE);
  const std::wstring shell = CommandInterpreter();
  std::wstring commandLine = L"\"" + shell + L"\"";
  STARTUPINFOW start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION process{};
  int status = -1;
  // The shell shares the console and the standard handles the program has.
  if (CreateProcessW(shell == L"cmd.exe" ? nullptr : shell.c_str(), commandLine.data(), nullptr,
                     nullptr, TRUE, 0, nullptr, nullptr, &start, &process)) {
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    status = static_cast<int>(code);
  } else {
    status = 127;
  }
  SetConsoleCtrlHandler(LeaveToShell, FALSE);
  if (Platform.Terminal != nullptr) Platform.Terminal->Resume();
  return status;
}
