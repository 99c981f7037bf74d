// Child processes on Windows: CreateProcessW with a command line quoted by the rules the
// child's runtime splits it by, its standard output and error and its progress descriptor on
// pipes. Descriptors are small numbers standing for handles: 0 to 2 the standard handles, the
// read ends of a child's pipes numbers of a table of this process's own, and the child finds
// its progress pipe as descriptor ChildProgressFd in the table of inherited descriptors the C
// runtime keeps in the start-up record (which its own runtime reads too). The pipes' read ends
// are overlapped, all sharing one event, so that a wait for any of them (or for an end request)
// is one wait on one handle.
#include "platform/child_process.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/windows/child_wait.h"
#include "platform/windows/wide.h"
#include "platform/windows_names.h"

namespace {

// A read end of a pipe to a child, read overlapped.
struct PipeReader {
  HANDLE Handle = INVALID_HANDLE_VALUE;
  OVERLAPPED Ov{};
  char Buffer[4096];
  bool Pending = false;
  std::string Data;  // what a finished read brought and nobody has taken yet
  bool Ended = false;
};

std::mutex TableLock;
std::map<int, PipeReader*> Readers;  // by descriptor
std::map<int, HANDLE> Processes;     // by process id
std::map<int, HANDLE> StopEvents;    // by process id: set to ask the child to end

// The name of the event a child started here is asked to end by: the console's own events do
// not reach it (it has no console), and a Ctrl+Break sent to a process group does not arrive
// everywhere (Wine).
std::wstring StopEventName(DWORD pid) {
  return L"Local\\bexprog-stop-" + std::to_wstring(pid);
}

// Set when any read ends and when an end request comes (manual reset).
HANDLE AnyReady() {
  static const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return event;
}
std::atomic<bool> WakeRequested{false};

// The processor time of the children waited for, in 100 ns units.
std::atomic<long long> ChildrenTime{0};

// The numbers of the read ends start here, clear of the standard and inherited descriptors.
std::atomic<int> NextReaderNumber{100};

// The handle of an inherited descriptor from the start-up record's table (a count, a flag byte
// per descriptor, a handle per descriptor); INVALID_HANDLE_VALUE when it has none open.
HANDLE InheritedHandle(int fd) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  ::GetStartupInfoW(&startup);
  const BYTE* block = startup.lpReserved2;
  const size_t size = startup.cbReserved2;
  int count = 0;
  if (block == nullptr || size < sizeof(int)) return INVALID_HANDLE_VALUE;
  std::memcpy(&count, block, sizeof(int));
  if (fd >= count || sizeof(int) + static_cast<size_t>(count) * (1 + sizeof(HANDLE)) > size)
    return INVALID_HANDLE_VALUE;
  if ((block[sizeof(int) + static_cast<size_t>(fd)] & 0x01) == 0) return INVALID_HANDLE_VALUE;
  HANDLE h = INVALID_HANDLE_VALUE;
  std::memcpy(&h, block + sizeof(int) + count + static_cast<size_t>(fd) * sizeof(HANDLE),
              sizeof(HANDLE));
  return h == nullptr ? INVALID_HANDLE_VALUE : h;
}

PipeReader* ReaderOf(int fd);

HANDLE OsHandle(int fd) {
  if (fd < 0) return INVALID_HANDLE_VALUE;
  if (const PipeReader* reader = ReaderOf(fd)) return reader->Handle;
  if (fd <= 2) {
    const HANDLE h = ::GetStdHandle(fd == 0   ? STD_INPUT_HANDLE
                                    : fd == 1 ? STD_OUTPUT_HANDLE
                                              : STD_ERROR_HANDLE);
    return h == nullptr ? INVALID_HANDLE_VALUE : h;
  }
  return InheritedHandle(fd);
}

