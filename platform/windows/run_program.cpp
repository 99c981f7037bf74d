// Running a program on Windows: CreateProcessW with the arguments quoted into its command line
// (no shell in between), the input fed and the output kept on pipes, standard error to NUL,
// and the program ended when it outlasts its time.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/real_platform.h"
#include "platform/windows/wide.h"
#include "platform/windows_names.h"

namespace {

constexpr int kNotStarted = 127;

// A pipe whose one end the child inherits.
bool MakePipe(HANDLE& read, HANDLE& write, bool childReads) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  if (!CreatePipe(&read, &write, &inherit, 0)) return false;
  // Our own end stays ours.
  SetHandleInformation(childReads ? write : read, HANDLE_FLAG_INHERIT, 0);
  return true;
}

// One side of the pipes, worked in a thread of its own: the input written to the child, or its
// output read until its end.
struct Transfer {
  HANDLE Pipe;
  const std::string* In;
  std::string* Out;
};

DWORD WINAPI Feed(void* context) {
  auto* t = static_cast<Transfer*>(context);
  size_t done = 0;
  while (done < t->In->size()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(t->In->size() - done, 65536));
    if (!WriteFile(t->Pipe, t->In->data() + done, chunk, &written, nullptr) || written == 0) break;
    done += written;
  }
  // The end of the input: the program reads to its end.
  CloseHandle(t->Pipe);
  return 0;
}

DWORD WINAPI Collect(void* context) {
  auto* t = static_cast<Transfer*>(context);
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(t->Pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) t->Out->append(buffer, n);
  return 0;
}

}  // namespace

int RunProgram(const std::vector<std::string>& argv, const std::string& input, std::string* output,
               int timeoutMs) {
  if (argv.empty()) return kNotStarted;
  HANDLE inRead = nullptr, inWrite = nullptr, outRead = nullptr, outWrite = nullptr;
  if (!MakePipe(inRead, inWrite, true)) return kNotStarted;
  if (!MakePipe(outRead, outWrite, false)) {
    CloseHandle(inRead);
    CloseHandle(inWrite);
    return kNotStarted;
  }
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE null = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                            OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = inRead;
  start.hStdOutput = outWrite;
  start.hStdError = null != INVALID_HANDLE_VALUE ? null : outWrite;
  // Only these three handles are passed on, not every inheritable one the program holds.
  HANDLE handles[3] = {inRead, outWrite, start.hStdError};
  const DWORD handleCount = start.hStdError == outWrite ? 2 : 3;
  SIZE_T attributeSize = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &attributeSize);
  std::vector<unsigned char> attributeBuffer(attributeSize);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributeBuffer.data());
  STARTUPINFOEXW startEx{};
  startEx.StartupInfo = start;
  startEx.StartupInfo.cb = sizeof startEx;
  DWORD flags = CREATE_NO_WINDOW;
  if (InitializeProcThreadAttributeList(attributes, 1, 0, &attributeSize) &&
      UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles,
                                handleCount * sizeof(HANDLE), nullptr, nullptr)) {
    startEx.lpAttributeList = attributes;
    flags |= EXTENDED_STARTUPINFO_PRESENT;
  }
  std::wstring commandLine = Windows::Wide(WindowsCommandLine(argv));
  PROCESS_INFORMATION process{};
  const bool started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, flags,
                                      nullptr, nullptr, &startEx.StartupInfo, &process) != 0;
  if (startEx.lpAttributeList != nullptr) DeleteProcThreadAttributeList(attributes);
  CloseHandle(inRead);
  CloseHandle(outWrite);
  if (null != INVALID_HANDLE_VALUE) CloseHandle(null);
  if (!started) {
    CloseHandle(inWrite);
    CloseHandle(outRead);
    return kNotStarted;
  }
  CloseHandle(process.hThread);
  // The input is fed and the output collected side by side, so neither side can block the
  // other.
  Transfer feed{inWrite, &input, nullptr};
  std::string collected;
  Transfer collect{outRead, nullptr, &collected};
  HANDLE feeder = input.empty() ? nullptr : CreateThread(nullptr, 0, Feed, &feed, 0, nullptr);
  if (feeder == nullptr) CloseHandle(inWrite);
  HANDLE collector = CreateThread(nullptr, 0, Collect, &collect, 0, nullptr);
  const DWORD wait = timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs);
  const bool timedOut = WaitForSingleObject(process.hProcess, wait) == WAIT_TIMEOUT;
  if (timedOut) {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
  }
  // A program the child started may still hold the pipes: a read or write on them is given up
  // on after a moment.
  for (HANDLE thread : {feeder, collector}) {
    if (thread == nullptr) continue;
    if (WaitForSingleObject(thread, 1000) == WAIT_TIMEOUT) {
      CancelSynchronousIo(thread);
      WaitForSingleObject(thread, INFINITE);
    }
    CloseHandle(thread);
  }
  if (collector == nullptr) collected.clear();
  CloseHandle(outRead);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  if (timedOut) return -1;
  if (output != nullptr) *output = collected;
  return static_cast<int>(code);
}