// A pipe whose read end is overlapped (a named pipe of this process's own, used once) and
// whose write end is an ordinary handle for the child; neither inheritable yet.
bool MakePipe(HANDLE& readEnd, HANDLE& writeEnd) {
  static std::atomic<unsigned> serial{0};
  const std::wstring name = L"\\\\.\\pipe\\bexprog-" + std::to_wstring(::GetCurrentProcessId()) +
                            L"-" + std::to_wstring(serial++);
  readEnd = ::CreateNamedPipeW(
      name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
  if (readEnd == INVALID_HANDLE_VALUE) return false;
  writeEnd = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (writeEnd == INVALID_HANDLE_VALUE) {
    ::CloseHandle(readEnd);
    return false;
  }
  return true;
}

// The read end as a descriptor of the table, with its reader.
int AdoptReader(HANDLE readEnd) {
  const int fd = NextReaderNumber++;
  auto* reader = new PipeReader;
  reader->Handle = readEnd;
  reader->Ov.hEvent = AnyReady();
  std::lock_guard<std::mutex> hold(TableLock);
  Readers[fd] = reader;
  return fd;
}

PipeReader* ReaderOf(int fd) {
  std::lock_guard<std::mutex> hold(TableLock);
  const auto found = Readers.find(fd);
  return found == Readers.end() ? nullptr : found->second;
}

// Takes the result of the reader's read once it has ended (wait: until it has).
void Collect(PipeReader& r, bool wait) {
  if (!r.Pending) return;
  DWORD done = 0;
  if (::GetOverlappedResult(r.Handle, &r.Ov, &done, wait ? TRUE : FALSE)) {
    r.Pending = false;
    r.Data.append(r.Buffer, done);
    return;
  }
  if (::GetLastError() == ERROR_IO_INCOMPLETE) return;
  // A broken pipe is the child's end (its last writer closed); any other failure ends it too.
  r.Pending = false;
  r.Ended = true;
}

// Begins a read when none is under way and nothing is waiting to be taken.
void BeginRead(PipeReader& r) {
  if (r.Pending || r.Ended || !r.Data.empty()) return;
  r.Ov.Internal = r.Ov.InternalHigh = 0;
  r.Ov.Offset = r.Ov.OffsetHigh = 0;
  if (::ReadFile(r.Handle, r.Buffer, sizeof r.Buffer, nullptr, &r.Ov)) {
    // Ended at once: its result is taken as any other's.
    r.Pending = true;
    Collect(r, false);
    return;
  }
  if (::GetLastError() == ERROR_IO_PENDING) {
    r.Pending = true;
  } else {
    r.Ended = true;  // the pipe's writers are gone (or it failed): its end
  }
}

// True when a read would not wait; a read is kept under way otherwise.
bool Ready(PipeReader& r) {
  Collect(r, false);
  BeginRead(r);
  return !r.Data.empty() || r.Ended;
}

// The runtime's table of inherited descriptors in the start-up record: a count, a flag byte
// per descriptor, then a handle per descriptor. Descriptors 0..2 are left to the standard
// handles; ChildProgressFd is the progress pipe.
std::string InheritedDescriptors(HANDLE progress) {
  constexpr unsigned char Open = 0x01, Pipe = 0x08;
  const int count = ChildProgressFd + 1;
  std::string block(sizeof(int) + static_cast<size_t>(count) * (1 + sizeof(HANDLE)), '\0');
  std::memcpy(block.data(), &count, sizeof(int));
  for (int fd = 0; fd < count; ++fd) {
    const bool progressFd = fd == ChildProgressFd;
    block[sizeof(int) + static_cast<size_t>(fd)] = static_cast<char>(progressFd ? Open | Pipe : 0);
    const HANDLE h = progressFd ? progress : INVALID_HANDLE_VALUE;
    std::memcpy(block.data() + sizeof(int) + count + static_cast<size_t>(fd) * sizeof(HANDLE), &h,
                sizeof(HANDLE));
  }
  return block;
}

}  // namespace

void WatchStopRequest(void (*onStop)()) {
  static std::atomic<bool> watching{false};
  if (onStop == nullptr || watching.exchange(true)) return;
  const HANDLE stop =
      ::OpenEventW(SYNCHRONIZE, FALSE, StopEventName(::GetCurrentProcessId()).c_str());
  if (stop == nullptr) {
    watching = false;  // not started by a fleet: nobody will ask
    return;
  }
  static void (*callback)() = nullptr;
  callback = onStop;
  HANDLE wait = nullptr;
  ::RegisterWaitForSingleObject(
      &wait, stop, [](void*, BOOLEAN) { callback(); }, nullptr, INFINITE,
      WT_EXECUTEONLYONCE | WT_EXECUTELONGFUNCTION);
}

void WakeDescriptorWait() {
  WakeRequested = true;
  ::SetEvent(AnyReady());
}

bool StartChildProcess(const std::vector<std::string>& argv, ChildProcess& child) {
  child = ChildProcess{};
  if (argv.empty()) return false;
  HANDLE outRead, outWrite, errRead, errWrite, progressRead, progressWrite;
  if (!MakePipe(outRead, outWrite)) return false;
  if (!MakePipe(errRead, errWrite)) {
    for (HANDLE h : {outRead, outWrite}) ::CloseHandle(h);
    return false;
  }
  if (!MakePipe(progressRead, progressWrite)) {
    for (HANDLE h : {outRead, outWrite, errRead, errWrite}) ::CloseHandle(h);
    return false;
  }
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE null = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                              OPEN_EXISTING, 0, nullptr);
  std::wstring commandLine = Windows::Wide(WindowsCommandLine(argv));
  const std::wstring program = Windows::Wide(argv[0]);
  std::string descriptors = InheritedDescriptors(progressWrite);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = null;
  startup.hStdOutput = outWrite;
  startup.hStdError = errWrite;
  startup.cbReserved2 = static_cast<WORD>(descriptors.size());
  startup.lpReserved2 = reinterpret_cast<BYTE*>(descriptors.data());
  PROCESS_INFORMATION info{};
  BOOL started = FALSE;
  {
    // The child's ends are inheritable only while this child starts, so that no other child
    // holds them (a pipe held by another would never end).
    std::lock_guard<std::mutex> hold(TableLock);
    for (HANDLE h : {outWrite, errWrite, progressWrite})
      ::SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    // Without a console and in a process group of its own: a Ctrl+C, a Ctrl+Break or the
    // window closed reaches the caller only, which passes the end request on once, through
    // the child's stop event. The child waits to run until that event is there.
    started = ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                               DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP | CREATE_SUSPENDED,
                               nullptr, nullptr, &startup, &info);
  }
  for (HANDLE h : {outWrite, errWrite, progressWrite, null})
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
  if (!started) {
    for (HANDLE h : {outRead, errRead, progressRead}) ::CloseHandle(h);
    return false;
  }
  const HANDLE stop = ::CreateEventW(nullptr, TRUE, FALSE, StopEventName(info.dwProcessId).c_str());
  ::ResumeThread(info.hThread);
  ::CloseHandle(info.hThread);
  child.Pid = static_cast<int>(info.dwProcessId);
  child.Out = AdoptReader(outRead);
  child.Err = AdoptReader(errRead);
  child.Progress = AdoptReader(progressRead);
  std::lock_guard<std::mutex> hold(TableLock);
  Processes[child.Pid] = info.hProcess;
  if (stop != nullptr) StopEvents[child.Pid] = stop;
  return true;
}

void WaitForDescriptors(const std::vector<int>& fds, int timeoutMs, std::vector<bool>& readable) {
  readable.assign(fds.size(), false);
  std::vector<std::pair<size_t, PipeReader*>> watched;
  for (size_t i = 0; i < fds.size(); ++i) {
    if (fds[i] < 0) continue;
    if (PipeReader* r = ReaderOf(fds[i])) {
      BeginRead(*r);
      watched.push_back({i, r});
    } else {
      readable[i] = true;  // not a pipe of a child: a read of it does not wait for one
    }
  }
  const DWORD start = ::GetTickCount();
  for (;;) {
    // The event is cleared before the look, so that a read ending after it sets it again.
    ::ResetEvent(AnyReady());
    bool any = std::find(readable.begin(), readable.end(), true) != readable.end();
    for (auto& [index, reader] : watched) {
      if (Ready(*reader)) readable[index] = true;
      any = any || readable[index];
    }
    if (any || WakeRequested.exchange(false)) return;
    const DWORD passed = ::GetTickCount() - start;
    if (timeoutMs >= 0 && passed >= static_cast<DWORD>(timeoutMs)) return;
    const DWORD left = timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs) - passed;
    if (::WaitForSingleObject(AnyReady(), left) != WAIT_OBJECT_0) {
      if (timeoutMs >= 0) return;
    }
  }
}

std::string ReadDescriptor(int fd, bool& eof) {
  eof = false;
  if (PipeReader* r = ReaderOf(fd)) {
    // As a read of a pipe elsewhere: waits for bytes or the end.
    BeginRead(*r);
    Collect(*r, true);
    if (!r->Data.empty()) {
      std::string got;
      got.swap(r->Data);
      return got;
    }
    eof = r->Ended;
    return "";
  }
  const HANDLE h = OsHandle(fd);
  if (h == INVALID_HANDLE_VALUE) {
    eof = true;
    return "";
  }
  char buffer[4096];
  DWORD done = 0;
  if (!::ReadFile(h, buffer, sizeof buffer, &done, nullptr) || done == 0) {
    eof = true;
    return "";
  }
  return std::string(buffer, done);
}

void CloseDescriptor(int fd) {
  if (fd < 0) return;
  PipeReader* reader = nullptr;
  {
    std::lock_guard<std::mutex> hold(TableLock);
    const auto found = Readers.find(fd);
    if (found != Readers.end()) {
      reader = found->second;
      Readers.erase(found);
    }
  }
  if (reader == nullptr) return;  // the standard and inherited descriptors stay open
  if (reader->Pending) {
    // The buffer is the read's until it has ended.
    ::CancelIoEx(reader->Handle, &reader->Ov);
    DWORD done = 0;
    ::GetOverlappedResult(reader->Handle, &reader->Ov, &done, TRUE);
  }
  ::CloseHandle(reader->Handle);
  delete reader;
}

bool WriteDescriptor(int fd, const std::string& text) {
  const HANDLE h = OsHandle(fd);
  if (h == INVALID_HANDLE_VALUE) return false;
  size_t done = 0;
  while (done < text.size()) {
    DWORD n = 0;
    const DWORD count = static_cast<DWORD>(std::min<size_t>(text.size() - done, 65536));
    if (!::WriteFile(h, text.data() + done, count, &n, nullptr) || n == 0) return false;
    done += n;
  }
  return true;
}

bool DescriptorIsTerminal(int fd) {
  const HANDLE h = OsHandle(fd);
  DWORD mode = 0;
  return h != INVALID_HANDLE_VALUE && ::GetConsoleMode(h, &mode) != 0;
}

bool DescriptorTerminalSize(int fd, int& rows, int& columns) {
  const HANDLE h = OsHandle(fd);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (h == INVALID_HANDLE_VALUE || !::GetConsoleScreenBufferInfo(h, &info)) return false;
  const int height = info.srWindow.Bottom - info.srWindow.Top + 1;
  const int width = info.srWindow.Right - info.srWindow.Left + 1;
  if (height <= 0 || width <= 0) return false;
  rows = height;
  columns = width;
  return true;
}

void WriteTerminalText(const std::string& text) {
  std::fflush(stderr);
  const HANDLE h = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (h == INVALID_HANDLE_VALUE || h == nullptr || !::GetConsoleMode(h, &mode)) {
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
    return;
  }
  // The console's own calls for the cursor movements: not every console takes escape
  // sequences (Wine's does not), every one takes these.
  auto write = [h](const std::string& plain) {
    const std::wstring wide = Windows::Wide(plain);
    DWORD written = 0;
    if (!wide.empty())
      ::WriteConsoleW(h, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  };
  size_t at = 0;
  while (at < text.size()) {
    const size_t escape = text.find('\033', at);
    write(text.substr(at, escape == std::string::npos ? std::string::npos : escape - at));
    if (escape == std::string::npos) break;
    // ESC [ digits letter
    size_t end = escape + 1;
    if (end < text.size() && text[end] == '[') ++end;
    int count = 0;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
      count = count * 10 + (text[end++] - '0');
    const char command = end < text.size() ? text[end] : '\0';
    at = end < text.size() ? end + 1 : end;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(h, &info)) continue;
    COORD cursor = info.dwCursorPosition;
    if (command == 'A') {
      cursor.Y = static_cast<SHORT>(std::max(0, cursor.Y - std::max(count, 1)));
      ::SetConsoleCursorPosition(h, cursor);
    } else if (command == 'K') {
      const DWORD rest = static_cast<DWORD>(std::max(0, info.dwSize.X - cursor.X));
      DWORD done = 0;
      ::FillConsoleOutputCharacterW(h, L' ', rest, cursor, &done);
      ::FillConsoleOutputAttribute(h, info.wAttributes, rest, cursor, &done);
    }
  }
}

void SignalChildProcess(const ChildProcess& child, int sig) {
  if (child.Pid <= 0) return;
  HANDLE process = nullptr, stop = nullptr;
  {
    std::lock_guard<std::mutex> hold(TableLock);
    const auto found = Processes.find(child.Pid);
    if (found == Processes.end()) return;
    process = found->second;
    const auto event = StopEvents.find(child.Pid);
    if (event != StopEvents.end()) stop = event->second;
  }
  // The child takes its stop event as an end request: it finishes the store in progress and
  // puts its port back. Only a child that cannot be asked so is ended at once.
  if (stop != nullptr && ::SetEvent(stop)) return;
  ::TerminateProcess(process, static_cast<UINT>(128 + sig));
}

int WaitChildProcess(ChildProcess& child) {
  if (child.Pid <= 0) return 127;
  HANDLE process = nullptr;
  {
    std::lock_guard<std::mutex> hold(TableLock);
    const auto found = Processes.find(child.Pid);
    if (found != Processes.end()) {
      process = found->second;
      Processes.erase(found);
    }
    const auto event = StopEvents.find(child.Pid);
    if (event != StopEvents.end()) {
      ::CloseHandle(event->second);
      StopEvents.erase(event);
    }
  }
  child.Pid = -1;
  if (process == nullptr) return 127;
  ::WaitForSingleObject(process, INFINITE);
  DWORD code = 127;
  if (!::GetExitCodeProcess(process, &code)) code = 127;
  FILETIME created, ended, kernel, user;
  if (::GetProcessTimes(process, &created, &ended, &kernel, &user)) {
    ChildrenTime += static_cast<long long>(
        (ULARGE_INTEGER{{kernel.dwLowDateTime, kernel.dwHighDateTime}}).QuadPart +
        (ULARGE_INTEGER{{user.dwLowDateTime, user.dwHighDateTime}}).QuadPart);
  }
  ::CloseHandle(process);
  return static_cast<int>(code);
}

std::string OwnProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return "";
    if (n < path.size()) {
      path.resize(n);
      return Windows::Narrow(path);
    }
    if (path.size() >= 32768) return "";
    path.resize(path.size() * 2);
  }
}

long long ProcessorMicros(bool children) {
  if (children) return ChildrenTime / 10;
  FILETIME created, ended, kernel, user;
  if (!::GetProcessTimes(::GetCurrentProcess(), &created, &ended, &kernel, &user)) return 0;
  const auto units = [](const FILETIME& t) {
    return static_cast<long long>((ULARGE_INTEGER{{t.dwLowDateTime, t.dwHighDateTime}}).QuadPart);
  };
  return (units(kernel) + units(user)) / 10;
}
